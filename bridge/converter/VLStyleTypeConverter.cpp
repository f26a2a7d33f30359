/*
 * Narrows each colour component by wrapping it to a byte, not by clamping it.
 */
#include "bridge/converter/VLStyleTypeConverter.h"

#include <cstdint>

namespace Velnora {

namespace {

// Going through uint16_t keeps the bit pattern of a negative value before masking: 255 stays 255,
// 256 becomes 0 and -1 becomes 255.
uint8_t lowByte(int16_t component) { return static_cast<uint8_t>(static_cast<uint16_t>(component) & 0xFFU); }

}  // namespace

std::shared_ptr<VLColour> VLStyleTypeConverter::convertFromColour(
    const std::shared_ptr<const VelnoraCpp::Colour>& colour) {
    if (!colour) return nullptr;
    return VLColour::initWithR_G_B_A(lowByte(colour->getR()), lowByte(colour->getG()),
                                     lowByte(colour->getB()), lowByte(colour->getA()));
}

}  // namespace Velnora
