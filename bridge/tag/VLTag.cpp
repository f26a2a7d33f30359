#include "bridge/tag/VLTag.h"

#include <utility>

#include "bridge/utils/VLIdText.h"

namespace Velnora {

VLTag::VLTag(std::string name, int64_t tagId, int64_t type, std::shared_ptr<VLPosition> position,
             std::optional<std::string> description)
    : tagId_(tagId),
      tagType_(type),
      nameOfTag_(std::move(name)),
      position_(std::move(position)),
      descriptionOfTimeStamp_(std::move(description)) {}

std::shared_ptr<VLTag> VLTag::initWithName_tagId_position(std::string name, int64_t tagId,
                                                          std::shared_ptr<VLPosition> position) {
    return std::shared_ptr<VLTag>(new VLTag(std::move(name), tagId, 0, std::move(position), std::nullopt));
}

std::shared_ptr<VLTag> VLTag::initWithName_tagId_type_position(std::string name, int64_t tagId, int64_t type,
                                                               std::shared_ptr<VLPosition> position) {
    return std::shared_ptr<VLTag>(
        new VLTag(std::move(name), tagId, type, std::move(position), std::string()));
}

int64_t VLTag::propertyId() const {
    return position_ && position_->zone() ? position_->zone()->propertyId() : -1;
}

int64_t VLTag::buildingId() const {
    return position_ && position_->zone() ? position_->zone()->buildingId() : -1;
}

int64_t VLTag::floorId() const { return position_ && position_->zone() ? position_->zone()->floorId() : -1; }

std::shared_ptr<VLMercator> VLTag::location() const { return position_ ? position_->loc() : nullptr; }

std::vector<std::shared_ptr<VLMercatorZone>> VLTag::locations() const {
    const VLZone noZone;
    const VLMercator noPoint;
    const VLZone& zone = position_ && position_->zone() ? *position_->zone() : noZone;
    const VLMercator& point = position_ && position_->loc() ? *position_->loc() : noPoint;
    return {VLMercatorZone::initWithZone_andMercator(zone, point)};
}

std::string VLTag::idString() const {
    return VLIdText::joined({tagId_, propertyId(), buildingId(), floorId()});
}

}  // namespace Velnora
