#pragma once

// The property controller: forwards to the orchestrator (VelnoraCoreSyncApi), the host bridge, the
// property objects and the shared PropertyCompletionListenerManager. Its own logic is the download
// sequence with its listener calls, the download-status decision, the unload sequence, the category
// look-up's hops between queues and a map of property information built once.
//
// Threads: startDownload and getCategories return at once and work on the global user-initiated queue
// (getCategories answers on the main queue); every other operation runs on the caller's thread.
// downloadAndCache, and the loads inside a download, block their thread until the engine has the data.
// The controller keeps no record of downloads: two downloads of one property both run to their end, and
// none can be stopped.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/api/PropertyControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"

namespace Velnora {

class PropertyController : public PropertyControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<PropertyController> shared();
    // Tests only: the next `shared` makes a new instance (no information map, nothing selected) holding
    // the orchestrator's shared instance of then.
    static void resetSharedForTesting();

    ~PropertyController() override = default;

    // The orchestrator's propertyInfo.
    std::shared_ptr<PropertyInfo> getInfo(int64_t propertyId) const override;
    // Built from getAll on the first call (a later record of one id replaces an earlier one), then
    // answered unchanged for the life of the controller, also when the SDK has since learnt of other
    // properties; a first call while none is known leaves it empty for good.
    std::map<int64_t, std::shared_ptr<PropertyInfo>> getInfos() override;
    // The orchestrator's propertyInfos, in its order.
    std::vector<std::shared_ptr<PropertyInfo>> getAll() override;
    std::vector<int64_t> getAllIds() override;
    // The orchestrator's deserializePropertyDataSync; when it answers true, the property's view.
    void downloadAndCache(int64_t propertyId, PropertyDataCallback callback) override;
    // The bridge's getCachedPropertyIds.
    std::set<int64_t> getCachedIds() override;
    // The orchestrator's propertyData.
    std::shared_ptr<VLPropertyData> getCached(int64_t propertyId) override;
    // The size of getCachedIds (through this object's overridable operation).
    int64_t getNumCached() override;
    // The orchestrator's removePropertyData, then `completed(Delete, propertyId, removed, none)`, where
    // `removed` tells whether the store has no version of the property's data left.
    void delete_(int64_t propertyId, std::shared_ptr<PropertyActionCompleteListener> listener) override;
    void unload(int64_t propertyId, std::shared_ptr<PropertyActionCompleteListener> listener) override;
    // The download on a worker: the orchestrator's downloadPropertyData (its share done reaches
    // onProgress unchanged), then on that worker: the completion listeners, CoreApi::PropertyManager's
    // downloadAndCache (onFailureWithProperty when nothing loads), and, when the property has
    // information, CoreApi::BuildingManager's downloadAndCache for each of its buildings in order
    // (onSuccess or onFailureWithBuilding for each), then onSuccess(propertyId) when the property's own
    // data loaded. A null listener hears nothing; the download still runs.
    void startDownload(int64_t propertyId,
                       std::shared_ptr<PropertyDownloadListener> propertyDownloadListener) override;
    // Does nothing: a download, once started, runs to its end.
    virtual void stopDownload(int64_t propertyId);
    // Unknown without information; NotDownloaded for a stored version of 0 or less; UpdateAvailable when
    // it is below the information's dataMaxVersion; Downloaded otherwise.
    DownloadStatus getDownloadStatus(int64_t propertyId) override;
    void setSelected(int64_t propertyId) override;
    int64_t getSelected() override;
    // The orchestrator's getCMSSearchables, each as a searchable.
    std::vector<std::shared_ptr<ISearchable>> getSearchEntities(int64_t propertyId) override;
    // The orchestrator's getEntity.
    std::shared_ptr<VLSearchEntity> getEntity(int64_t propertyId, int64_t buildingId,
                                              int64_t entityId) override;
    // The orchestrator's findEntityByName.
    std::vector<std::shared_ptr<ISearchable>> findEntityByName(const std::string& name,
                                                               int64_t propertyId) override;
    // The orchestrator's propertyCategoryTree, read on a worker of the global user-initiated queue; its
    // categories (null without a tree) reach `callback` on the main queue.
    void getCategories(int64_t propertyId, CategoriesCallback callback) override;
    // The orchestrator's searchPOIs.
    void searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId,
                    SearchablesCallback completion) override;
    // The listener manager's addDelegate and removeDelegate.
    void addListener(std::shared_ptr<PropertyCompletionListener> listener) override;
    void removeListener(const std::shared_ptr<PropertyCompletionListener>& listener) override;

  protected:
    // Holds the orchestrator's shared instance.
    PropertyController();
    // Holds `positioningSyncApi` (never null), for a test's own orchestrator.
    explicit PropertyController(std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi);

    // getAll keyed by property id; a later record of one id replaces an earlier one.
    virtual std::map<int64_t, std::shared_ptr<PropertyInfo>> mapPropertyInfos();

  private:
    using PropertyInfoMap = std::map<int64_t, std::shared_ptr<PropertyInfo>>;

    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    PropertyCompletionListenerManager& propertyCompletionListenerManager;
    // -1 means none.
    std::atomic<int64_t> selectedPropertyId{-1};

    // Guards the member below it; never held while the orchestrator runs.
    VelnoraCpp::Mutex mutex_;
    std::optional<PropertyInfoMap> propertyInfoMap VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
