#pragma once

// A searchable item backed by the venue content: what the search shows of it (its picture, image ids,
// tool tip) and whether it is among the recently used items. An item without its own entity or floor
// answers -1 for them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformImage.h"
#include "sdk/search/ISearchable.h"

namespace Velnora {

class CMSSearchable : public ISearchable {
  public:
    ~CMSSearchable() override = default;

    int64_t entityId() const override { return -1; }
    int64_t floorId() const override { return -1; }
    // The item's picture; null when it has none.
    virtual std::shared_ptr<const PlatformImage> image() const = 0;
    virtual std::optional<std::string> imageBaseUrlString() const = 0;
    virtual std::optional<std::string> imageIdString() const = 0;
    virtual std::vector<std::string> categoryTagUids() const = 0;
    virtual std::string toolTipName() const = 0;
    // Whether the item is among the recently used ones (the search recents when `forSearch` is true).
    virtual bool inRecents(bool forSearch) const = 0;

  protected:
    CMSSearchable() = default;
};

}  // namespace Velnora
