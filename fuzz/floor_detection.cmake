# The floor detector runs on the standard test venue, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(floor_detection SOURCES floor_detection.cpp)
target_link_libraries(floor_detection PRIVATE velnora_test_support)
