#pragma once

// The property and building controllers' tests: an orchestrator whose map-data loads are scripted per
// property and building (a load that succeeds puts the venue's data into the engine's map-data manager,
// as the engine would), whose file download reports two shares and ends at once, and which writes every
// call it answers into a CallLog; and the two controllers made with it and installed in CoreApi, so that
// the download sequence reaches them through CoreApi's accessors; and a fixture holding all three.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSManager.h"
#include "tests/support/CallRecording.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

class ScriptedMapDataOrchestrator : public Velnora::VelnoraCoreSyncApi {
  public:
    explicit ScriptedMapDataOrchestrator(const VenueBuilder& venue) : venue_(venue) {}

    CallLog log;

    // Whether the venue's property data loads, which of its buildings load, and the stored versions.
    void script(bool propertyLoads, std::set<int64_t> loadingBuildings) {
        std::lock_guard<std::mutex> lock(mutex_);
        propertyLoads_ = propertyLoads;
        loadingBuildings_ = std::move(loadingBuildings);
    }
    void storeVersion(int64_t propertyId, int64_t version) {
        std::lock_guard<std::mutex> lock(mutex_);
        versions_[propertyId] = version;
    }

    void downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                              std::function<void()> completed) override {
        log.add("download " + std::to_string(propertyId));
        progress(0.5f);
        progress(1.0f);
        completed();
    }
    bool deserializePropertyDataSync(int64_t propertyId) override {
        log.add("load property " + std::to_string(propertyId));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!propertyLoads_ || propertyId != venue_.propertyId()) return false;
        }
        return installVenueProperty(venue_) != nullptr;
    }
    bool deserializeBuildingDataSync(int64_t buildingId) override {
        log.add("load building " + std::to_string(buildingId));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (loadingBuildings_.count(buildingId) == 0) return false;
        }
        return installVenueBuilding(venue_, static_cast<int32_t>(buildingId)) != nullptr;
    }
    int64_t propertyVersionInternal(int64_t propertyId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = versions_.find(propertyId);
        return found == versions_.end() ? -1 : found->second;
    }
    // Removing forgets the stored version, unless the removal is scripted to fail.
    void failRemovals() {
        std::lock_guard<std::mutex> lock(mutex_);
        removalsFail_ = true;
    }
    void removePropertyData(int64_t propertyId) override {
        log.add("remove property " + std::to_string(propertyId));
        std::lock_guard<std::mutex> lock(mutex_);
        if (!removalsFail_) versions_.erase(propertyId);
    }
    void unloadPropertyData(int64_t propertyId) override {
        log.add("unload property " + std::to_string(propertyId));
    }
    void unloadBuildingData(int64_t buildingId) override {
        log.add("unload building " + std::to_string(buildingId));
    }

  private:
    const VenueBuilder& venue_;
    std::mutex mutex_;
    bool propertyLoads_ = true;
    bool removalsFail_ = false;
    std::set<int64_t> loadingBuildings_;
    std::map<int64_t, int64_t> versions_;
};

// The controllers, made with a test's orchestrator.
class TestPropertyController : public Velnora::PropertyController {
  public:
    explicit TestPropertyController(std::shared_ptr<Velnora::VelnoraCoreSyncApi> api)
        : PropertyController(std::move(api)) {}
};
class TestBuildingController : public Velnora::BuildingController {
  public:
    explicit TestBuildingController(std::shared_ptr<Velnora::VelnoraCoreSyncApi> api)
        : BuildingController(std::move(api)) {}
};

// Both controllers made with `api` and installed as CoreApi's property and building managers for the
// scope's life.
class InstalledControllers {
  public:
    explicit InstalledControllers(std::shared_ptr<Velnora::VelnoraCoreSyncApi> api)
        : property(std::make_shared<TestPropertyController>(api)),
          building(std::make_shared<TestBuildingController>(api)) {
        Velnora::CoreApi::setPropertyManager(property);
        Velnora::CoreApi::setBuildingManager(building);
    }
    ~InstalledControllers() {
        Velnora::CoreApi::setPropertyManager(nullptr);
        Velnora::CoreApi::setBuildingManager(nullptr);
    }
    InstalledControllers(const InstalledControllers&) = delete;
    InstalledControllers& operator=(const InstalledControllers&) = delete;

    const std::shared_ptr<TestPropertyController> property;
    const std::shared_ptr<TestBuildingController> building;
};

// Property 5 (its buildings are the derived fixture's), a ScriptedMapDataOrchestrator over it and both
// controllers made with that orchestrator and installed; every test starts and ends with an empty
// map-data manager and content manager.
class ControllerVenueFixture : public MapDataFixture {
  protected:
    static constexpr int kProperty = 5;

    void SetUp() override {
        MapDataFixture::SetUp();
        Velnora::CMSManager::resetSharedForTesting();
    }
    void TearDown() override {
        Velnora::CMSManager::resetSharedForTesting();
        MapDataFixture::TearDown();
    }

    VenueBuilder venue_{kProperty};
    const std::shared_ptr<ScriptedMapDataOrchestrator> api_ =
        std::make_shared<ScriptedMapDataOrchestrator>(venue_);
    InstalledControllers installed_{api_};
};

}  // namespace VelnoraCpp::TestSupport
