# The map-data store's readers over stored bytes of any kind: property descriptions, payloads in their
# rows and in payload files, and style data, stored through the store's writers into a real SQLite file.
velnora_add_fuzzer(store_payloads SOURCES store_payloads.cpp)
target_link_libraries(store_payloads PRIVATE velnora_sdk_store velnora_platform)
