#pragma once

// A zone with the long and short texts that label it. It is a zone: it compares and hashes by its three
// ids, labels aside. No lock.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/data/VLZone.h"

namespace Velnora {

class VLZoneLabel : public VLZone {
  public:
    VLZoneLabel() = default;
    VLZoneLabel(int64_t propertyId, int64_t buildingId, int64_t floorId, std::string longName,
                std::string shortName)
        : VLZone(propertyId, buildingId, floorId),
          longName_(std::move(longName)),
          shortName_(std::move(shortName)) {}
    ~VLZoneLabel() override = default;

    // A new label of the zone with the two texts.
    static std::shared_ptr<VLZoneLabel> initWithPropertyId_buildingId_floorId_longLabel_shortLabel(
        int64_t propertyId, int64_t buildingId, int64_t floorId, std::string longLabel,
        std::string shortLabel) {
        return std::make_shared<VLZoneLabel>(propertyId, buildingId, floorId, std::move(longLabel),
                                             std::move(shortLabel));
    }

    const std::string& longName() const { return longName_; }
    void setLongName(std::string longName) { longName_ = std::move(longName); }
    const std::string& shortName() const { return shortName_; }
    void setShortName(std::string shortName) { shortName_ = std::move(shortName); }

  private:
    std::string longName_;
    std::string shortName_;
};

}  // namespace Velnora
