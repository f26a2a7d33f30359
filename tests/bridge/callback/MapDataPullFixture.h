#pragma once

// The network and database adapters wired under the real map-data manager as the facade wires them, over
// a scripted SDK store serving the standard venue at the version its description lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/callback/VLVelnoraDatabase.h"
#include "bridge/callback/VLVelnoraNetwork.h"
#include "bridge/support/VLBridgeServices.h"
#include "engine/core/Current.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "tests/support/BridgeSyncApiDoubles.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace Velnora {

using VelnoraCpp::Current;
using VelnoraCpp::MapDataManager;
using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::ScriptedMapDataStore;
using VelnoraCpp::TestSupport::StandardVenue;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kOtherBuilding = StandardVenue::kBuilding2;
inline const std::string kDownload = "downloadPropertyData(" + std::to_string(kProperty) + ")";

class MapDataPullFixture : public VelnoraCpp::TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::property_id = -1;
        Current::building_id = -1;
        BridgeVelnoraCoreSyncApiMapData::install(store_);
        database_.setDatabaseCallback(&vlDatabase_);
        network_.setNetworkCallback(&vlNetwork_);
        manager().setVelnoraManagers(&managers_);
        venue_ = VelnoraCpp::TestSupport::standardVenue();
        serve(1);
        // The highest version is the one the venue's description lists; serve the data at it.
        ASSERT_NE(manager().getPropertyInfo(kProperty), nullptr);
        highest_ = manager().getPropertyInfo(kProperty)->getPropertyDataMaxVersion();
        ASSERT_GE(highest_, 0);
        serve(highest_);
    }
    void TearDown() override {
        store_->joinDownloadThreads();
        MapDataFixture::TearDown();
        BridgeVelnoraCoreSyncApiMapData::install(nullptr);
        VLBridgeServices::install(nullptr);
        Current::property_id = -1;
        Current::building_id = -1;
    }

    void serve(int64_t version) {
        store_->serveProperty(
            kProperty, venue_->descriptionJson(), ScriptedMapDataStore::filesOf(venue_->propertyItems()),
            {{kBuilding, ScriptedMapDataStore::filesOf(venue_->buildingItems(kBuilding))},
             {kOtherBuilding, ScriptedMapDataStore::filesOf(venue_->buildingItems(kOtherBuilding))}},
            version);
    }

    // Declared first, destroyed last: the engine's managers may call the adapters until they are gone.
    CallLog log_;
    std::shared_ptr<ScriptedMapDataStore> store_ = std::make_shared<ScriptedMapDataStore>(log_);
    VLVelnoraDatabase vlDatabase_;
    VLVelnoraNetwork vlNetwork_;
    VelnoraCpp::DatabaseManager database_;
    VelnoraCpp::NetworkManager network_{5};
    VelnoraCpp::RoutingManager routing_{MapDataManager::getInstance()};
    VelnoraCpp::TestSupport::ManagerRegistry managers_{&database_, &network_, &routing_};
    std::unique_ptr<VelnoraCpp::TestSupport::VenueBuilder> venue_;
    int64_t highest_ = -1;
};

}  // namespace Velnora
