# qyl_update_package(<target> OUTPUT <dll> [COUNT <n>] [NAMES <names...>] [KIND <k>] [FORMAT <f>]
#                    [FIRMWARE <plain file> | FIRMWARE_AS_IS <file>] [LANGUAGES <plain files...>]
#                    [MODULE_FIRMWARE <plain file> | MODULE_FIRMWARE_AS_IS <file>] [IMAGE <plain file>]
#                    [IMAGE_VERSION <n> | IMAGE_VERSION_WORD <n>])
#   Builds an update package the way the language library is built: qyl_package_cipher enciphers
#   the firmware, language texts and image into containers, make_package_rc.py writes the resource
#   script, windres compiles it and the mingw-w64 compiler links it with Package.c. Every part
#   left out is missing from the package; the _AS_IS forms store a file unenciphered.
find_program(QYL_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(QYL_MINGW_CC x86_64-w64-mingw32-gcc REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QYL_PACKAGES_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
set(QYL_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "")

add_executable(qyl_package_cipher ${CMAKE_CURRENT_LIST_DIR}/PackageCipher.cpp)
target_link_libraries(qyl_package_cipher PRIVATE qyl_cipher)
set_target_properties(qyl_package_cipher PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

function(qyl_update_package target)
  cmake_parse_arguments(P "" "OUTPUT;COUNT;KIND;FORMAT;FIRMWARE;FIRMWARE_AS_IS;MODULE_FIRMWARE;MODULE_FIRMWARE_AS_IS;IMAGE;IMAGE_VERSION;IMAGE_VERSION_WORD"
                        "NAMES;LANGUAGES" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(generator ${QYL_PACKAGES_DIR}/make_package_rc.py)
  set(args)
  set(inputs)
  if(DEFINED P_COUNT)
    list(APPEND args --count ${P_COUNT})
  endif()
  foreach(name IN LISTS P_NAMES)
    list(APPEND args --name ${name})
  endforeach()
  if(DEFINED P_KIND)
    list(APPEND args --kind ${P_KIND})
  endif()
  if(DEFINED P_FORMAT)
    list(APPEND args --format ${P_FORMAT})
  endif()
  foreach(value IN ITEMS IMAGE_VERSION IMAGE_VERSION_WORD)
    if(DEFINED P_${value})
      string(TOLOWER ${value} option)
      string(REPLACE "_" "-" option ${option})
      list(APPEND args --${option} ${P_${value}})
    endif()
  endforeach()
  if(P_FIRMWARE_AS_IS)
    list(APPEND args --firmware ${P_FIRMWARE_AS_IS})
    list(APPEND inputs ${P_FIRMWARE_AS_IS})
  endif()
  if(P_MODULE_FIRMWARE_AS_IS)
    list(APPEND args --module-firmware ${P_MODULE_FIRMWARE_AS_IS})
    list(APPEND inputs ${P_MODULE_FIRMWARE_AS_IS})
  endif()

  # Each plain file becomes a container beside the resource script.
  set(plain_files ${P_FIRMWARE} ${P_LANGUAGES} ${P_MODULE_FIRMWARE} ${P_IMAGE})
  set(options)
  if(P_FIRMWARE)
    list(APPEND options --firmware)
  endif()
  foreach(language IN LISTS P_LANGUAGES)
    list(APPEND options --language)
  endforeach()
  if(P_MODULE_FIRMWARE)
    list(APPEND options --module-firmware)
  endif()
  if(P_IMAGE)
    list(APPEND options --image)
  endif()
  set(index 0)
  foreach(plain IN LISTS plain_files)
    set(container ${work}/container${index}.bin)
    add_custom_command(OUTPUT ${container}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND qyl_package_cipher ${plain} ${container}
      DEPENDS qyl_package_cipher ${plain})
    list(GET options ${index} option)
    list(APPEND args ${option} ${container})
    list(APPEND inputs ${container})
    math(EXPR index "${index} + 1")
  endforeach()

  add_custom_command(OUTPUT ${work}/package.rc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${QYL_PYTHON} ${generator} ${work}/package.rc ${args}
    DEPENDS ${generator}
    COMMENT "Resources of update package ${target}")
  add_custom_command(OUTPUT ${work}/package.o
    COMMAND ${QYL_WINDRES} -i ${work}/package.rc -o ${work}/package.o
    DEPENDS ${work}/package.rc ${inputs})
  add_custom_command(OUTPUT ${P_OUTPUT}
    COMMAND ${QYL_MINGW_CC} -shared -O2 -s -o ${P_OUTPUT} ${QYL_PACKAGES_DIR}/Package.c ${work}/package.o
    DEPENDS ${QYL_PACKAGES_DIR}/Package.c ${work}/package.o
    COMMENT "Linking update package ${P_OUTPUT}")
  add_custom_target(${target} DEPENDS ${P_OUTPUT})
endfunction()

# qyl_update_image(<target> OUTPUT <kiv> (FIRMWARE <plain file> | AS_IS <file>))
#   Builds a module image: the firmware text enciphered by qyl_package_cipher into one container,
#   or a file taken as it is.
function(qyl_update_image target)
  cmake_parse_arguments(I "" "OUTPUT;FIRMWARE;AS_IS" "" ${ARGN})
  get_filename_component(folder ${I_OUTPUT} DIRECTORY)
  if(I_FIRMWARE)
    add_custom_command(OUTPUT ${I_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND qyl_package_cipher ${I_FIRMWARE} ${I_OUTPUT}
      DEPENDS qyl_package_cipher ${I_FIRMWARE})
  else()
    add_custom_command(OUTPUT ${I_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${I_AS_IS} ${I_OUTPUT}
      DEPENDS ${I_AS_IS})
  endif()
  add_custom_target(${target} DEPENDS ${I_OUTPUT})
endfunction()
