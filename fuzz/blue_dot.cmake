# The blue-dot manager runs on the standard test venue, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(blue_dot SOURCES blue_dot.cpp)
target_link_libraries(blue_dot PRIVATE velnora_test_support)
