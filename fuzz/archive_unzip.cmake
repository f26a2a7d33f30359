# The zip reader of the package downloader on arbitrary archive bytes.
velnora_add_fuzzer(archive_unzip SOURCES archive_unzip.cpp)
target_link_libraries(archive_unzip PRIVATE velnora_sdk_store)
