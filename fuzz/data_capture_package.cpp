// The road of a data-capture package from the bytes a source hands the set-up to the engine: the SDK's
// capped unpacking (a gzip or zlib stream), then the unpacked bytes as the bridge passes them on and the
// engine's data-capture manager built from them. The first byte picks the cap on the unpacked size (the
// set-up's own cap or a small one, so that the cap's edge is reached); the rest is the packed package.
//
// Nothing may crash, and: an answer is never larger than its cap; a smaller cap gives the same bytes as
// the set-up's cap or nothing, and nothing only for a package that unpacks to more than it; what unpacks,
// packed again as a zlib and as a gzip stream, unpacks to the same bytes; the engine gets exactly the
// unpacked bytes, and its manager parses them exactly when the package message parses.
//
// The seed corpus is made from the data_capture_prepare seeds (their first byte dropped): each package
// gzip- or zlib-packed behind a cap byte, plus a truncated stream, one with bytes after its end, one that
// unpacks past a small cap, an empty input and bytes that are no stream; written once with Python's gzip
// and zlib modules (cap byte 0 is the set-up's cap, 3 the 64-byte one).
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "fuzz/FuzzInput.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/utility/VLGzip.h"

namespace {

using namespace VelnoraCpp;
using Velnora::VLGzip;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "data_capture_package: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

constexpr size_t kSetUpCap = Velnora::VelnoraCoreSyncApi::kMaxDataCapturePackageBytes;
constexpr size_t kCaps[] = {kSetUpCap, 0, 1, 64, 4096};

// `bytes` packed as one stream: zlib's header and trailer (windowBits 15) or gzip's (15 + 16).
std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes, int windowBits) {
    z_stream stream{};
    check(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) ==
          Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    check(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const size_t cap = kCaps[in.selector(static_cast<uint8_t>(std::size(kCaps)))];
    const fuzz::Bytes rest = in.rest();

    const std::optional<std::vector<uint8_t>> unpacked = VLGzip::gunzip(rest.data(), rest.size(), kSetUpCap);
    const std::optional<std::vector<uint8_t>> capped = VLGzip::gunzip(rest.data(), rest.size(), cap);
    if (capped) {
        check(capped->size() <= cap);
        check(unpacked && *unpacked == *capped);
    } else if (unpacked) {
        check(unpacked->size() > cap);
    }
    if (!unpacked) return 0;
    check(unpacked->size() <= kSetUpCap);
    for (const int windowBits : {15, 15 + 16}) {
        const std::vector<uint8_t> again = packed(*unpacked, windowBits);
        const auto round = VLGzip::gunzip(again, kSetUpCap);
        check(round && *round == *unpacked);
    }

    // What the set-up hands the bridge, and the bridge the engine.
    const Velnora::VLData handed = std::make_shared<const std::vector<uint8_t>>(*unpacked);
    ByteArray package = Velnora::VLBasicTypeConverter::convertToByteArray(handed);
    const std::vector<char> received = package.getCharArray();
    check(received.size() == unpacked->size() &&
          std::equal(received.begin(), received.end(), unpacked->begin(),
                     [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    CalibrationProto::DataCapturePackage message;
    ByteArray copy = package;
    const bool parsed = copy.parseToProtobuf(message);
    DataCaptureManager manager(nullptr, 7, package, false);
    check(manager.isPackageParsed() == parsed);
    return 0;
}
