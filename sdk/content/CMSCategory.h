#pragma once

// One category of the venue's content (shops, food, a service), known by its unique id. Immutable; any
// thread.

#include <string>

#include "platform/PlatformObject.h"

namespace Velnora {

class CMSCategory : public PlatformObject {
  public:
    explicit CMSCategory(std::string categoryUid) : categoryUid_(std::move(categoryUid)) {}
    ~CMSCategory() override = default;

    const std::string& categoryUid() const { return categoryUid_; }

  private:
    const std::string categoryUid_;
};

}  // namespace Velnora
