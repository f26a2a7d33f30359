# Stored property, building and store rows of any shape through the content records built from them.
velnora_add_fuzzer(content_rows SOURCES content_rows.cpp)
target_link_libraries(content_rows PRIVATE velnora_sdk_content)
