/*
 * Holds one index entry in memory and converts it to and from JSON. Reading is strict and
 * all-or-nothing, while adding an owner checks nothing, so callers ask `isOwner` first to keep the
 * list free of repeats.
 */
#include "sdk/files/VLImageIndexItem.h"

#include <algorithm>
#include <utility>

namespace Velnora {

VLImageIndexItem::VLImageIndexItem(std::string imageId, std::string imageName)
    : imageId_(std::move(imageId)), imageName_(std::move(imageName)) {}

void VLImageIndexItem::addOwnerUnsave(const VLImageIndexOwnership& owner) { owners_.push_back(owner); }

bool VLImageIndexItem::isOwner(const VLImageIndexOwnership& owner) const {
    return std::find(owners_.begin(), owners_.end(), owner) != owners_.end();
}

nlohmann::json VLImageIndexItem::toJson() const {
    // Made an array explicitly: a default value is null, and an entry without owners would then be
    // written in a form that `fromJson` refuses.
    nlohmann::json owners = nlohmann::json::array();
    for (const VLImageIndexOwnership& owner : owners_) owners.push_back(owner.toJson());
    return {{"imageId", imageId_}, {"imageName", imageName_}, {"owners", std::move(owners)}};
}

std::optional<VLImageIndexItem> VLImageIndexItem::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto imageId = value.find("imageId");
    const auto imageName = value.find("imageName");
    const auto owners = value.find("owners");
    // Each `end()` test precedes the type test, since the end iterator must not be dereferenced.
    if (imageId == value.end() || !imageId->is_string() || imageName == value.end() ||
        !imageName->is_string() || owners == value.end() || !owners->is_array()) {
        return std::nullopt;
    }
    VLImageIndexItem item(imageId->get<std::string>(), imageName->get<std::string>());
    for (const nlohmann::json& entry : *owners) {
        std::optional<VLImageIndexOwnership> owner = VLImageIndexOwnership::fromJson(entry);
        // One unreadable owner rejects the whole entry, so no shortened owner list is passed on.
        if (!owner) return std::nullopt;
        item.addOwnerUnsave(*owner);
    }
    return item;
}

}  // namespace Velnora
