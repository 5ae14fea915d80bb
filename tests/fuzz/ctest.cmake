# Short runs of the fuzz targets beside the unit tests, a few seconds each.
# They build with clang in a folder of their own (tests/fuzz/run.sh), so the
# main build keeps its compiler, and are skipped where clang is missing.
set(fuzz_build_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
set(fuzz_script ${CMAKE_CURRENT_LIST_DIR}/run.sh)
add_test(NAME fuzz_build COMMAND ${fuzz_script} --build-only ${fuzz_build_dir})
set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_targets SKIP_RETURN_CODE 77 LABELS slow)
file(GLOB fuzz_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
list(REMOVE_ITEM fuzz_sources fuzz_support.cpp)
foreach(source IN LISTS fuzz_sources)
  string(REGEX REPLACE "^fuzz_(.*)\\.cpp$" "\\1" target ${source})
  add_test(NAME fuzz_${target} COMMAND ${fuzz_script} --no-build ${fuzz_build_dir} 3 ${target})
  set_tests_properties(fuzz_${target} PROPERTIES FIXTURES_REQUIRED fuzz_targets SKIP_RETURN_CODE 77 LABELS slow)
endforeach()
