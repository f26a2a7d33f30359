# The image decoder (PNG and JPEG) on arbitrary bytes, with the crop and redraw of what it decodes.
velnora_add_fuzzer(image_decode SOURCES image_decode.cpp)
target_link_libraries(image_decode PRIVATE velnora_platform)
