# Stored destination-instruction texts of any bytes through the store and its look-ups.
velnora_add_fuzzer(destination_instructions SOURCES destination_instructions.cpp)
target_link_libraries(destination_instructions PRIVATE velnora_sdk_persistence)
