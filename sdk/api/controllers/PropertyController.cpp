/*
 * Answers the host's questions about properties, mostly straight from the orchestrator, and runs
 * downloads and category look-ups on a worker queue. A download first has the orchestrator fetch
 * the files, then loads the property and its buildings on the worker, telling the listener about
 * each step. The outcome of a deletion and the download status are worked out from the stored
 * version at the time of asking, not from a record kept here. The controller's own changing state
 * is the selected id, an atomic, and the information map, which a mutex guards.
 */
#include "sdk/api/controllers/PropertyController.h"

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/DispatchQueue.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/utility/VLSharedInstance.h"

// The download's work item holds the orchestrator and the listener, not the controller: everything it
// reaches after the file download goes through CoreApi's accessors, as the host's own calls would.

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedPropertyController final : public PropertyController {};

// Stands in for a null download listener, so that the sequence runs the same without one.
class SilentDownloadListener final : public PropertyDownloadListener {
  public:
    void onSuccess(int64_t) override {}
    void onSuccess(int64_t, int64_t) override {}
    void onFailureWithProperty(int64_t) override {}
    void onFailureWithBuilding(int64_t, int64_t) override {}
    void onProgress(int64_t, float) override {}
};

// What runs on the download's worker once the orchestrator's download has ended, whatever its outcome.
void loadDownloadedProperty(VelnoraCoreSyncApi& api, int64_t propertyId, PropertyDownloadListener& listener) {
    // Comes before any loading, so this notice goes out even when the loads below fail.
    api.onPropertyCompletion(propertyId);

    bool propertyLoaded = false;
    // The lambda writes to a local by reference, which relies on downloadAndCache calling back
    // before it returns, as PropertyController's does. A callback kept for later would write to a
    // variable that is gone.
    CoreApi::PropertyManager()->downloadAndCache(propertyId, [&](std::shared_ptr<VLPropertyData> data) {
        propertyLoaded = data != nullptr;
        if (!propertyLoaded) listener.onFailureWithProperty(propertyId);
    });

    const std::shared_ptr<PropertyInfo> info = api.propertyInfo(propertyId);
    if (!info) return;
    const std::shared_ptr<BuildingControllerInterface> buildings = CoreApi::BuildingManager();
    // A failed property load does not stop this loop, so for property 7 with building 70 a
    // listener can hear onFailureWithProperty(7) and then onSuccess(7, 70).
    for (const std::shared_ptr<BuildingInfo>& building : info->getBuildingInfos()) {
        if (!building) continue;
        const int64_t buildingId = building->getBuildingId();
        buildings->downloadAndCache(buildingId, [&](std::shared_ptr<VLBuildingData> data) {
            if (data) {
                listener.onSuccess(propertyId, buildingId);
            } else {
                listener.onFailureWithBuilding(propertyId, buildingId);
            }
        });
    }
    // A property whose own data did not load has not been downloaded, whatever its buildings did.
    if (propertyLoaded) listener.onSuccess(propertyId);
}

void reportAction(const std::shared_ptr<PropertyActionCompleteListener>& listener, PropertyAction action,
                  int64_t propertyId, bool done) {
    if (listener) listener->completed(action, propertyId, done, std::nullopt);
}

}  // namespace

PropertyController::PropertyController() : PropertyController(VelnoraCoreSyncApi::shared()) {}

// The default constructor delegates here too, so a controller given its own orchestrator still
// registers completion listeners with the process-wide manager.
PropertyController::PropertyController(std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi)
    : positioningSyncApi(std::move(positioningSyncApi)),
      propertyCompletionListenerManager(PropertyCompletionListenerManager::shared()) {}

std::shared_ptr<PropertyController> PropertyController::shared() {
    return VLSharedInstance<SharedPropertyController>::get();
}

void PropertyController::resetSharedForTesting() { VLSharedInstance<SharedPropertyController>::reset(); }

std::shared_ptr<PropertyInfo> PropertyController::getInfo(int64_t propertyId) const {
    return positioningSyncApi->propertyInfo(propertyId);
}

std::map<int64_t, std::shared_ptr<PropertyInfo>> PropertyController::getInfos() {
    {
        // The inner block releases the lock before the map is built, because mapPropertyInfos is
        // overridable and calls the orchestrator. Holding the mutex across that call could
        // deadlock if it led back into getInfos.
        VelnoraCpp::MutexLock lock(mutex_);
        if (propertyInfoMap) return *propertyInfoMap;
    }
    PropertyInfoMap built = mapPropertyInfos();
    VelnoraCpp::MutexLock lock(mutex_);
    // A concurrent first call may have built it meanwhile; the first one stored is kept.
    if (!propertyInfoMap) propertyInfoMap = std::move(built);
    // The returned copy is made before the lock's destructor runs, so it is still read under the
    // mutex. The caller owns the map, but the PropertyInfo objects in it are shared.
    return *propertyInfoMap;
}

std::map<int64_t, std::shared_ptr<PropertyInfo>> PropertyController::mapPropertyInfos() {
    PropertyInfoMap map;
    for (std::shared_ptr<PropertyInfo>& info : getAll()) {
        // Moving is fine because getAll returns its vector by value. std::move is only a cast, so
        // the pointer is emptied inside the assignment, after the key has been read from it.
        if (info) map[info->getPropertyId()] = std::move(info);
    }
    return map;
}

std::vector<std::shared_ptr<PropertyInfo>> PropertyController::getAll() {
    return positioningSyncApi->propertyInfos();
}

std::vector<int64_t> PropertyController::getAllIds() {
    std::vector<int64_t> ids;
    // Asks anew on each call, so it can return ids that the map kept by getInfos lacks, and an id
    // listed twice appears twice.
    for (const std::shared_ptr<PropertyInfo>& info : getAll()) {
        if (info) ids.push_back(info->getPropertyId());
    }
    return ids;
}

void PropertyController::downloadAndCache(int64_t propertyId, PropertyDataCallback callback) {
    std::shared_ptr<VLPropertyData> view;
    // The view is made only after the data has loaded; on failure the callback still runs, with
    // null. Without a callback the load takes place all the same.
    if (positioningSyncApi->deserializePropertyDataSync(propertyId))
        view = VLPropertyData::initWithPropertyId(propertyId);
    if (callback) callback(std::move(view));
}

std::set<int64_t> PropertyController::getCachedIds() {
    std::set<int64_t> ids;
    // The bridge's 32-bit ids are widened to the interface's 64 bits, and the set drops repeats,
    // so getNumCached counts distinct ids.
    for (const int32_t id : VLVelnoraLib::sharedInstance()->getCachedPropertyIds()) ids.insert(id);
    return ids;
}

std::shared_ptr<VLPropertyData> PropertyController::getCached(int64_t propertyId) {
    return positioningSyncApi->propertyData(propertyId);
}

int64_t PropertyController::getNumCached() { return static_cast<int64_t>(getCachedIds().size()); }

void PropertyController::delete_(int64_t propertyId,
                                 std::shared_ptr<PropertyActionCompleteListener> listener) {
    positioningSyncApi->removePropertyData(propertyId);
    // The store reports no outcome. It sets the stored version to -1 in the same transaction that drops
    // the files, so a version still recorded means the removal did not happen.
    const bool removed = positioningSyncApi->propertyVersionInternal(propertyId) <= 0;
    // Deleting a property that was never stored also reports true: a version of 0 or -1 counts as
    // removed, while 3 means the data is still there.
    reportAction(listener, PropertyAction::Delete, propertyId, removed);
}

void PropertyController::unload(int64_t propertyId,
                                std::shared_ptr<PropertyActionCompleteListener> listener) {
    // The information is needed to find the buildings. Without it nothing is unloaded, not even
    // the property's own data, and the listener hears false.
    const std::shared_ptr<PropertyInfo> info = positioningSyncApi->propertyInfo(propertyId);
    if (!info) {
        reportAction(listener, PropertyAction::Unload, propertyId, false);
        return;
    }
    for (const std::shared_ptr<BuildingInfo>& building : info->getBuildingInfos()) {
        if (building) positioningSyncApi->unloadBuildingData(building->getBuildingId());
    }
    positioningSyncApi->unloadPropertyData(propertyId);
    // True means that the information was found and the unload calls were made; their effect is
    // not checked.
    reportAction(listener, PropertyAction::Unload, propertyId, true);
}

void PropertyController::startDownload(int64_t propertyId,
                                       std::shared_ptr<PropertyDownloadListener> propertyDownloadListener) {
    std::shared_ptr<PropertyDownloadListener> listener = propertyDownloadListener
                                                             ? std::move(propertyDownloadListener)
                                                             : std::make_shared<SilentDownloadListener>();
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([api = positioningSyncApi, propertyId, listener = std::move(listener)] {
            // The callbacks hold their own copies of the shared pointers, so the listener and the
            // orchestrator live until the last callback is released. The listener needs no null
            // check here, since the silent one replaced a null above.
            api->downloadPropertyData(
                propertyId, [propertyId, listener](float share) { listener->onProgress(propertyId, share); },
                [api, propertyId, listener] { loadDownloadedProperty(*api, propertyId, *listener); });
        });
}

void PropertyController::stopDownload(int64_t) {}

DownloadStatus PropertyController::getDownloadStatus(int64_t propertyId) {
    const std::shared_ptr<PropertyInfo> info = positioningSyncApi->propertyInfo(propertyId);
    // Checked before the version, so a property with stored data but no information is Unknown,
    // not Downloaded.
    if (!info) return DownloadStatus::Unknown;
    const int64_t stored = positioningSyncApi->propertyVersionInternal(propertyId);
    if (stored <= 0) return DownloadStatus::NotDownloaded;
    // With a dataMaxVersion of 5, a stored 3 gives UpdateAvailable, while 5 or 6 gives Downloaded.
    return stored < info->dataMaxVersion() ? DownloadStatus::UpdateAvailable : DownloadStatus::Downloaded;
}

// The id is stored unchecked, so it need not belong to a known property.
void PropertyController::setSelected(int64_t propertyId) { selectedPropertyId.store(propertyId); }

int64_t PropertyController::getSelected() { return selectedPropertyId.load(); }

std::vector<std::shared_ptr<ISearchable>> PropertyController::getSearchEntities(int64_t propertyId) {
    const std::vector<std::shared_ptr<CMSSearchable>> searchables =
        positioningSyncApi->getCMSSearchables(propertyId);
    // The iterators do not convert to ISearchable pointers, so the braces pick the range
    // constructor, which converts each element; the objects stay shared with the source list.
    return {searchables.begin(), searchables.end()};
}

std::shared_ptr<VLSearchEntity> PropertyController::getEntity(int64_t propertyId, int64_t buildingId,
                                                              int64_t entityId) {
    return positioningSyncApi->getEntity(propertyId, buildingId, entityId);
}

std::vector<std::shared_ptr<ISearchable>> PropertyController::findEntityByName(const std::string& name,
                                                                               int64_t propertyId) {
    return positioningSyncApi->findEntityByName(name, propertyId);
}

void PropertyController::getCategories(int64_t propertyId, CategoriesCallback callback) {
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([api = positioningSyncApi, propertyId, callback = std::move(callback)] {
            const std::shared_ptr<CMSCategoryTree> tree = api->propertyCategoryTree(propertyId);
            std::shared_ptr<PoiCategoriesResult> result = tree ? tree->poiCategoriesResult() : nullptr;
            // The enclosing lambda is not mutable, so its callback is const and has to be copied
            // here. A missing tree still leads to a call, with null, so the host gets an answer
            // either way.
            DispatchQueue::main().async([callback, result = std::move(result)] {
                if (callback) callback(result);
            });
        });
}

void PropertyController::searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId,
                                    SearchablesCallback completion) {
    positioningSyncApi->searchPOIs(std::move(filter), propertyId, std::move(completion));
}

void PropertyController::addListener(std::shared_ptr<PropertyCompletionListener> listener) {
    propertyCompletionListenerManager.addDelegate(std::move(listener));
}

void PropertyController::removeListener(const std::shared_ptr<PropertyCompletionListener>& listener) {
    propertyCompletionListenerManager.removeDelegate(listener);
}

}  // namespace Velnora
