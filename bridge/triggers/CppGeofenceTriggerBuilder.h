#pragma once

// The host's description of one geofence: the property it belongs to, the host's own geofence id
// (reported back when the geofence fires) and one location criterion. The bridge's geofence calls hand
// it to the geofence converter, which builds the engine's trigger from it; the object itself builds
// nothing. The criterion is stored as given (not copied) and read and replaced atomically; the ids are
// fixed at creation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/triggers/ICppLocationCriteria.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class CppGeofenceTriggerBuilder : public PlatformObject {
  public:
    CppGeofenceTriggerBuilder(int64_t propertyId, std::string geofenceId)
        : vPropertyId_(propertyId), vGeofenceId_(std::move(geofenceId)) {}
    ~CppGeofenceTriggerBuilder() override = default;

    // A new description; no criterion yet.
    static std::shared_ptr<CppGeofenceTriggerBuilder> initWithPropertyId_geofenceId(int64_t propertyId,
                                                                                    std::string geofenceId);

    // Stores the criterion itself (null clears it).
    void setLocationCriteria(std::shared_ptr<ICppLocationCriteria> criteria) {
        vCppLocationCriteria_.store(std::move(criteria));
    }
    // The criterion, or null when none was set.
    std::shared_ptr<ICppLocationCriteria> getLocationCriteria() const { return vCppLocationCriteria_.load(); }

    // The property id as an engine identifier, or nothing when it lies outside the signed 32-bit range.
    std::optional<int32_t> getPropertyId() const;
    const std::string& getGeofenceId() const { return vGeofenceId_; }

  private:
    const int64_t vPropertyId_;
    const std::string vGeofenceId_;
    AtomicSharedPtr<ICppLocationCriteria> vCppLocationCriteria_;
};

}  // namespace Velnora
