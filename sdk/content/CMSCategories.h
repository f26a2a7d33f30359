#pragma once

// The process-wide registry of content categories that the host application fills: categories by id, the
// ids of the roots, and the delegates asked to refresh each time the roots are set or grown. Nothing in
// the SDK writes to it. Every operation may be called from any thread; the delegates run on the thread
// that changed the roots, before that call returns, and may call back into the registry. Its log lines
// report success, so they are debug lines (an error line can end the process under the error-abort
// setting).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/CategoriesDelegate.h"
#include "sdk/content/category/VLCategory.h"

namespace Velnora {

class CMSCategories : public PlatformObject {
  public:
    // The one registry, created on first use (thread-safe).
    static std::shared_ptr<CMSCategories> shared();

    // The registry belongs to no property: always -1 and "".
    int64_t propertyId() const { return -1; }
    const std::string& categoryId() const { return categoryId_; }

    // The delegates, in the order added; setting them calls none.
    std::vector<std::shared_ptr<CategoriesDelegate>> delegates() const;
    void setDelegates(std::vector<std::shared_ptr<CategoriesDelegate>> delegates);
    // Appends `delegate` (held strongly; one added twice is called twice).
    void addDelegate(std::shared_ptr<CategoriesDelegate> delegate);
    // Keeps `cmsCategory` under its id, replacing any category of that id, with a log line; no delegate
    // is called.
    void addCategory(std::shared_ptr<CMSCategory> cmsCategory);
    // The category of id `guid`, or null.
    std::shared_ptr<CMSCategory> getCategory(const std::string& guid) const;
    // Every category by id; setting the map calls no delegate.
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categoryMap() const;
    void setCategoryMap(std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categoryMap);

    // The root ids.
    std::vector<std::string> getRoots() const;
    // Sets the root ids, or appends one, then logs their count and asks every delegate, in the order
    // added, to refresh: also when nothing changed.
    void setRoots(std::vector<std::string> roots);
    void appendRoot(std::string root);

    // Operations without a designed behaviour. Each logs a warning naming itself and does nothing;
    // `getCategoryWithId` gives a category object made from `id` alone.
    void getEntityCategoryId();
    void isCategoryInSubTree();
    void getCategoryMap();
    std::shared_ptr<VLCategory> getCategoryWithId(const std::string& id);

  private:
    CMSCategories() = default;
    // Logs the number of roots and calls the delegates, outside the lock.
    void notify(size_t rootCount);
    // The placeholders' common line: "<operation> is not implemented", at warning level; never stops the
    // program.
    void notImplemented(const char* operation) const;

    const std::string categoryId_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<CategoriesDelegate>> delegates_;
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categoryMap_;
    std::vector<std::string> roots_;
};

}  // namespace Velnora
