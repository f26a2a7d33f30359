# The preparations run on the standard test venue's description, which the test support library builds.
if(NOT TARGET velnora_test_support)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
endif()
velnora_add_fuzzer(data_capture_prepare SOURCES data_capture_prepare.cpp)
target_link_libraries(data_capture_prepare PRIVATE velnora_test_support)

# The program that writes the target's seed corpus; built with the tests, run by hand (see
# data_capture_prepare_seeds.cpp).
if(NOT VELNORA_FUZZ)
    add_executable(data_capture_prepare_seeds data_capture_prepare_seeds.cpp)
    target_link_libraries(data_capture_prepare_seeds PRIVATE velnora_test_support velnora_warnings)
endif()
