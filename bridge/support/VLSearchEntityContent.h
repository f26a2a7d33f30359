#pragma once

// The readings of a search entity that come from the venue content (its name, category, identifier,
// entity zones and zone labels). The content layer implements them for every search entity and installs
// them once; until then a search entity answers the empty text, its search entity's entity id as its
// identifier and empty lists. Implementations are called from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class VLSearchEntity;
class VLZoneLabel;

class VLSearchEntityContent {
  public:
    virtual ~VLSearchEntityContent() = default;

    virtual std::string entityName(const VLSearchEntity& entity) = 0;
    virtual std::string entityCategoryName(const VLSearchEntity& entity) = 0;
    virtual int64_t entityIdentifier(const VLSearchEntity& entity) = 0;
    // The map entities of the place, in order.
    virtual std::vector<std::shared_ptr<VLEntityZone>> entityZoneArray(const VLSearchEntity& entity) = 0;
    virtual std::vector<std::shared_ptr<VLZoneLabel>> zoneLabelArray(const VLSearchEntity& entity) = 0;

    // Installs `content` for the whole process (null uninstalls); see VLServiceSlot.
    static void install(std::shared_ptr<VLSearchEntityContent> content) {
        VLServiceSlot<VLSearchEntityContent>::install(std::move(content));
    }
    // The installed readings, or null.
    static std::shared_ptr<VLSearchEntityContent> installed() {
        return VLServiceSlot<VLSearchEntityContent>::installed();
    }
};

}  // namespace Velnora
