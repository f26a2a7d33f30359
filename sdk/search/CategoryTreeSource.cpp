/*
 * Looks up a property's category tree through one process-wide slot that holds an optional reader,
 * falling back to the content manager when the slot is null.
 */
#include "sdk/search/CategoryTreeSource.h"

#include <utility>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSManager.h"

namespace Velnora {

namespace {

struct Installed {
    VelnoraCpp::Mutex mutex;
    // Shared so that a read can run the reader outside the lock while another thread replaces it.
    std::shared_ptr<const CategoryTreeSource::Reader> reader VL_GUARDED_BY(mutex);
};

Installed& installed() {
    static Installed slot;
    return slot;
}

}  // namespace

std::shared_ptr<CMSCategoryTree> CategoryTreeSource::tree(int64_t propertyId) {
    std::shared_ptr<const Reader> reader;
    {
        Installed& slot = installed();
        VelnoraCpp::MutexLock hold(slot.mutex);
        reader = slot.reader;
    }
    // Runs with the lock released, so a reader may itself call `install` or `tree` without
    // deadlocking.
    if (reader) return (*reader)(propertyId);
    return CMSManager::shared()->getPropertyCategoryTree(propertyId);
}

void CategoryTreeSource::install(Reader reader) {
    // An empty function becomes a null pointer, the sign for the fallback; wrapped as it is, it
    // would pass the test in `tree` and throw when called.
    auto shared = reader ? std::make_shared<const Reader>(std::move(reader)) : nullptr;
    Installed& slot = installed();
    VelnoraCpp::MutexLock hold(slot.mutex);
    slot.reader = std::move(shared);
}

}  // namespace Velnora
