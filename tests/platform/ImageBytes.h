/*
 * Builds small images in memory and returns them as encoded bytes, so tests need no image files on
 * disk. The PNG path encodes the RGBA gradient through libpng's simplified API, while the JPEG
 * path feeds libjpeg one constant row and uses nothing from the gradient. Both return a vector
 * that owns its bytes, and the functions keep no state between calls.
 */
#pragma once

// PNG and JPEG files made in memory for tests: a bitmap whose pixel (x, y) is (x, y, 7, 255), so a
// decoded or cropped image shows where each pixel came from.

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velnora::test {

// Rows run top to bottom with four bytes per pixel and no padding. Coordinates are cut to eight
// bits, so they repeat every 256 pixels: x = 256 gives red 0 again, the same as x = 0.
inline std::vector<uint8_t> gradientRgba(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
        }
    }
    return rgba;
}

inline std::vector<uint8_t> pngBytes(int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks the version field, so it must be set after the memset that clears the rest of
    // the struct.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> rgba = gradientRgba(width, height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only stores the size needed; the second call
    // then encodes into a buffer of that size. The row stride of 0 means tightly packed rows,
    // which is how the gradient is laid out.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    // The second call sets size to the bytes actually written, so the vector is cut to match.
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> jpegBytes(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and size 0, libjpeg allocates the output with malloc and grows it as
    // needed, which is why it is released with free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of 128s serves for every scanline, so the picture is uniform grey and only its
    // dimensions vary.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only once jpeg_finish_compress has flushed the output, so the copy
    // must follow it.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace Velnora::test
