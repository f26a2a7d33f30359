#pragma once

// The way from the network client into the map-data store: the synchronisation stores each property's
// entry of the property list (its JSON text) as that property's information record. The store's owner
// implements this interface and installs it at start-up; while none is installed the entries are not
// stored.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class VLNetworkMapDataStore {
  public:
    virtual ~VLNetworkMapDataStore() = default;

    // Stores the JSON text of each property's list entry, keyed by property identifier, as the property's
    // information record; returns once saved. Called on the synchronising thread.
    virtual void insertOrUpdateProperty(const std::map<int64_t, std::string>& infos) = 0;

    // Installs `store` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<VLNetworkMapDataStore> store) {
        VLServiceSlot<VLNetworkMapDataStore>::install(std::move(store));
    }
    // The installed store, or null.
    static std::shared_ptr<VLNetworkMapDataStore> installed() {
        return VLServiceSlot<VLNetworkMapDataStore>::installed();
    }
};

}  // namespace Velnora
