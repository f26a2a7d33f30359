# The file-list replies of the positioning-data server (property files, building files) on any bytes.
velnora_add_fuzzer(file_list_replies SOURCES file_list_replies.cpp)
target_link_libraries(file_list_replies PRIVATE velnora_sdk_store velnora_sdk_network)
