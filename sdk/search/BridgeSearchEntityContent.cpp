/*
 * Answers the bridge's questions about a search entity by passing them to static functions of
 * VLSearchEntityExtension, with no state of its own.
 */
#include "sdk/search/BridgeSearchEntityContent.h"

#include "sdk/search/VLSearchEntityExtension.h"

namespace Velnora {

std::string BridgeSearchEntityContent::entityName(const VLSearchEntity& entity) {
    return VLSearchEntityExtension::entityName(entity);
}

std::string BridgeSearchEntityContent::entityCategoryName(const VLSearchEntity& entity) {
    return VLSearchEntityExtension::categoryName(entity);
}

int64_t BridgeSearchEntityContent::entityIdentifier(const VLSearchEntity& entity) {
    return VLSearchEntityExtension::entityIdentifier(entity);
}

std::vector<std::shared_ptr<VLEntityZone>> BridgeSearchEntityContent::entityZoneArray(
    const VLSearchEntity& entity) {
    // The braces build a one-element vector, so a null zone would reach the caller as a null
    // element, not as an empty vector.
    return {VLSearchEntityExtension::entityZone(entity)};
}

std::vector<std::shared_ptr<VLZoneLabel>> BridgeSearchEntityContent::zoneLabelArray(
    const VLSearchEntity& entity) {
    return {VLSearchEntityExtension::zoneLabel(entity)};
}

void BridgeSearchEntityContent::install() {
    // Built once even when threads race here, so a repeated call installs the same object again.
    static const auto instance = std::make_shared<BridgeSearchEntityContent>();
    VLSearchEntityContent::install(instance);
}

}  // namespace Velnora
