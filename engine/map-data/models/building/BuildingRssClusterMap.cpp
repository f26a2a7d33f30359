#include "engine/map-data/models/building/BuildingRssClusterMap.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/io/coded_stream.h>

#include <climits>
#include <string>

#include "engine/map-data/models/building/InitFloorRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

namespace {

// Parses `piece`, one serialised floor pair, as the parse of the whole message parses it as a field: one
// level of nesting below the top (the whole message's parse allows the library's default depth from the
// top), and ending exactly at the end of the piece (a zero tag or a group's end inside it fails).
bool parseFloorPair(const std::string& piece, PositioningProto::KeyValuePair_Int32_FloorRssClusterMap& pair) {
    if (piece.size() > static_cast<size_t>(INT_MAX)) return false;
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(piece.data()),
                                                 static_cast<int>(piece.size()));
    input.SetRecursionLimit(google::protobuf::io::CodedInputStream::GetDefaultRecursionLimit() - 1);
    return pair.ParseFromCodedStream(&input) && input.ConsumedEntireMessage();
}

}  // namespace

BuildingRssClusterMap::BuildingRssClusterMap(const PositioningProto::BuildingRssClusterMap& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const auto& pair : message.floorrssclustermap()) {
        floorRssClusterMap_.set(pair.key(),
                                std::make_shared<InitFloorRssClusterMap>(pair.value(), this, pair.key()));
    }
}

BuildingRssClusterMap::BuildingRssClusterMap(PositioningProto::BuildingRssClusterMapFloors& message,
                                             bool& parsed)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    parsed = true;
    for (std::string& piece : *message.mutable_floorrssclustermap()) {
        // A floor's messages are hundreds of thousands of small objects: the arena frees them at once.
        google::protobuf::Arena arena;
        auto& pair =
            *google::protobuf::Arena::CreateMessage<PositioningProto::KeyValuePair_Int32_FloorRssClusterMap>(
                &arena);
        const bool read = parseFloorPair(piece, pair);
        std::string().swap(piece);
        if (!read) {
            parsed = false;
            return;
        }
        floorRssClusterMap_.set(pair.key(),
                                std::make_shared<InitFloorRssClusterMap>(pair.value(), this, pair.key()));
    }
}

std::shared_ptr<RssClusterMap> BuildingRssClusterMap::getRssClusterMap(int32_t floorId,
                                                                       const std::string& bssid) const {
    const auto floor = floorRssClusterMap_.get(floorId);
    if (floor == nullptr) return nullptr;
    return floor->getRssClusterMap().get(bssid);
}

}  // namespace VelnoraCpp
