#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The floor the user chose by hand. A plain value.
class FloorSelectionEvent {
  public:
    explicit FloorSelectionEvent(int32_t floorId) : floorId_(floorId) {}
    FloorSelectionEvent(const FloorSelectionEvent&) = default;
    FloorSelectionEvent& operator=(const FloorSelectionEvent&) = default;
    virtual ~FloorSelectionEvent() = default;

    // The chosen floor's id.
    int32_t getFloorId() const { return floorId_; }

  private:
    int32_t floorId_;
};

}  // namespace VelnoraCpp
