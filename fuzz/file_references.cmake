# The map-style reference and the image reference on arbitrary bytes, with their round trips.
velnora_add_fuzzer(file_references SOURCES file_references.cpp)
target_link_libraries(file_references PRIVATE velnora_sdk_models)
