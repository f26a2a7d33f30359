#pragma once

// The map-data store as the network client's property-list synchronisation reaches it: each property's
// entry of the list (its JSON text) becomes that property's information record in the shared
// VLCoreDataController. The set-up installs it (VLNetworkMapDataStore::install) once the store is open.
//
// Threads: runs on the synchronising thread and blocks while the store saves; the object holds no state.

#include <cstdint>
#include <map>
#include <string>

#include "sdk/network/VLNetworkMapDataStore.h"

namespace Velnora {

class VLCoreDataMapDataStore final : public VLNetworkMapDataStore {
  public:
    // Stores each entry's JSON text as the property's information record, saving before it returns.
    void insertOrUpdateProperty(const std::map<int64_t, std::string>& infos) override;
};

}  // namespace Velnora
