#pragma once

// The SDK's content readings of a map entity view: the venue content's record of the same entity and the
// name the content gives it. Computed on the caller's thread from the content manager's current data.

#include <memory>
#include <string>

#include "bridge/data/VLMapEntity.h"
#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

class VLMapEntityExtension {
  public:
    // The content record in the view's content slot when one is attached, else the content manager's
    // record of the entity at its level (a building for a property-level entity, a store for a
    // building-level one); null when the content has none.
    static std::shared_ptr<CMSEntityInfo> cmsEntityInfo(const VLMapEntity& self);
    // The content's short name of the entity when it is not empty, else its long name; "" without content.
    static std::string name(const VLMapEntity& self);
};

}  // namespace Velnora
