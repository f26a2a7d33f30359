# The bridge object's parsing of property- and building-data responses and map-style file identifiers.
velnora_add_fuzzer(bridge_map_data SOURCES bridge_map_data.cpp)
target_link_libraries(bridge_map_data PRIVATE velnora_bridge)
