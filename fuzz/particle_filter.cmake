# The particle filter service runs on the standard test venue, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(particle_filter SOURCES particle_filter.cpp)
target_link_libraries(particle_filter PRIVATE velnora_test_support)
