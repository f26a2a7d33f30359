velnora_add_fuzzer(base64 SOURCES base64.cpp)
