#pragma once

// The SDK's side of the bridge's search-entity content seam: a search entity's name, identifier, zone and
// zone label as VLSearchEntityExtension reads them from the venue content (the category name is "" without a
// content record). Installed once when the SDK starts (`install`); any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/support/VLSearchEntityContent.h"

namespace Velnora {

class BridgeSearchEntityContent final : public VLSearchEntityContent {
  public:
    std::string entityName(const VLSearchEntity& entity) override;
    std::string entityCategoryName(const VLSearchEntity& entity) override;
    int64_t entityIdentifier(const VLSearchEntity& entity) override;
    // The entity's one zone.
    std::vector<std::shared_ptr<VLEntityZone>> entityZoneArray(const VLSearchEntity& entity) override;
    // The entity's one zone label.
    std::vector<std::shared_ptr<VLZoneLabel>> zoneLabelArray(const VLSearchEntity& entity) override;

    // Installs one instance as the bridge's search-entity content (idempotent).
    static void install();
};

}  // namespace Velnora
