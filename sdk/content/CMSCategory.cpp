/*
 * Setters that change several fields under one hold of the lock, so no other write falls in
 * between.
 */
#include "sdk/content/CMSCategory.h"

namespace Velnora {

void CMSCategory::setRootImageId(std::optional<std::string> value) {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    // With no image yet, root "a" and then "b" leave `imageId_` at "a".
    if (!imageId_) imageId_ = value;
    rootImageId_ = std::move(value);
}

void CMSCategory::setParentCategory(const std::shared_ptr<CMSCategory>& parent,
                                    std::optional<std::string> rootImageId) {
    VelnoraCpp::MutexLock hold(fieldsMutex_);
    parentCategory_ = parent;
    if (!imageId_) imageId_ = rootImageId;
    rootImageId_ = std::move(rootImageId);
}

}  // namespace Velnora
