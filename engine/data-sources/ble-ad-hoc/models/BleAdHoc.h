#pragma once

#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/ble-ad-hoc/models/LocationInteger.h"

namespace VelnoraCpp {

// A received peer packet: what the scanner reported with it and where its sender says it is. A plain
// value; a packet is not changed after it is broadcast, so any thread may read a shared one.
class BleAdHoc : public BleAdHocProp {
  public:
    // Default properties and location.
    BleAdHoc() = default;
    BleAdHoc(const BleAdHoc&) = default;
    BleAdHoc& operator=(const BleAdHoc&) = default;
    ~BleAdHoc() override = default;

    const LocationInteger& getLocationInteger() const { return location_; }
    void setLocationInteger(const LocationInteger& location) { location_ = location; }

    // Orders by received power, the weaker packet first, so the strongest of a list is its maximum.
    bool operator<(const BleAdHoc& other) const { return getRxPower() < other.getRxPower(); }

  private:
    LocationInteger location_;
};

}  // namespace VelnoraCpp
