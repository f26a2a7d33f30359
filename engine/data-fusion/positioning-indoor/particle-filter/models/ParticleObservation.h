#pragma once

#include <memory>
#include <vector>

namespace VelnoraCpp {

class BeaconPosition;
class ConnectedAccessPointInfo;
class GpsPosition;
class IPosition;
class MagneticData;
class RssPositions;
class Turn;

// One observation for the update and injection strategies. Each part is optional; an observation
// normally carries exactly one. Every part is read-only once handed over.
class ParticleObservation {
  public:
    ParticleObservation() = default;
    ParticleObservation(const ParticleObservation&) = default;
    ParticleObservation& operator=(const ParticleObservation&) = default;
    virtual ~ParticleObservation() = default;

    std::shared_ptr<const RssPositions> wifiRssPositions;
    std::shared_ptr<const RssPositions> bleRssPositions;
    std::shared_ptr<const GpsPosition> gpsPosition;
    // The platform's own location estimate.
    std::shared_ptr<const IPosition> imdfWifiPosition;
    std::shared_ptr<const ConnectedAccessPointInfo> connectedAccessPointInfo;
    std::shared_ptr<const BeaconPosition> beaconPosition;
    // The position derived from nearby peer devices.
    std::shared_ptr<const IPosition> bleAdHocPosition;
    std::shared_ptr<const Turn> turn;
    // Magnetic data of the recent steps, oldest first.
    std::shared_ptr<const std::vector<std::shared_ptr<MagneticData>>> magneticData;
};

}  // namespace VelnoraCpp
