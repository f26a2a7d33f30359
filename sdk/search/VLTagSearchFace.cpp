#include "sdk/search/VLTagSearchFace.h"

#include "sdk/search/VLTagExtension.h"
#include "sdk/utility/AppBundle.h"

namespace Velnora {

std::vector<std::shared_ptr<VLMercatorZone>> VLTagSearchFace::locationsOf(const VLTag& tag) {
    // With a position the tag's own list is this one; without, the tag's holds a zero-filled point.
    return tag.position() ? tag.locations() : std::vector<std::shared_ptr<VLMercatorZone>>();
}

std::string VLTagSearchFace::categoryName() const {
    return VLTagExtension::buildingName(*tag_) + " | " + VLTagExtension::floorName(*tag_);
}

std::string VLTagSearchFace::buildingName() const { return VLTagExtension::buildingName(*tag_); }

std::shared_ptr<const PlatformImage> VLTagSearchFace::image() const {
    const auto bundle = AppBundle::shared().bundle();
    return bundle ? bundle->imageNamed("GeneralTag") : nullptr;
}

}  // namespace Velnora
