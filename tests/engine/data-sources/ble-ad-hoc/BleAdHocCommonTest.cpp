/*
 * Pins down the byte layout of both packet versions in BleAdHocCommon and the conversion between
 * coordinates and 16-bit deltas. A version 1 packet is an 8-character preamble and three 32-bit
 * fields, 20 bytes in all; a version 2 packet is a 2-character preamble, two 16-bit deltas and a
 * 32-bit floor id, 10 bytes in all. Decoders and conversions return an empty optional for input
 * they refuse, and the tables go through the values on both sides of each limit.
 */
#include "engine/data-sources/ble-ad-hoc/BleAdHocCommon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

using Bytes = std::vector<uint8_t>;

// The preamble's characters followed by `fields`.
Bytes packet(const char* preamble, const Bytes& fields) {
    // strlen leaves out the terminating zero, so the fields follow directly after the last
    // preamble character.
    Bytes bytes(preamble, preamble + std::strlen(preamble));
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    return bytes;
}

TEST(BleAdHocCommonTest, PreamblesAreTheTwoConstants) {
    EXPECT_STREQ(BleAdHocCommon::SERVICE_DATA_PREAMBLE_V1, "VeLNOra-");
    EXPECT_STREQ(BleAdHocCommon::SERVICE_DATA_PREAMBLE_V2, "Vq");
    EXPECT_EQ(BleAdHocCommon::kPreambleLengthV1, 8u);
    EXPECT_EQ(BleAdHocCommon::kPreambleLengthV2, 2u);
}

// The low byte comes first and the sign is in two's complement: e8 03 00 00 is 0x000003e8, 1000,
// and 30 f8 ff ff is 0xfffff830, -2000.
TEST(BleAdHocCommonTest, VersionOneDecodesLittleEndianFields) {
    // x 1000, y -2000, floor 7.
    const Bytes bytes =
        packet("VeLNOra-", {0xe8, 0x03, 0x00, 0x00, 0x30, 0xf8, 0xff, 0xff, 0x07, 0x00, 0x00, 0x00});
    ASSERT_EQ(bytes.size(), 20u);
    const auto decoded = BleAdHocCommon::decodeV1(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->x, 1000);
    EXPECT_EQ(decoded->y, -2000);
    EXPECT_EQ(decoded->floorId, 7);
}

TEST(BleAdHocCommonTest, VersionTwoEncodesTheTenBytesAndDecodesThemBack) {
    const BleAdHocCommon::PacketBytesV2 bytes = BleAdHocCommon::encodeV2({12, -3, 7});
    // Compared with bytes written out by hand, because the round trip below would also pass if
    // encoder and decoder shared the same wrong order. Here -3 is 0xfffd and goes out as fd ff.
    const Bytes expected = packet("Vq", {0x0c, 0x00, 0xfd, 0xff, 0x07, 0x00, 0x00, 0x00});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    // The round trip includes both ends of the 16-bit range, the largest floor id and a negative
    // one, where a lost sign or a cut-off byte would show.
    const struct {
        int16_t dx;
        int16_t dy;
        int32_t floorId;
    } cases[] = {{12, -3, 7}, {32767, -32768, -1}, {-1, 0, std::numeric_limits<int32_t>::max()}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + "," + std::to_string(c.floorId));
        const auto encoded = BleAdHocCommon::encodeV2({c.dx, c.dy, c.floorId});
        const auto decoded = BleAdHocCommon::decodeV2(encoded.data(), encoded.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->dx, c.dx);
        EXPECT_EQ(decoded->dy, c.dy);
        EXPECT_EQ(decoded->floorId, c.floorId);
    }
}

// Length and preamble must both fit the version. Twenty bytes that begin with the version 2
// preamble fail one decoder on the preamble and the other on the length. The field bytes are
// arbitrary and play no part in the outcome.
TEST(BleAdHocCommonTest, WrongLengthOrPreambleDecodesToNothing) {
    const Bytes fields12(12, 0x01);
    const Bytes fields8(8, 0x01);
    const struct {
        const char* what;
        Bytes bytes;
        bool v1;
        bool v2;
    } cases[] = {
        {"v1", packet("VeLNOra-", fields12), true, false},
        {"v2", packet("Vq", fields8), false, true},
        {"20 bytes with the v2 preamble", packet("Vq", Bytes(18, 0x01)), false, false},
        {"10 bytes with the v1 preamble", packet("VeLNOra-", Bytes(2, 0x01)), false, false},
        {"v1 preamble, lower case", packet("veLNOra-", fields12), false, false},
        {"v2 preamble, lower case", packet("vq", fields8), false, false},
        {"v1 one byte short", packet("VeLNOra-", Bytes(11, 0x01)), false, false},
        {"v2 one byte long", packet("Vq", Bytes(9, 0x01)), false, false},
        {"15 bytes", packet("VeLNOra-", Bytes(7, 0x01)), false, false},
        {"empty", Bytes(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BleAdHocCommon::decodeV1(c.bytes.data(), c.bytes.size()).has_value(), c.v1);
        EXPECT_EQ(BleAdHocCommon::decodeV2(c.bytes.data(), c.bytes.size()).has_value(), c.v2);
    }
    // The lengths are the right ones here, so the null pointer itself has to be refused before a
    // byte is read.
    EXPECT_FALSE(BleAdHocCommon::decodeV1(nullptr, 20).has_value());
    EXPECT_FALSE(BleAdHocCommon::decodeV2(nullptr, 10).has_value());
    const Bytes v1Preamble = packet("VeLNOra-", {});
    EXPECT_TRUE(BleAdHocCommon::hasPreambleV1(v1Preamble.data(), v1Preamble.size()));
    // The full preamble without fields is enough for the preamble check, while seven of its eight
    // characters are not.
    EXPECT_FALSE(BleAdHocCommon::hasPreambleV1(v1Preamble.data(), v1Preamble.size() - 1));
}

TEST(BleAdHocCommonTest, DeltasOutsideSixteenBitsAreRefusedNotWrapped) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The difference is rounded first and then checked against the range, so 32767.4 still gives
    // 32767 while 32767.5 rounds to 32768 and is refused. At the lower end -32768.5 rounds away
    // from zero to -32769 and is refused too.
    const struct {
        double coordinate;
        double offset;
        std::optional<int16_t> expected;
    } cases[] = {
        {22.6, 10.5, 12},
        {17.4, 20.4, -3},
        {10.5 + 32767.0, 10.5, 32767},
        {10.5 + 32767.4, 10.5, 32767},
        {10.5 + 32767.5, 10.5, std::nullopt},
        {10.5 - 32768.0, 10.5, -32768},
        {10.5 - 32768.5, 10.5, std::nullopt},
        {10.5 + 40000.0, 10.5, std::nullopt},
        {1.0e300, -1.0e300, std::nullopt},
        {kNaN, 0.0, std::nullopt},
        {0.0, kInf, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coordinate) + " - " + std::to_string(c.offset));
        EXPECT_EQ(BleAdHocCommon::toPacketDelta(c.coordinate, c.offset), c.expected);
    }
}

// The offset is rounded with halves away from zero, so 10.5 becomes 11 and 12 + 11 gives 23, and
// -0.5 becomes -1. What has to fit in 32 bits is the sum: at an offset of 2147483647 a delta of 1
// is refused and a delta of -1 is taken.
TEST(BleAdHocCommonTest, DeltaPlusRoundedOffsetGivesTheCoordinate) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int16_t delta;
        double offset;
        std::optional<int32_t> expected;
    } cases[] = {
        {12, 10.5, 23},
        {-3, 20.4, 17},
        {0, -0.5, -1},
        {-32768, 0.0, -32768},
        {1, 2147483647.0, std::nullopt},
        {-1, -2147483648.0, std::nullopt},
        {-1, 2147483647.0, 2147483646},
        {0, 1.0e12, std::nullopt},
        {0, kNaN, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + " + " + std::to_string(c.offset));
        EXPECT_EQ(BleAdHocCommon::fromPacketDelta(c.delta, c.offset), c.expected);
    }
}

}  // namespace
}  // namespace VelnoraCpp
