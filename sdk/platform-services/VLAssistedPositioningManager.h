#pragma once

// The engine's pending questions to the user, as the host learns of them: a zone change (in practice a
// floor change) to confirm, and a list of nearby entities to pick the user's position from. Each request
// is kept here and announced as a core notification: "zoneChange" (type 11, with the previous and new
// zone and the request time) and "selectNearbyEntityRequest" (type 10, with the entity ids); publishing
// an answer list announces "nearbyEntities" (type 9, no user information).
//
// Every assignment of an observed flag or of the answer list posts, also when the value is the same. The
// manager decides nothing about an answer: whether a request expired is the answerer's call, passed on.
//
// Threads: any thread (requests come on the engine's callback thread, reads on the host's); the fields
// are guarded by a mutex that is never held while posting. A notification is delivered later, so an
// observer may read a later state than the one that posted it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "bridge/data/VLZone.h"

namespace Velnora {

class VLAssistedPositioningManager {
  public:
    // No request pending.
    VLAssistedPositioningManager() = default;

    // Records a zone-change request, stamped now, and marks a floor-change confirmation as requested
    // (posting "zoneChange"). Logs the request at debug level.
    void requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone, std::shared_ptr<VLZone> newZone);
    // Records the nearby entities offered for selection and marks a selection as requested (posting
    // "selectNearbyEntityRequest" with the list). Logs the request at debug level.
    void requestSelectNearbyEntityList(std::vector<int64_t> entities);
    // Sends the answer to the pending zone-change request to the engine through the bridge: the new zone
    // and whether the request `expired`. Then marks the confirmation as no longer requested (posting
    // "zoneChange" again with the same zones and time) and forgets the previous zone; the new zone and
    // the time are kept, so a second answer sends the same zone again (and posts nothing). Without a
    // recorded new zone it only logs at debug level.
    void setZoneChangeConfirmation(bool expired);

    std::shared_ptr<VLZone> prevZone() const { return read(prevZone_); }
    std::shared_ptr<VLZone> newZone() const { return read(newZone_); }
    // When the last zone-change request arrived, Unix milliseconds; nothing before the first.
    std::optional<double> timestamp() const { return read(timestamp_ms_); }
    std::vector<int64_t> nearbyEntities() const { return read(nearbyEntities_); }
    bool requestFloorChangeConfirm() const { return read(requestFloorChangeConfirm_); }
    bool requestSelectNearbyEntity() const { return read(requestSelectNearbyEntity_); }
    std::optional<std::vector<int64_t>> nearbyEntitiesResponse() const {
        return read(nearbyEntitiesResponse_);
    }
    // Publishes the answer list and posts "nearbyEntities".
    void setNearbyEntitiesResponse(std::optional<std::vector<int64_t>> response);

  private:
    // A copy of the member `field`, read under the lock.
    template <typename T>
    T read(const T& field) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return field;
    }

    // The observed assignments: each sets its field and posts its notification.
    void setRequestFloorChangeConfirm(bool requested);
    void setRequestSelectNearbyEntity(bool requested);

    // Guards the members below it.
    mutable std::mutex mutex_;
    std::shared_ptr<VLZone> prevZone_;
    std::shared_ptr<VLZone> newZone_;
    std::vector<int64_t> nearbyEntities_;
    std::optional<double> timestamp_ms_;
    bool requestFloorChangeConfirm_ = false;
    bool requestSelectNearbyEntity_ = false;
    std::optional<std::vector<int64_t>> nearbyEntitiesResponse_;
};

}  // namespace Velnora
