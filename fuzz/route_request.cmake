# Route requests and searches run on the standard test venue, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(route_request SOURCES route_request.cpp)
target_link_libraries(route_request PRIVATE velnora_test_support)
