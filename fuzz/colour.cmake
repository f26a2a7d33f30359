velnora_add_fuzzer(colour SOURCES colour.cpp)
