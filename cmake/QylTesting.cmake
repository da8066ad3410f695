# qyl_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [SANITIZE] [TSAN] [GUI]
#              [STANDALONE])
#   One GoogleTest program, its cases registered with ctest one by one.
#   SANITIZE: the program belongs to the sanitizer run (label "sanitize", built by the target
#             sanitize_tests). GUI: widgets run headless on the offscreen platform.
#   TSAN: the program belongs to the ThreadSanitizer run (label "tsan", built by the target
#             tsan_tests in a build configured with QYL_TSAN).
#   STANDALONE: no precompiled test header, for a program that checks what its own includes
#             bring.
#   Test programs are built without optimisation and share one precompiled GoogleTest header:
#   the code under test keeps the build's own flags.
enable_testing()
include(GoogleTest)
find_package(GTest REQUIRED)

if(NOT TARGET sanitize_tests)
  add_custom_target(sanitize_tests)
endif()
if(NOT TARGET tsan_tests)
  add_custom_target(tsan_tests)
endif()

# The ThreadSanitizer build covers the programs that run threads of their own.
option(QYL_TSAN "Build with ThreadSanitizer" OFF)
if(QYL_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()

set(QYL_TEST_FLAGS -O0 -fPIC)  # -fPIC: the one header serves Qt and plain programs alike
add_executable(qyl_test_pch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/TestPchHost.cpp)
target_link_libraries(qyl_test_pch PRIVATE GTest::gtest GTest::gmock)
target_compile_options(qyl_test_pch PRIVATE ${QYL_TEST_FLAGS})
target_compile_definitions(qyl_test_pch PRIVATE QYL_BIN_DIR="${QYL_BIN_DIR}"
                           QYL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_precompile_headers(qyl_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)

function(qyl_add_test)
  cmake_parse_arguments(T "SANITIZE;TSAN;GUI;STANDALONE" "NAME" "SOURCES;LIBS" ${ARGN})
  if((QYL_SANITIZE AND NOT T_SANITIZE) OR (QYL_TSAN AND NOT T_TSAN))
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE QYL_BIN_DIR="${QYL_BIN_DIR}"
                             QYL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${T_NAME} PRIVATE ${QYL_TEST_FLAGS})
  if(NOT T_STANDALONE)
    target_precompile_headers(${T_NAME} REUSE_FROM qyl_test_pch)
  endif()
  # One label per program (ctest -L takes a regular expression, so "-L sanitize" finds
  # "name+sanitize"): a list value would be split into separate properties on its way through
  # the test discovery, and so would an empty ENVIRONMENT value.
  set(label ${T_NAME})
  set(properties TIMEOUT 120)
  if(T_SANITIZE)
    string(APPEND label "+sanitize")
    add_dependencies(sanitize_tests ${T_NAME})
  endif()
  if(T_TSAN)
    string(APPEND label "+tsan")
    add_dependencies(tsan_tests ${T_NAME})
  endif()
  if(T_GUI)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${label}" ${properties})
endfunction()
