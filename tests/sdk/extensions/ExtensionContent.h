#pragma once

// The venue content the extension tests read, in an empty SDK settings store and the SDK test bundle
// (whose default table translates "my_location" to "My Location"): property 5 "Mall" with building 12
// (entity 120, "Tower", floors 121 "Ground Floor" and 122 "First Floor", stores 1201 "Cafe" and 1202
// without a name) and building 13 (entity 7, "Atrium").

#include <memory>

#include "sdk/content/CMSManager.h"
#include "tests/sdk/utility/SdkBundleFixture.h"

namespace Velnora {

class ExtensionContent : public SdkBundleFixture {
  protected:
    static constexpr int64_t kProperty = 5;
    static constexpr int64_t kBuilding = 12;

    void SetUp() override {
        SdkBundleFixture::SetUp();
        CMSManager::resetSharedForTesting();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        property->setLongName("Mall");
        auto tower = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower->setLongName("Tower");
        tower->addFloorInfo({kProperty, kBuilding, 121, "Ground Floor", "G", 0});
        tower->addFloorInfo({kProperty, kBuilding, 122, "First Floor", "1", 1});
        auto cafe = std::make_shared<CMSStoreInfo>(1201, kProperty, kBuilding, 121);
        cafe->setLongName("Cafe");
        tower->addStoreInfo(cafe);
        tower->addStoreInfo(std::make_shared<CMSStoreInfo>(1202, kProperty, kBuilding, 121));
        auto atrium = std::make_shared<CMSBuildingInfo>(7, kProperty, 13, -1);
        atrium->setLongName("Atrium");
        property->addBuildingInfo(tower);
        property->addBuildingInfo(atrium);
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        SdkBundleFixture::TearDown();
    }
};

}  // namespace Velnora
