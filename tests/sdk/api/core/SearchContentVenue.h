#pragma once

// The test venue (BridgeTestVenue) with its content in the content manager, installed as the bridge's
// content layer and search-entity source, for the search look-ups of the orchestrator and its
// controllers. Property level: buildings 120 "bakery" (building 12) and 130 "Annex" (building 13, not in
// the engine); building 12: stores 1201 "Zoo", 1202 "bakery" and 1203 unnamed. Each test starts with a
// fresh orchestrator and content manager and leaves none installed.

#include <memory>
#include <string>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace VelnoraCpp::TestSupport {

class SearchContentVenue : public BridgeTestVenue {
  protected:
    void SetUp() override {
        BridgeTestVenue::SetUp();
        Velnora::VelnoraCoreSyncApi::resetSharedForTesting();
        Velnora::CMSManager::resetSharedForTesting();
        Velnora::BridgeCMSManager::install();
        Velnora::BridgeSearchEntityContent::install();
        auto property = std::make_shared<Velnora::CMSPropertyInfo>(50, kProperty);
        auto tower = std::make_shared<Velnora::CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower->setLongName("bakery");
        const struct {
            int64_t id;
            const char* name;
        } stores[] = {{1201, "Zoo"}, {1202, "bakery"}, {1203, ""}};
        for (const auto& s : stores) {
            auto store = std::make_shared<Velnora::CMSStoreInfo>(s.id, kProperty, kBuilding, kFloor);
            store->setLongName(s.name);
            tower->addStoreInfo(store);
        }
        property->addBuildingInfo(tower);
        auto annex = std::make_shared<Velnora::CMSBuildingInfo>(130, kProperty, 13, -1);
        annex->setLongName("Annex");
        property->addBuildingInfo(annex);
        Velnora::CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        Velnora::VLSearchEntityContent::install(nullptr);
        Velnora::VLBridgeContent::install(nullptr);
        Velnora::BridgeCMSManagerSearch::install(nullptr);
        Velnora::CMSManager::resetSharedForTesting();
        Velnora::VelnoraCoreSyncApi::resetSharedForTesting();
        BridgeTestVenue::TearDown();
    }

    // Each item's display name, in order.
    template <typename Items>
    static std::vector<std::string> displayNames(const Items& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(item->displayName());
        return names;
    }

    ScopedBridgeServices services_;
};

}  // namespace VelnoraCpp::TestSupport
