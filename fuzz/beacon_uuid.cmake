# Beacon UUID texts from map data and the settings store, hyphenated and made into beacon regions.
velnora_add_fuzzer(beacon_uuid SOURCES beacon_uuid.cpp)
target_link_libraries(beacon_uuid PRIVATE velnora_bridge)
