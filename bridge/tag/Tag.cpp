#include "bridge/tag/Tag.h"

#include <utility>

namespace Velnora {

Tag::Tag(std::string name, VelnoraCpp::MercatorZone zone) : zone(std::move(zone)), name(std::move(name)) {}

std::shared_ptr<std::vector<VelnoraCpp::MercatorZone>> Tag::getLocations() const {
    return std::make_shared<std::vector<VelnoraCpp::MercatorZone>>(1, zone);
}

void Tag::setMatchWord(const std::string&) {}

}  // namespace Velnora
