/*
 * Converts between packet bytes and plain numbers, and between map coordinates and the 16-bit
 * deltas of version 2. Decoding checks length and preamble first, then reads each field at a fixed
 * offset; encoding writes the same offsets. The coordinate helpers work in a wider type and check
 * the range before narrowing, so a value that does not fit gives an empty result.
 */
#include "engine/data-sources/ble-ad-hoc/BleAdHocCommon.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace VelnoraCpp {
namespace {

// Byte offsets of the fields.
constexpr size_t kXOffsetV1 = 8;
constexpr size_t kYOffsetV1 = 12;
constexpr size_t kFloorOffsetV1 = 16;
constexpr size_t kDxOffsetV2 = 2;
constexpr size_t kDyOffsetV2 = 4;
constexpr size_t kFloorOffsetV2 = 6;

// Little-endian reads and writes, independent of the machine's byte order.
uint32_t readU32(const uint8_t* at) {
    // Bytes 2C 01 00 00 give 44 + 1 * 256 = 300. Each byte is widened before its shift, which
    // keeps the arithmetic unsigned.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}
uint16_t readU16(const uint8_t* at) {
    return static_cast<uint16_t>(static_cast<uint16_t>(at[0]) | static_cast<uint16_t>(at[1]) << 8);
}
void writeU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void writeU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Two's complement bit patterns to signed values (well defined since C++20).
int32_t readI32(const uint8_t* at) { return static_cast<int32_t>(readU32(at)); }
int16_t readI16(const uint8_t* at) { return static_cast<int16_t>(readU16(at)); }

bool startsWith(const uint8_t* data, uint64_t length, const char* preamble, size_t preambleLength) {
    // The order matters: memcmp runs once the pointer and length are known to cover the whole
    // preamble.
    return data != nullptr && length >= preambleLength && std::memcmp(data, preamble, preambleLength) == 0;
}

}  // namespace

bool BleAdHocCommon::hasPreambleV1(const uint8_t* data, uint64_t length) {
    return startsWith(data, length, SERVICE_DATA_PREAMBLE_V1, kPreambleLengthV1);
}

bool BleAdHocCommon::hasPreambleV2(const uint8_t* data, uint64_t length) {
    return startsWith(data, length, SERVICE_DATA_PREAMBLE_V2, kPreambleLengthV2);
}

std::optional<BleAdHocCommon::PacketV1> BleAdHocCommon::decodeV1(const uint8_t* data, uint64_t length) {
    // The exact length also keeps the reads in bounds: the last field starts at byte 16 and ends
    // at 20.
    if (length != kPacketLengthV1 || !hasPreambleV1(data, length)) return std::nullopt;
    return PacketV1{readI32(data + kXOffsetV1), readI32(data + kYOffsetV1), readI32(data + kFloorOffsetV1)};
}

std::optional<BleAdHocCommon::PacketV2> BleAdHocCommon::decodeV2(const uint8_t* data, uint64_t length) {
    if (length != kPacketLengthV2 || !hasPreambleV2(data, length)) return std::nullopt;
    return PacketV2{readI16(data + kDxOffsetV2), readI16(data + kDyOffsetV2), readI32(data + kFloorOffsetV2)};
}

BleAdHocCommon::PacketBytesV2 BleAdHocCommon::encodeV2(const PacketV2& packet) {
    PacketBytesV2 bytes{};
    std::memcpy(bytes.data(), SERVICE_DATA_PREAMBLE_V2, kPreambleLengthV2);
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, goes out as FE FF, and readI16 turns it
    // back into -2.
    writeU16(bytes.data() + kDxOffsetV2, static_cast<uint16_t>(packet.dx));
    writeU16(bytes.data() + kDyOffsetV2, static_cast<uint16_t>(packet.dy));
    writeU32(bytes.data() + kFloorOffsetV2, static_cast<uint32_t>(packet.floorId));
    return bytes;
}

std::optional<int16_t> BleAdHocCommon::toPacketDelta(double coordinate, double offset) {
    // The difference is rounded here, but fromPacketDelta rounds the offset, so a round trip can
    // shift slightly: 10.4 with offset 0.5 sends 10 and comes back as 10 + 1 = 11.
    const std::optional<int32_t> delta = roundToInt32(coordinate - offset);
    if (!delta || *delta < std::numeric_limits<int16_t>::min() ||
        *delta > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(*delta);
}

std::optional<int32_t> BleAdHocCommon::fromPacketDelta(int16_t delta, double offset) {
    const std::optional<int32_t> base = roundToInt32(offset);
    if (!base) return std::nullopt;
    // Summed in 64 bits, since a base of 2147483647 plus a delta of 1 would overflow int32.
    const int64_t sum = static_cast<int64_t>(*base) + delta;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(sum);
}

std::optional<int32_t> BleAdHocCommon::roundToInt32(double value) {
    // NaN fails both comparisons below and would otherwise reach the cast, which is undefined for
    // it.
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    // Tested after rounding: 2147483647.4 becomes 2147483647 and passes, while 2147483647.5
    // becomes 2147483648 and is refused. A double holds both limits exactly.
    if (rounded < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

}  // namespace VelnoraCpp
