# The image decoder (PNG and JPEG) on arbitrary bytes, with the crop and redraw of what it decodes, and
# the image store's store, read and sized-read paths over the same bytes.
velnora_add_fuzzer(image_decode SOURCES image_decode.cpp)
target_link_libraries(image_decode PRIVATE velnora_platform velnora_sdk_files)
