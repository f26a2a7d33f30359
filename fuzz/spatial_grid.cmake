velnora_add_fuzzer(spatial_grid SOURCES spatial_grid.cpp)
