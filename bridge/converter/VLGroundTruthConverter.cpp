/*
 * Turns marked positions into engine events or into JSON text. Both routes pass each position
 * through the same helper, which checks it and narrows its ids, so they skip exactly the same
 * positions. The events carry x and y only, while the JSON also writes z.
 */
#include "bridge/converter/VLGroundTruthConverter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <optional>

#include "bridge/data/VLGroundTruthEvent.h"
#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

namespace {

// The position as a ground-truth point, or nothing when it cannot be one.
std::shared_ptr<VLGroundTruthEvent> pointOf(const std::shared_ptr<VLPosition>& position) {
    // The position is tested first because the other two tests go through it. The zone supplies
    // the ids and `loc` the coordinates, so both are needed.
    if (!position || !position->zone() || !position->loc()) return nullptr;
    const std::optional<int32_t> propertyId = VLIdentifierRange::narrow(position->zone()->propertyId());
    const std::optional<int32_t> buildingId = VLIdentifierRange::narrow(position->zone()->buildingId());
    const std::optional<int32_t> floorId = VLIdentifierRange::narrow(position->zone()->floorId());
    if (!propertyId || !buildingId || !floorId) return nullptr;
    const VLMercator& loc = *position->loc();
    return VLGroundTruthEvent::initWithPropertyId_buildingId_floorId_x_y_z_timestamp(
        *propertyId, *buildingId, *floorId, loc.x(), loc.y(), loc.z(), position->timestamp());
}

}  // namespace

void VLGroundTruthConverter::convertGroundTruth(
    const std::vector<std::shared_ptr<VLPosition>>& positions,
    std::vector<std::shared_ptr<VelnoraCpp::GroundTruthEvent>>& convertTo) {
    for (const auto& position : positions) {
        const auto point = pointOf(position);
        if (!point) continue;
        auto event = std::make_shared<VelnoraCpp::GroundTruthEvent>();
        event->setPropertyId(point->propertyId());
        event->setBuildingId(point->buildingId());
        event->setFloorId(point->floorId());
        event->setX(point->x());
        event->setY(point->y());
        // The point's z has been read but is not handed to the event.
        event->setTimestamp(point->timestamp_ms());
        convertTo.push_back(std::move(event));
    }
}

std::string VLGroundTruthConverter::getGroundTruthJSON(
    const std::vector<std::shared_ptr<VLPosition>>& positions) {
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    // `valid` carries the outcome of all writes. Once one fails, the `&&` chains stop calling the
    // writer; the loop still runs to its end, but the partial text is dropped on return.
    bool valid = writer.StartArray();
    for (const auto& position : positions) {
        const auto point = pointOf(position);
        if (!point) continue;
        // The keys listed in the loop below must match the names that `serialized()` uses, as the
        // values are fetched by those names.
        const auto dictionary = point->serialized();
        valid = valid && writer.StartObject();
        // In a fixed order; readers look the keys up by name.
        for (const char* key : {"timestamp", "x", "y", "z", "pId", "bId", "fId"}) {
            const VLGroundTruthEvent::Number value = dictionary.at(key);
            valid = valid && writer.Key(key);
            // A NaN or infinite coordinate is no JSON number: the whole text is then "".
            valid = valid && (std::holds_alternative<double>(value) ? writer.Double(std::get<double>(value))
                                                                    : writer.Int(std::get<int32_t>(value)));
        }
        valid = valid && writer.EndObject();
    }
    valid = valid && writer.EndArray();
    // Positions that are all skipped still give "[]", so an empty text means that a write failed
    // and not that there was nothing to write. The text is copied out because the buffer ends with
    // this call.
    return valid ? std::string(text.GetString(), text.GetSize()) : std::string();
}

}  // namespace Velnora
