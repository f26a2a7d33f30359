# The predicted-path queries run on the predicted-path hall, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(predicted_path SOURCES predicted_path.cpp)
target_link_libraries(predicted_path PRIVATE velnora_test_support)
