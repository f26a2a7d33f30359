/*
 * Copies the archive identifier out of a property or building message, so the object does not
 * depend on the message's lifetime.
 */
#include "engine/map-data/models/property/CartoCssFileInfo.h"

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

CartoCssFileInfo::CartoCssFileInfo(const PositioningProto::PropertyCartoCssZipFile& message)
    : filerId_(message.filerid()) {}

CartoCssFileInfo::CartoCssFileInfo(const PositioningProto::BuildingCartoCssZipFile& message)
    : filerId_(message.filerid()) {}

}  // namespace VelnoraCpp
