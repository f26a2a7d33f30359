velnora_add_fuzzer(os_version SOURCES os_version.cpp)
