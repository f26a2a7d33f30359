// Arbitrary bytes as each of the four analytics packages the engine hands to the uploader, and the road
// such bytes take there: gzipped into a package file and unpacked again, whole or cut short as a file
// written by a process that died would be. The first byte picks the message (positioning analytics,
// analytics session, mobile analytics, internal state); the next two give where the packed stream is cut
// (counted from its end); the rest is the message.
//
// Nothing may crash, and: a message that parses encodes to bytes that parse to the same message; any
// bytes gzip, and the stream starts with the gzip magic and unpacks to exactly those bytes; a stream cut
// short never unpacks (it would upload a partial package).
//
// The seed corpus holds packages the engine writes (a header, a few records of each kind), written once
// with the engine's own encoders, plus an empty input and bytes that are no message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"
#include "fuzz/FuzzInput.h"
#include "sdk/analytics/CompressData.h"
#include "sdk/utility/VLGzip.h"

namespace {

using namespace VelnoraCpp;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "analytics_packages: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// Parses `bytes` as a `Message`; when it parses, its encoding parses to an equal encoding.
template <typename Message>
void roundTrip(const fuzz::Bytes& bytes) {
    Message message;
    if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return;
    const std::string encoded = message.SerializeAsString();
    Message again;
    check(again.ParseFromString(encoded));
    check(again.SerializeAsString() == encoded);
    check(static_cast<size_t>(message.ByteSizeLong()) == encoded.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const uint8_t kind = in.selector(4);
    const uint16_t cut = in.next<uint16_t>();
    const fuzz::Bytes rest = in.rest();
    switch (kind) {
        case 0:
            roundTrip<AnalyticsProto::PosAnalyticsPackage>(rest);
            break;
        case 1:
            roundTrip<AnalyticsProto::AnalyticsSession>(rest);
            break;
        case 2:
            roundTrip<MobileAnalyticsProto::MobileAnalyticsPackage>(rest);
            break;
        default:
            roundTrip<CppInternalStateProto::CppInternalState>(rest);
            break;
    }

    const std::vector<uint8_t> package(rest.begin(), rest.end());
    const std::optional<std::vector<uint8_t>> packed = Velnora::CompressData().compress(package);
    check(packed.has_value());
    check(packed->size() >= 18 && (*packed)[0] == 0x1f && (*packed)[1] == 0x8b);
    const std::optional<std::vector<uint8_t>> unpacked = Velnora::VLGzip::gunzip(*packed, package.size());
    check(unpacked && *unpacked == package);

    const size_t keep = packed->size() - 1 - cut % packed->size();
    check(!Velnora::VLGzip::gunzip(packed->data(), keep, package.size() + 1).has_value());
    return 0;
}
