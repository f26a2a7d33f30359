velnora_add_fuzzer(hex_layers SOURCES hex_layers.cpp)
