# qyl_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> CORPUS <folder>)
#   One libFuzzer program over a byte parser, built only when QYL_FUZZ is on (clang, with the
#   fuzzer, address and undefined-behaviour sanitizers; the target fuzz_targets builds them all).
#   ctest runs it under the label "fuzz": every file of the corpus folder (relative to the calling
#   folder), then QYL_FUZZ_RUNS further runs with a fixed random start. New inputs and the input of any
#   failure go to a work folder in the build, never into the corpus. With QYL_FUZZ_SECONDS in the
#   environment the program runs for that many seconds instead and keeps what it found
#   (scripts/fuzz.sh).
set(QYL_FUZZ_RUNS 5000 CACHE STRING "Runs of each fuzz target after its corpus, in the test run")
set(QYL_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/QylRunFuzzer.cmake)

if(NOT TARGET fuzz_targets)
  add_custom_target(fuzz_targets)
endif()

function(qyl_add_fuzzer)
  if(NOT QYL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${F_NAME} PRIVATE QYL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(fuzz_targets ${F_NAME})
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${F_NAME}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${F_NAME}> -DCORPUS=${corpus}
                   -DWORK=${CMAKE_BINARY_DIR}/fuzz/${F_NAME}.work -DRUNS=${QYL_FUZZ_RUNS}
                   -P ${QYL_FUZZ_RUNNER})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
endfunction()
