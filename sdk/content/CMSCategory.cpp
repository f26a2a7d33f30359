#include "sdk/content/CMSCategory.h"

namespace Velnora {

void CMSCategory::setRootImageId(std::optional<std::string> value) {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    if (!imageId_) imageId_ = value;
    rootImageId_ = std::move(value);
}

}  // namespace Velnora
