# qyl_add_subfolders(): adds every sub-folder of the current folder that has a CMakeLists.txt.
# Subsystems, their parts, tests and benchmarks each live in a folder of their own.
function(qyl_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *)
  foreach(entry IN LISTS entries)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
