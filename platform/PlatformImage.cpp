/*
 * Turns PNG or JPEG bytes into RGBA bitmaps and derives new bitmaps from them. The leading bytes
 * choose the decoder, which unpacks to four bytes per pixel and hands the buffer to make. The
 * constructor checks nothing; make is its one caller and tests scale, dimensions and buffer
 * length, so cropped can compute offsets into the pixels without checking them again.
 */
#include "platform/PlatformImage.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace Velnora {

namespace {

bool validScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

bool acceptedSize(int64_t width, int64_t height) {
    // Dividing avoids overflow in width * height, and the earlier tests rule out a zero divisor.
    // 16384 x 4096 just fits; at height 4097 the quotient is 16379, so width 16384 is refused.
    return width > 0 && height > 0 && width <= PlatformImage::kMaxPixels / height;
}

std::shared_ptr<const PlatformImage> decodePng(std::span<const uint8_t> bytes, double scale) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return nullptr;
    if (!acceptedSize(image.width, image.height)) {
        png_image_free(&image);
        return nullptr;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer length from the format: 4 bytes
    // per pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    return PlatformImage::make(image.width, image.height, scale, std::move(rgba));
}

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to the decoder.
struct JpegError {
    // Must stay the first member: jpegErrorExit casts the manager's address back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegSilence(j_common_ptr) {}

// The decoder's state lives outside the function that calls setjmp, so that nothing with a destructor
// is skipped by the jump.
struct JpegDecode {
    jpeg_decompress_struct info;
    JpegError error;
    std::vector<uint8_t> rgba;
    int64_t width = 0;
    int64_t height = 0;
};

bool runJpeg(JpegDecode& d, std::span<const uint8_t> bytes) {
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = jpegErrorExit;
    d.error.manager.output_message = jpegSilence;
    // Set before the first libjpeg call that can fail, since error_exit jumps here. The reference
    // `d` does not change afterwards, so it is still valid after the jump.
    if (setjmp(d.error.jump) != 0) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    // Has to come after jpeg_read_header, which sets the default output format, and before
    // jpeg_start_decompress, which fixes it.
    d.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.info);
    d.width = d.info.output_width;
    d.height = d.info.output_height;
    if (!acceptedSize(d.width, d.height) || d.info.output_components != 4) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    d.rgba.resize(static_cast<size_t>(d.width * d.height * 4));
    while (d.info.output_scanline < d.info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which moves the target on: at width 200,
        // row 2 starts at byte 1600.
        JSAMPROW row =
            d.rgba.data() + static_cast<size_t>(d.info.output_scanline) * static_cast<size_t>(d.width) * 4;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    jpeg_destroy_decompress(&d.info);
    return true;
}

std::shared_ptr<const PlatformImage> decodeJpeg(std::span<const uint8_t> bytes, double scale) {
    auto d = std::make_unique<JpegDecode>();
    if (!runJpeg(*d, bytes)) return nullptr;
    return PlatformImage::make(d->width, d->height, scale, std::move(d->rgba));
}

}  // namespace

PlatformImage::PlatformImage(int64_t pixelWidth, int64_t pixelHeight, double scale, std::vector<uint8_t> rgba)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale), rgba_(std::move(rgba)) {}

std::shared_ptr<const PlatformImage> PlatformImage::decode(std::span<const uint8_t> bytes, double scale) {
    if (!validScale(scale)) return nullptr;
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
        return decodePng(bytes, scale);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decodeJpeg(bytes, scale);
    return nullptr;
}

std::shared_ptr<const PlatformImage> PlatformImage::make(int64_t pixelWidth, int64_t pixelHeight,
                                                         double scale, std::vector<uint8_t> rgba) {
    // The size test runs first, so the product below cannot overflow; it is at most 268435456.
    if (!validScale(scale) || !acceptedSize(pixelWidth, pixelHeight) ||
        rgba.size() != static_cast<size_t>(pixelWidth * pixelHeight * 4)) {
        return nullptr;
    }
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<const PlatformImage>(
        new PlatformImage(pixelWidth, pixelHeight, scale, std::move(rgba)));
}

std::shared_ptr<const PlatformImage> PlatformImage::cropped(double x, double y, double width,
                                                            double height) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return nullptr;
    // Whole pixels covered by the rectangle, cut to the bitmap.
    const double left = std::max(0.0, std::floor(x));
    const double top = std::max(0.0, std::floor(y));
    // Rounding outwards keeps partly covered pixels: x = 1.5 and width = 2 give left 1 and right
    // 4, three columns.
    const double right = std::min(static_cast<double>(pixelWidth_), std::ceil(x + width));
    const double bottom = std::min(static_cast<double>(pixelHeight_), std::ceil(y + height));
    // Also catches negative sizes and rectangles beyond the bitmap, so the casts below only see
    // values within its bounds.
    if (right <= left || bottom <= top) return nullptr;
    const auto x0 = static_cast<int64_t>(left);
    const auto y0 = static_cast<int64_t>(top);
    const auto w = static_cast<int64_t>(right) - x0;
    const auto h = static_cast<int64_t>(bottom) - y0;
    std::vector<uint8_t> out(static_cast<size_t>(w * h * 4));
    for (int64_t row = 0; row < h; ++row) {
        // In a bitmap 10 pixels wide, x0 = 3 and y0 = 2 start the first row at byte (2 * 10 + 3) *
        // 4 = 92.
        const auto from = rgba_.begin() + static_cast<std::ptrdiff_t>(((y0 + row) * pixelWidth_ + x0) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(w * 4),
                  out.begin() + static_cast<std::ptrdiff_t>(row * w * 4));
    }
    return make(w, h, 1.0, std::move(out));
}

std::shared_ptr<const PlatformImage> PlatformImage::redrawn() const {
    // make takes the vector by value, so the new image owns its own copy of the pixels.
    return make(pixelWidth_, pixelHeight_, scale_, rgba_);
}

}  // namespace Velnora
