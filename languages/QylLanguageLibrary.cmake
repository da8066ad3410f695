# qyl_language_library(<target> OUTPUT <dll> TABLES <tables...> [SOURCE <c file>]
#                      [GENERATOR_ARGS <args...>])
#   Builds a language library from language tables (one per language, in language order):
#   make_language_rc.py writes the resource script, windres compiles it, the mingw-w64 compiler
#   links it with the two count exports of SOURCE (default: KivLanguages.c).
find_program(QYL_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(QYL_MINGW_CC x86_64-w64-mingw32-gcc REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QYL_LANGUAGES_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
set(QYL_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "")

function(qyl_language_library target)
  cmake_parse_arguments(L "" "OUTPUT;SOURCE" "TABLES;GENERATOR_ARGS" ${ARGN})
  if(NOT L_SOURCE)
    set(L_SOURCE ${QYL_LANGUAGES_DIR}/KivLanguages.c)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(generator ${QYL_LANGUAGES_DIR}/make_language_rc.py)
  add_custom_command(OUTPUT ${work}/strings.rc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${QYL_PYTHON} ${generator} ${work}/strings.rc ${L_GENERATOR_ARGS} ${L_TABLES}
    DEPENDS ${generator} ${L_TABLES}
    COMMENT "Language tables of ${target}")
  add_custom_command(OUTPUT ${work}/strings.o
    COMMAND ${QYL_WINDRES} -i ${work}/strings.rc -o ${work}/strings.o
    DEPENDS ${work}/strings.rc)
  add_custom_command(OUTPUT ${L_OUTPUT}
    COMMAND ${QYL_MINGW_CC} -shared -O2 -s -o ${L_OUTPUT} ${L_SOURCE} ${work}/strings.o
    DEPENDS ${L_SOURCE} ${work}/strings.o
    COMMENT "Linking language library ${L_OUTPUT}")
  add_custom_target(${target} ALL DEPENDS ${L_OUTPUT})
endfunction()
