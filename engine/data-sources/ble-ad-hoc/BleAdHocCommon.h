#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace VelnoraCpp {

// The wire format of the peer packets that devices advertise to each other over BLE, as pure functions
// without map data, so the format can be checked and fuzzed on its own. All integers are little-endian
// two's complement; the version is told by the length alone.
//   Version 1, 20 bytes: preamble "VeLNOra-" (8), x (int32), y (int32), floor id (int32); x and y in
//   whole map metres.
//   Version 2, 10 bytes: preamble "Vq" (2), dx (int16), dy (int16), floor id (int32); dx and dy in whole
//   map metres from the Mercator offset of the floor's building.
// The system writes version 2 and reads both. Packets travel in the clear from any nearby sender, so a
// decoded packet is only a claim: its readers check it against the map data.
class BleAdHocCommon {
  public:
    BleAdHocCommon() = delete;

    // The preambles, NUL-terminated (the terminator is not sent).
    static constexpr char SERVICE_DATA_PREAMBLE_V1[] = "VeLNOra-";
    static constexpr char SERVICE_DATA_PREAMBLE_V2[] = "Vq";
    static constexpr size_t kPreambleLengthV1 = sizeof(SERVICE_DATA_PREAMBLE_V1) - 1;
    static constexpr size_t kPreambleLengthV2 = sizeof(SERVICE_DATA_PREAMBLE_V2) - 1;
    // Whole packet lengths, bytes.
    static constexpr size_t kPacketLengthV1 = 20;
    static constexpr size_t kPacketLengthV2 = 10;

    // The numbers of a version-1 packet.
    struct PacketV1 {
        int32_t x = 0;
        int32_t y = 0;
        int32_t floorId = 0;
    };
    // The numbers of a version-2 packet.
    struct PacketV2 {
        int16_t dx = 0;
        int16_t dy = 0;
        int32_t floorId = 0;
    };
    using PacketBytesV2 = std::array<uint8_t, kPacketLengthV2>;

    // Whether the first bytes of `data` (at least `length` bytes readable; null reads as none) are the
    // version's preamble. False when `length` is shorter than the preamble.
    static bool hasPreambleV1(const uint8_t* data, uint64_t length);
    static bool hasPreambleV2(const uint8_t* data, uint64_t length);

    // The numbers of a packet of exactly the version's length with its preamble; empty otherwise.
    static std::optional<PacketV1> decodeV1(const uint8_t* data, uint64_t length);
    static std::optional<PacketV2> decodeV2(const uint8_t* data, uint64_t length);
    // The 10 bytes of a version-2 packet: preamble, dx, dy, floor id.
    static PacketBytesV2 encodeV2(const PacketV2& packet);

    // `coordinate - offset` in whole metres (nearest, halves away from zero) as a packet's dx or dy;
    // empty when it is not finite or does not fit in 16 bits, so that it is never sent wrapped.
    static std::optional<int16_t> toPacketDelta(double coordinate, double offset);
    // The coordinate of a packet's dx or dy: `delta` plus the offset rounded to the nearest whole metre
    // (halves away from zero); empty when the offset is not finite or the sum does not fit in 32 bits.
    static std::optional<int32_t> fromPacketDelta(int16_t delta, double offset);
    // `value` rounded to the nearest integer (halves away from zero); empty when it is not finite or
    // lies outside the int32 range.
    static std::optional<int32_t> roundToInt32(double value);
};

}  // namespace VelnoraCpp
