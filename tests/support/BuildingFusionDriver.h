#pragma once

// Drives one BuildingDetectorFusion for tests of its weights and initialisation locations: the fusion is
// built without listener bundles (it registers nowhere, so only the test feeds it), and every call that
// reads or changes its state runs as a task on the fusion's own queue, as in the product, with the test
// thread waiting for it. Map data come from the map-data manager, seeded by the test first.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

class BuildingFusionDriver {
  public:
    // A fusion reporting to `statusListener` (may be null).
    explicit BuildingFusionDriver(ILocationStatusChangeListener* statusListener = nullptr)
        : fusion_(
              std::make_unique<BuildingDetectorFusion>(nullptr, nullptr, nullptr, statusListener, nullptr)) {}

    BuildingDetectorFusion& fusion() { return *fusion_; }

    // Runs `call(fusion)` on the fusion's queue and returns its result; a void call returns nothing.
    // Fails the test when the queue does not run it.
    template <typename Call>
    auto onQueue(Call call) {
        using Result = std::invoke_result_t<Call, BuildingDetectorFusion&>;
        BuildingDetectorFusion* const fusion = fusion_.get();
        if constexpr (std::is_void_v<Result>) {
            const std::optional<bool> ran =
                fusion->getExecutor()->enqueueAndWait("test", [fusion, call]() mutable {
                    call(*fusion);
                    return true;
                });
            EXPECT_TRUE(ran.has_value()) << "the fusion's queue did not run the call";
        } else {
            std::optional<Result> result = fusion->getExecutor()->enqueueAndWait(
                "test", [fusion, call]() mutable { return call(*fusion); });
            EXPECT_TRUE(result.has_value()) << "the fusion's queue did not run the call";
            return result.value_or(Result{});
        }
    }

    // Makes the properties around (x, y) (map metres) the nearby ones, as a satellite fix there would.
    void nearTo(double x, double y) {
        onQueue([x, y](BuildingDetectorFusion& f) {
            f.updateNearbyPropertyAndBuildings(MercatorTime(x, y, 10.0F));
        });
    }

    // Reports (propertyId, buildingId) as a satellite fix would decide it, making it the fusion's current
    // zone; the report goes to the status listener.
    void reportZone(int32_t propertyId, int32_t buildingId) {
        onQueue([propertyId, buildingId](BuildingDetectorFusion& f) {
            f.initializeIfNecessary(propertyId, buildingId, Prob(1.0), DataSources::GPS,
                                    TimeHelper::unixTime_ms(), nullptr);
        });
    }

    // Tells the fusion the engine's fused position is in the current zone on `floorId`, making it the
    // fusion's current floor. Own positions count only after the fusion's first report and 15 s after its
    // creation: the caller advances its manual clock first.
    void ownPositionOnFloor(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y) {
        fusion_->onPositionChange(std::make_shared<Position>(
            Zone(propertyId, buildingId, floorId), Mercator(x, y), 5.0F, TimeHelper::unixTime_ms()));
        onQueue([](BuildingDetectorFusion&) {});
    }

    // Sets the engine's user position (Current::user_position), accuracy in metres.
    static void setUserPosition(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                                float accuracy_m = 5.0F) {
        Current::user_position.set(Position(Zone(propertyId, buildingId, floorId), Mercator(x, y), accuracy_m,
                                            TimeHelper::unixTime_ms()));
    }

  private:
    std::unique_ptr<BuildingDetectorFusion> fusion_;
};

}  // namespace VelnoraCpp::TestSupport
