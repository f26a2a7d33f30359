# The signal-strength pipeline scores lists against the standard test venue, which the test support
# library builds; a fuzzing build (no tests) adds that library here.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(rss_pipeline SOURCES rss_pipeline.cpp)
target_link_libraries(rss_pipeline PRIVATE velnora_test_support)
