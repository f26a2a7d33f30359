/*
 * Keeps the delegates, the categories by id and the root ids behind one mutex, and hands out
 * copies, so a caller's list or map stays unchanged while other threads write. Both ways of
 * changing the roots store them under the lock, release it and then go through `notify`, which
 * logs and calls the delegates. The category objects themselves are shared, not copied.
 */
#include "sdk/content/CMSCategories.h"

#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

std::shared_ptr<CMSCategories> CMSCategories::shared() {
    static const std::shared_ptr<CMSCategories> instance(new CMSCategories());
    return instance;
}

std::vector<std::shared_ptr<CategoriesDelegate>> CMSCategories::delegates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delegates_;
}

void CMSCategories::setDelegates(std::vector<std::shared_ptr<CategoriesDelegate>> delegates) {
    // Nulls are dropped here, as in `addDelegate`, because `notify` calls through each pointer
    // without a check.
    std::erase(delegates, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    delegates_ = std::move(delegates);
}

void CMSCategories::addDelegate(std::shared_ptr<CategoriesDelegate> delegate) {
    if (!delegate) return;
    std::lock_guard<std::mutex> lock(mutex_);
    delegates_.push_back(std::move(delegate));
}

void CMSCategories::addCategory(std::shared_ptr<CMSCategory> cmsCategory) {
    if (!cmsCategory) return;
    VLPrint::p(VLPrint::Level::debug, __FILE__, "addCategory(cmsCategory:)", __LINE__, "Added category  %s",
               cmsCategory->categoryUid().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string id = cmsCategory->categoryUid();
    categoryMap_.insert_or_assign(id, std::move(cmsCategory));
}

std::shared_ptr<CMSCategory> CMSCategories::getCategory(const std::string& guid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = categoryMap_.find(guid);
    return found == categoryMap_.end() ? nullptr : found->second;
}

std::unordered_map<std::string, std::shared_ptr<CMSCategory>> CMSCategories::categoryMap() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return categoryMap_;
}

void CMSCategories::setCategoryMap(
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categoryMap) {
    // Without null entries, a null from `getCategory` can only mean that the id is unknown.
    std::erase_if(categoryMap, [](const auto& entry) { return entry.second == nullptr; });
    std::lock_guard<std::mutex> lock(mutex_);
    categoryMap_ = std::move(categoryMap);
}

std::vector<std::string> CMSCategories::getRoots() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return roots_;
}

void CMSCategories::setRoots(std::vector<std::string> roots) {
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roots_ = std::move(roots);
        // Counted under the lock, so the logged number belongs to this change even if another
        // thread sets the roots before `notify` runs.
        count = roots_.size();
    }
    notify(count);
}

void CMSCategories::appendRoot(std::string root) {
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roots_.push_back(std::move(root));
        count = roots_.size();
    }
    // Called after the block has released the mutex: `notify` locks it again, and a std::mutex
    // locked twice by one thread is undefined behaviour.
    notify(count);
}

void CMSCategories::notify(size_t rootCount) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "roots", __LINE__, "Added category roots %zu", rootCount);
    std::vector<std::shared_ptr<CategoriesDelegate>> delegates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The loop runs over a copy, so a delegate may add or replace delegates during its
        // refresh. One added then is first called at the next root change; one removed then still
        // gets this call.
        delegates = delegates_;
    }
    for (const auto& delegate : delegates) delegate->refreshCategories();
}

void CMSCategories::getEntityCategoryId() { notImplemented("getEntityCategoryId()"); }

void CMSCategories::isCategoryInSubTree() { notImplemented("isCategoryInSubTree()"); }

void CMSCategories::getCategoryMap() { notImplemented("getCategoryMap()"); }

std::shared_ptr<VLCategory> CMSCategories::getCategoryWithId(const std::string& id) {
    notImplemented("getCategoryWithId(_:)");
    // A new object at each call, neither looked up in `categoryMap_` nor stored there.
    return std::make_shared<VLCategory>(id);
}

void CMSCategories::notImplemented(const char* operation) const {
    // A warning, not an error line: under the error-abort setting an error line would end the process.
    VLPrint::p(VLPrint::Level::warning, __FILE__, operation, __LINE__, "%s is not implemented", operation);
}

}  // namespace Velnora
