#pragma once

// A fixture for tests of the particle filter's observation update and injection on the standard venue:
// building 1 cached in the map-data manager with every optional source switched on in its parameters
// (satellite fixes, access-point hand-offs, platform positions), an injection level and a Wi-Fi
// probability calculation of the test's choice, on an iOS device (device type 2), with a fixed seed and a
// manual engine clock at kStartUnixTime_ms. Helpers make particle sets and observations; all points are
// map metres on floor 0 (id 10) of building 1.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// Caches building 1 of `venue` in the map-data manager with satellite fixes, access-point hand-offs,
// platform and peer positions switched on for every device, the injection level (a message value, e.g.
// INJECTION_LEVEL_MEDIUM) and the Wi-Fi probability calculation (RSS_PROBABILITY_CALC_10 is the cluster
// model); `edit` may change the parameters further. The venue's property must be installed. False when the
// building did not cache.
inline bool installObservationBuilding(
    const VenueBuilder& venue, PositioningProto::InjectionLevel level,
    PositioningProto::RssProbabilityCalc wifiCalc,
    const std::function<void(PositioningProto::BuildingParams&)>& edit = nullptr) {
    const int building = StandardVenue::kBuilding1;
    HashMap<int32_t, ByteArray> items = venue.buildingItems(building);
    PositioningProto::BuildingParams params = venue.buildingParams(building);
    PositioningProto::AlgorithmConfigParams* algorithm = params.mutable_algorithmconfigparams();
    algorithm->set_processgps(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processaphandoff(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processimdfifavailable(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processbleadhoc(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->mutable_injectionconfig()->set_buildinginjectionlevel_ios(level);
    algorithm->mutable_injectionconfig()->set_buildinginjectionlevel_android(level);
    PositioningProto::RssCalcParams* wifi = params.mutable_rssparamsoptimized()->mutable_wifi();
    wifi->set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_0);
    wifi->mutable_manual()->set_probabilitycalctype(wifiCalc);
    if (edit) edit(params);
    items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, VenueBuilder::toByteArray(params));
    MapDataManager::getInstance()->putBuildingData(
        building, std::make_shared<InitBuildingDataUiDetectPos>(building, items, 3, nullptr));
    return MapDataManager::getInstance()->getCachedBuildingDataPos(building) != nullptr;
}

class ObservationVenueFixture : public MapDataFixture {
  protected:
    static constexpr int kProperty = StandardVenue::kPropertyId;
    static constexpr int kBuilding = StandardVenue::kBuilding1;
    static constexpr int kFloor = StandardVenue::kB1Floor0;
    static constexpr double kStartUnixTime_ms = 1.7e12;

    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::device_type = 2;
        Current::map_to_real_scf = 1.0F;
        Current::real_to_map_scf = 1.0F;
        Current::building_id = kBuilding;
        RandomSeed::fixForTesting(17);
        clock_ = std::make_unique<ManualClock>(kStartUnixTime_ms);
        installVenueProperty(*venue_);
    }
    void TearDown() override {
        clock_.reset();
        RandomSeed::fixForTesting(std::nullopt);
        MapDataFixture::TearDown();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Caches building 1 for the test: installObservationBuilding.
    void installBuilding(
        PositioningProto::InjectionLevel level = PositioningProto::INJECTION_LEVEL_MEDIUM,
        PositioningProto::RssProbabilityCalc wifiCalc = PositioningProto::RSS_PROBABILITY_CALC_20,
        const std::function<void(PositioningProto::BuildingParams&)>& edit = nullptr) {
        ASSERT_TRUE(installObservationBuilding(*venue_, level, wifiCalc, edit));
    }

    // A particle at (x, y) holding `type` at `logProb`.
    static std::shared_ptr<ParticleMaxProb> particleAt(double x, double y,
                                                       ParticleProbType type = ParticleProbType::INIT,
                                                       float logProb = 0.0F) {
        return std::make_shared<ParticleMaxProb>(x, y, type, LogProb(logProb));
    }
    // Particles on a grid of `step` metres over the rectangle, each holding INIT at -ln(count).
    static BaseParticle::Particles gridParticles(double x0, double y0, double x1, double y1, double step) {
        std::vector<std::pair<double, double>> points;
        for (double x = x0; x <= x1 + 1e-9; x += step)
            for (double y = y0; y <= y1 + 1e-9; y += step) points.emplace_back(x, y);
        BaseParticle::Particles particles;
        const auto logProb = static_cast<float>(-std::log(static_cast<double>(points.size())));
        for (const auto& [x, y] : points)
            particles.push_back(particleAt(x, y, ParticleProbType::INIT, logProb));
        return particles;
    }

    // A position on the test floor with the accuracy radius (real metres), at the engine time.
    static std::shared_ptr<Position> position(double x, double y, float accuracy, int floorId = kFloor) {
        return std::make_shared<Position>(kProperty, kBuilding, floorId, x, y, accuracy, now());
    }
    // A satellite fix with the accuracy radius (real metres, split equally over both axes).
    static std::shared_ptr<GpsPosition> gpsFix(double x, double y, float accuracy) {
        const float variance =
            accuracy * accuracy * Current::real_to_map_scf.load() * Current::real_to_map_scf.load() / 2.0F;
        return std::make_shared<GpsPosition>(MercatorTime(x, y, 0.0, variance, variance, 0.0F, now()),
                                             std::nullopt);
    }
    // Fingerprint positions with one floor entry (penalties by cluster id for the cluster model).
    static std::shared_ptr<RssPositions> rssPositions(const std::shared_ptr<Position>& floorPosition,
                                                      std::unordered_map<int32_t, LogProb> penalties = {}) {
        auto positions = std::make_shared<RssPositions>(now());
        auto entry = std::make_shared<RssFloorPosition>(floorPosition, Prob(1.0));
        entry->clusterLogPenalties = std::move(penalties);
        positions->set(floorPosition->getFloorId(), entry);
        return positions;
    }

    static double now() { return TimeHelper::unixTime_ms(); }

    std::unique_ptr<VenueBuilder> venue_ = standardVenue();
    std::unique_ptr<ManualClock> clock_;
};

}  // namespace VelnoraCpp::TestSupport
