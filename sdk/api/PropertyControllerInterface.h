#pragma once

// The host's door to properties (venues): their information, the state of their map data, its download,
// removal and unloading, entity look-ups and searches within a property, its point-of-interest
// categories, a selected property and the property-completion listeners. Implementations are called
// from any thread.
//
// Three words have fixed meanings here. Loaded ("cached" in the operation names): the engine holds the
// property's parsed map data in memory. Stored ("downloaded" in the status names): the map-data store
// holds the property's files with a version. Unloaded: the parsed data of the property and of its
// buildings is dropped from the engine's memory while the stored files stay. The three are independent.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/data/VLPropertyData.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/api/controllers/DownloadStatus.h"
#include "sdk/api/controllers/PropertyDownloadListener.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"
#include "sdk/content/category/PoiCategoriesResult.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/ISearchable.h"
#include "sdk/search/PoiFilter.h"
#include "sdk/store/PropertyActionCompleteListener.h"

namespace Velnora {

class PropertyControllerInterface {
  public:
    // Called with the loaded property's view, or null when it could not be loaded.
    using PropertyDataCallback = std::function<void(std::shared_ptr<VLPropertyData>)>;
    // Called with the property's categories, or null when it has none.
    using CategoriesCallback = std::function<void(std::shared_ptr<PoiCategoriesResult>)>;
    // Called with the points of interest a filter kept.
    using SearchablesCallback = std::function<void(std::vector<std::shared_ptr<ISearchable>>)>;

    virtual ~PropertyControllerInterface() = default;

    // The property's object, or null when the SDK has no information on the property.
    virtual std::shared_ptr<PropertyInfo> getInfo(int64_t propertyId) const = 0;
    // Every known property's object by id, built on the first call and answered unchanged afterwards.
    virtual std::map<int64_t, std::shared_ptr<PropertyInfo>> getInfos() = 0;
    // Every known property's object, in the engine's order.
    virtual std::vector<std::shared_ptr<PropertyInfo>> getAll() = 0;
    // getAll's ids, in the same order.
    virtual std::vector<int64_t> getAllIds() = 0;
    // Loads the property's map data into the engine (from the store, else by downloading it), blocking
    // the caller until done; `callback` runs once, before the call returns. Never on the main thread.
    virtual void downloadAndCache(int64_t propertyId, PropertyDataCallback callback) = 0;
    // The ids of the loaded properties; empty when the engine has none.
    virtual std::set<int64_t> getCachedIds() = 0;
    // A view of the loaded property; null when it is not loaded.
    virtual std::shared_ptr<VLPropertyData> getCached(int64_t propertyId) = 0;
    // The number of loaded properties.
    virtual int64_t getNumCached() = 0;
    // Removes the property's stored map data (what is loaded stays loaded), then tells `listener`.
    virtual void delete_(int64_t propertyId, std::shared_ptr<PropertyActionCompleteListener> listener) = 0;
    // Unloads each of the property's buildings, then the property, then tells `listener`; a property
    // without information is reported as not done.
    virtual void unload(int64_t propertyId, std::shared_ptr<PropertyActionCompleteListener> listener) = 0;
    // Returns at once; a worker downloads the property's data, loads the property and each of its
    // buildings and reports each step to `listener` (see PropertyDownloadListener).
    virtual void startDownload(int64_t propertyId,
                               std::shared_ptr<PropertyDownloadListener> propertyDownloadListener) = 0;
    // The stored version against the newest announced one.
    virtual DownloadStatus getDownloadStatus(int64_t propertyId) = 0;
    // The host's selected property, stored unchecked; -1 until set.
    virtual void setSelected(int64_t propertyId) = 0;
    virtual int64_t getSelected() = 0;
    // The searchable entities of the loaded property and its loaded buildings, sorted by name.
    virtual std::vector<std::shared_ptr<ISearchable>> getSearchEntities(int64_t propertyId) = 0;
    // One entity of a loaded building (or of the property level); null when neither has it.
    virtual std::shared_ptr<VLSearchEntity> getEntity(int64_t propertyId, int64_t buildingId,
                                                      int64_t entityId) = 0;
    // The offline text search over the property's searchable entities.
    virtual std::vector<std::shared_ptr<ISearchable>> findEntityByName(const std::string& name,
                                                                       int64_t propertyId) = 0;
    // Returns at once; `callback` runs later, on the main thread.
    virtual void getCategories(int64_t propertyId, CategoriesCallback callback) = 0;
    // Returns at once; `completion` runs later, on the main thread.
    virtual void searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId,
                            SearchablesCallback completion) = 0;
    // Registers, or removes, a listener told when a property's download has finished.
    virtual void addListener(std::shared_ptr<PropertyCompletionListener> listener) = 0;
    virtual void removeListener(const std::shared_ptr<PropertyCompletionListener>& listener) = 0;

  protected:
    PropertyControllerInterface() = default;
};

}  // namespace Velnora
