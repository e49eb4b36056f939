# The reader of tests/data/states/manifest.tsv (RealStates.h), for the tests
# and for the benchmarks, which build without the tests too. A change to the
# manifest rebuilds the reader, so the test executables are linked and their
# tests discovered again: a new line is a new test case.
include_guard(GLOBAL)
set(_brindlemoor_states_dir "${PROJECT_SOURCE_DIR}/tests/data/states")
add_library(brindlemoor_real_states STATIC ${CMAKE_CURRENT_LIST_DIR}/RealStates.cpp)
target_include_directories(brindlemoor_real_states PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(brindlemoor_real_states PRIVATE
    BRINDLEMOOR_STATES_DIR="${_brindlemoor_states_dir}")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/RealStates.cpp PROPERTIES
    OBJECT_DEPENDS "${_brindlemoor_states_dir}/manifest.tsv")
