velnora_add_fuzzer(json_values SOURCES json_values.cpp)
