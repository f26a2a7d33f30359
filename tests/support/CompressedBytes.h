#pragma once

// Compressed byte fixtures for the tests and benchmarks of what unpacks them. Free of the test framework,
// so benchmarks use it too; a zlib failure throws, which fails the test or stops the benchmark.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace VelnoraCpp::TestSupport {

// `bytes` deflated with the header `windowBits` selects: 15 + 16 gzip, 15 zlib. Level 0 stores them
// uncompressed, so the stream is as large as the input.
inline std::vector<uint8_t> deflated(const std::vector<uint8_t>& bytes, int windowBits = 15 + 16,
                                     int level = Z_DEFAULT_COMPRESSION) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace VelnoraCpp::TestSupport
