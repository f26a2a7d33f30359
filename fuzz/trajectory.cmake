velnora_add_fuzzer(trajectory SOURCES trajectory.cpp)
