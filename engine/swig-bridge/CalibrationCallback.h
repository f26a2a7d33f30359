#pragma once

#include <atomic>
#include <cstdint>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// The host's receiver of calibration and data-capture packages (upload type 4). The calibration manager
// keeps its receivers in an observable, which skips a receiver whose destruction has begun: a derived
// class calls `markBeingDestroyed()` first thing in its destructor.
class CalibrationCallback : public virtual IBeingDestroyed {
  public:
    ~CalibrationCallback() override { markBeingDestroyed(); }

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    virtual void sendPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) = 0;

  protected:
    void markBeingDestroyed() { beingDestroyed_.store(true); }

  private:
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
