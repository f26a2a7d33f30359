#include "engine/map-data/models/general/MagneticRefHex.h"

#include <utility>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

MagneticRefHex::MagneticRefHex(std::shared_ptr<HexCube> hex, const PositioningProto::MagneticRefHex& message)
    : hex(std::move(hex)),
      magnitude(message.magnitude()),
      numPoints(message.numpoints()),
      error(message.error()),
      status(convert(message.status())),
      sd(message.sd()) {}

int32_t MagneticRefHex::convert(int32_t messageStatus) {
    return messageStatus == kStatusValid1 || messageStatus == kStatusValid2 ? messageStatus : kStatusNone;
}

}  // namespace VelnoraCpp
