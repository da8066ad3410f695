# Runs one fuzz target for ctest (see QylFuzzing.cmake). FUZZER: the program; CORPUS: its starting
# folder, read only; WORK: its folder in the build; RUNS: the runs after the corpus.
# Limits: any input that runs longer than 30 s, asks for more than 256 MB at once or makes the
# process hold more than 1 GB is a failure.
set(limits -timeout=30 -malloc_limit_mb=256 -rss_limit_mb=1024)
if(DEFINED ENV{QYL_FUZZ_SECONDS})
  set(length -max_total_time=$ENV{QYL_FUZZ_SECONDS})
else()
  file(REMOVE_RECURSE ${WORK})
  set(length -runs=${RUNS})
endif()
file(MAKE_DIRECTORY ${WORK}/found)
execute_process(COMMAND ${FUZZER} ${length} ${limits} -artifact_prefix=${WORK}/ ${WORK}/found ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK}")
endif()
