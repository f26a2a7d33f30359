velnora_add_fuzzer(geometry SOURCES geometry.cpp)
