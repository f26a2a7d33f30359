#include "engine/map-data/models/building/BuildingRssClusterMap.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <string>

#include "engine/map-data/models/building/InitFloorRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

namespace {

// Parses `piece`, one serialised floor pair, as the parse of the whole message parses it as a field: one
// level of nesting below the top (the whole message's parse allows the library's default depth from the
// top), and ending exactly at the end of the piece (a zero tag or a group's end inside it fails).
bool parseFloorPair(std::string_view piece, PositioningProto::KeyValuePair_Int32_FloorRssClusterMap& pair) {
    if (piece.size() > static_cast<size_t>(INT_MAX)) return false;
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(piece.data()),
                                                 static_cast<int>(piece.size()));
    input.SetRecursionLimit(google::protobuf::io::CodedInputStream::GetDefaultRecursionLimit() - 1);
    return pair.ParseFromCodedStream(&input) && input.ConsumedEntireMessage();
}

// The floor pairs of a serialised BuildingRssClusterMap, as views into `bytes`, read as the parse of the
// message reads its fields: the floor pairs (field 20, length-delimited) are set aside unparsed, every
// other field is read past as the parser reads past it (the ids are scalars of no interest here). False
// when the bytes do not read as a message.
bool splitFloorPairs(std::string_view bytes, std::vector<std::string_view>& pairs) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    constexpr uint32_t kFloorPairsTag = (20U << 3) | 2U;
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
    for (;;) {
        const uint32_t tag = input.ReadTag();
        if (tag == 0) return input.ConsumedEntireMessage();
        if (tag == kFloorPairsTag) {
            uint32_t length = 0;
            if (!input.ReadVarint32(&length) || length > static_cast<uint32_t>(INT_MAX)) return false;
            const int at = input.CurrentPosition();
            if (!input.Skip(static_cast<int>(length))) return false;
            pairs.push_back(bytes.substr(static_cast<size_t>(at), length));
        } else if (!google::protobuf::internal::WireFormatLite::SkipField(&input, tag)) {
            return false;
        }
    }
}

}  // namespace

bool BuildingRssClusterMap::parses(std::string_view bytes) {
    std::vector<std::string_view> pairs;
    if (!splitFloorPairs(bytes, pairs)) return false;
    for (const std::string_view piece : pairs) {
        google::protobuf::Arena arena;
        auto& pair =
            *google::protobuf::Arena::CreateMessage<PositioningProto::KeyValuePair_Int32_FloorRssClusterMap>(
                &arena);
        if (!parseFloorPair(piece, pair)) return false;
    }
    return true;
}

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
