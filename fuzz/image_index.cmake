# The image index file loader (the file item store over image index entries) on arbitrary bytes.
velnora_add_fuzzer(image_index SOURCES image_index.cpp)
target_link_libraries(image_index PRIVATE velnora_sdk_files)
