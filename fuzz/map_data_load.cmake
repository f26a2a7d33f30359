velnora_add_fuzzer(map_data_load SOURCES map_data_load.cpp FuzzMapHost.cpp)

# The program that writes the target's seed corpus from the standard venue of the test support library;
# built with the tests, run by hand (see map_data_load_seeds.cpp).
if(TARGET velnora_test_support AND NOT VELNORA_FUZZ)
    add_executable(map_data_load_seeds map_data_load_seeds.cpp)
    target_link_libraries(map_data_load_seeds PRIVATE velnora_test_support velnora_warnings)
endif()
