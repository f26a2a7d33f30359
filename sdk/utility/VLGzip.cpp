#include "sdk/utility/VLGzip.h"

#include <zlib.h>

#include <algorithm>

namespace Velnora {

std::optional<std::vector<uint8_t>> VLGzip::gzip(const uint8_t* bytes, size_t size) {
    z_stream stream{};
    // 15 + 16: the largest window, written with a gzip header and trailer; memory level 8 as zlib's own
    // compress2 uses.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::vector<uint8_t> packed;
    // deflateBound is exact enough for one pass when the input fits zlib's 32-bit counters.
    if (size <= (size_t{1} << 30)) packed.reserve(deflateBound(&stream, static_cast<uLong>(size)));
    std::vector<uint8_t> chunk(size_t{256} << 10);
    stream.next_in = const_cast<Bytef*>(bytes);
    size_t remaining = size;
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && remaining > 0) {
            const auto piece = static_cast<uInt>(std::min<size_t>(remaining, size_t{1} << 30));
            stream.avail_in = piece;
            remaining -= piece;
        }
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_BUF_ERROR) status = Z_OK;  // no progress possible this round; feed or drain
        const size_t produced = chunk.size() - stream.avail_out;
        packed.insert(packed.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return packed;
}

std::optional<std::vector<uint8_t>> VLGzip::gunzip(const uint8_t* bytes, size_t size, size_t maxBytes) {
    if (size == 0) return std::nullopt;
    z_stream stream{};
    // 15 + 32: the largest window, with the gzip or zlib header detected.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<uint8_t> unpacked;
    std::vector<uint8_t> chunk(size_t{64} << 10);
    stream.next_in = const_cast<Bytef*>(bytes);
    size_t remaining = size;
    int status = Z_OK;
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            // Fed in pieces that fit zlib's 32-bit counter.
            const auto piece = static_cast<uInt>(std::min<size_t>(remaining, size_t{1} << 30));
            stream.avail_in = piece;
            remaining -= piece;
        }
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0) break;  // the whole input is used
            // A gzip file may hold several members, unpacked one after another; any other bytes after
            // a stream are not part of a whole stream.
            if (stream.avail_in < 2 || stream.next_in[0] != 0x1f || stream.next_in[1] != 0x8b ||
                inflateReset(&stream) != Z_OK) {
                status = Z_DATA_ERROR;
                break;
            }
            status = Z_OK;
        }
        if (stream.avail_in == 0) break;  // the input ends before the stream does
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = chunk.size() - stream.avail_out;
        if (produced > maxBytes - unpacked.size()) {
            status = Z_MEM_ERROR;
            break;
        }
        unpacked.insert(unpacked.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return unpacked;
}

}  // namespace Velnora
