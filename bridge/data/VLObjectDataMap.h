#pragma once

// Stored map-data files handed down from the SDK's object store to the engine: data-type code to the
// file's decompressed payload. The SDK's store builds it; the database adapter copies it into the
// engine's map of byte arrays.
//
// Threads: `dataMap` and `setDataMap` read and replace the held dictionary atomically, so readers and a
// writer may run at once; the dictionary itself is never changed through this object.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "bridge/support/VLData.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLObjectDataMap : public PlatformObject {
  public:
    using DataMap = std::unordered_map<int32_t, VLData>;

    // A map holding `dataMap` itself (not a copy); null holds no dictionary.
    static std::shared_ptr<VLObjectDataMap> initWithDataMap(std::shared_ptr<const DataMap> dataMap);

    // The dictionary held now (may be null).
    std::shared_ptr<const DataMap> dataMap() const { return dataMap_.load(); }
    // Replaces the dictionary held.
    void setDataMap(std::shared_ptr<const DataMap> dataMap) { dataMap_.store(std::move(dataMap)); }
    // A copy of the dictionary held now (empty when none), which later changes never reach.
    DataMap getDataMap() const;

  private:
    VLObjectDataMap() = default;

    AtomicSharedPtr<const DataMap> dataMap_;
};

}  // namespace Velnora
