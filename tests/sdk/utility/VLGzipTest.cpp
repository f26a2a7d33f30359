/*
 * Tests unpacking of gzip and zlib data under a cap on the output size. Streams are built from one
 * payload, then cut, damaged, joined or extended, and a table states for each whether the full
 * payload or nothing comes back.
 */
#include "sdk/utility/VLGzip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/CompressedBytes.h"

namespace Velnora {
namespace {

using Bytes = std::vector<uint8_t>;
using VelnoraCpp::TestSupport::deflated;

TEST(VLGzipTest, UnpacksWholeStreamsWithinTheCapAndNothingElse) {
    // Larger than one inflate chunk, so that the cap is checked across chunks.
    Bytes payload(200000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>((i * 7919) % 251);
    // In zlib's window bits, 15 + 16 asks for a gzip wrapper and 15 alone for a zlib one.
    const Bytes gzip = deflated(payload, 15 + 16);
    const Bytes zlib = deflated(payload, 15);
    // The cut removes the 8-byte gzip trailer and the last two bytes before it.
    const Bytes truncated(gzip.begin(), gzip.end() - 10);
    const Bytes text{'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'};
    // Two members of 1000 and 199000 bytes unpack to one payload of 200000, so the cap has to
    // count their sum.
    Bytes twoMembers = deflated(Bytes(payload.begin(), payload.begin() + 1000), 15 + 16);
    const Bytes second = deflated(Bytes(payload.begin() + 1000, payload.end()), 15 + 16);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    Bytes trailing = gzip;
    trailing.insert(trailing.end(), {'x', 'y'});
    Bytes zlibTwice = zlib;
    zlibTwice.insert(zlibTwice.end(), zlib.begin(), zlib.end());
    Bytes corrupted = gzip;
    corrupted[corrupted.size() / 2] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes input;
        // The most bytes the output may have. Reaching it exactly is allowed; with 199999 for
        // 200000 bytes the result is nothing, not a shortened payload.
        size_t cap;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"gzip", gzip, payload.size() * 2, payload},
        {"zlib", zlib, payload.size() * 2, payload},
        {"exactly the cap", gzip, payload.size(), payload},
        {"one byte over the cap", gzip, payload.size() - 1, std::nullopt},
        {"a stream cut short", truncated, payload.size() * 2, std::nullopt},
        {"a damaged stream", corrupted, payload.size() * 2, std::nullopt},
        {"plain text", text, payload.size() * 2, std::nullopt},
        {"empty input", Bytes{}, payload.size() * 2, std::nullopt},
        {"two gzip members", twoMembers, payload.size(), payload},
        {"bytes after the stream", trailing, payload.size() * 2, std::nullopt},
        {"a zlib stream twice", zlibTwice, payload.size() * 4, std::nullopt},
        {"two members over the cap", twoMembers, payload.size() - 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLGzip::gunzip(c.input, c.cap), c.expected);
    }
}

}  // namespace
}  // namespace Velnora
