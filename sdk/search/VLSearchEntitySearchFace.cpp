/*
 * Answers the search's questions by passing the wrapped entity to the static readers of
 * VLSearchEntityExtension, so an answer can go from its empty form to a real one between two
 * calls, once the content record is found.
 */
#include "sdk/search/VLSearchEntitySearchFace.h"

#include "sdk/search/VLSearchEntityExtension.h"

namespace Velnora {

int64_t VLSearchEntitySearchFace::entityId() const {
    return VLSearchEntityExtension::entityIdentifier(*entity_);
}

std::string VLSearchEntitySearchFace::displayName() const {
    return VLSearchEntityExtension::entityName(*entity_);
}

std::string VLSearchEntitySearchFace::categoryName() const {
    return VLSearchEntityExtension::categoryName(*entity_);
}

std::string VLSearchEntitySearchFace::categoryUid() const {
    return VLSearchEntityExtension::categoryUID(*entity_);
}

std::vector<std::string> VLSearchEntitySearchFace::subcategoryUids() const {
    return VLSearchEntityExtension::subcategoryUids(*entity_);
}

std::vector<std::string> VLSearchEntitySearchFace::categoryTags() const {
    return VLSearchEntityExtension::subcategoryNames(*entity_);
}

// Looked up by the entity's building id, not read from its own record, so it can be filled while
// displayName is "".
std::string VLSearchEntitySearchFace::buildingName() const {
    return VLSearchEntityExtension::buildingName(*entity_);
}

std::string VLSearchEntitySearchFace::iconUrl() const {
    // No separator is added, so the base must already end as the address needs; without a record
    // both parts are "" and so is the result.
    return VLSearchEntityExtension::logoImageBaseUrl(*entity_) +
           VLSearchEntityExtension::logoImageUid(*entity_);
}

std::vector<std::shared_ptr<VLMercatorZone>> VLSearchEntitySearchFace::locations() const {
    auto location = entity_->entityLocation();
    // Without this check the list would hold one null pointer instead of being empty.
    if (!location) return {};
    return {std::move(location)};
}

std::vector<std::shared_ptr<VLEntityZone>> VLSearchEntitySearchFace::entityZones() const {
    return {VLSearchEntityExtension::entityZone(*entity_)};
}

std::vector<std::string> VLSearchEntitySearchFace::keywords() const {
    // Never empty: the nickname comes first, so an entity without a record gives one "".
    return VLSearchEntityExtension::keywords(*entity_);
}

bool VLSearchEntitySearchFace::isBuilding() const {
    // Building id 0 or -1 gives false.
    return mapDataType() == VLDataType::property && buildingId() > 0;
}

std::optional<std::string> VLSearchEntitySearchFace::imageBaseUrlString() const {
    // Holds "" rather than nullopt when there is no address, so callers must test the text too.
    return VLSearchEntityExtension::logoImageBaseUrl(*entity_);
}

std::optional<std::string> VLSearchEntitySearchFace::imageIdString() const {
    return VLSearchEntityExtension::logoImageUid(*entity_);
}

bool VLSearchEntitySearchFace::inRecents(bool forSearch) const {
    return VLSearchEntityExtension::inRecents(*entity_, forSearch);
}

}  // namespace Velnora
