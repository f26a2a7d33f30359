// A campaign's recents and category questions answered by the content store on a real store file.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/triggers/campaigns/Campaign.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/sdk/persistence/StoredBuildingReply.h"

namespace Velnora {
namespace {

// The stored entity 5 of building 34 (property 12), "Cafe", has the French category "Cuisine".
class CampaignContentStoreTest : public StoredBuildingFixture {
  protected:
    static Campaign promoting(HomeEntity home) {
        return Campaign("c", {}, std::vector<HomeEntity>{std::move(home)}, std::nullopt, "ACTIVE", "", "",
                        Schedule("IMMEDIATE", std::nullopt, std::nullopt, "UTC"), "");
    }
};

TEST_F(CampaignContentStoreTest, CategoryAndRecentsComeFromTheStore) {
    const Campaign cafe = promoting(HomeEntity{"Cafe", 12, 34, std::nullopt, 5});
    EXPECT_TRUE(cafe.hasHomeEntity("Cuisine"));
    EXPECT_FALSE(cafe.hasHomeEntity("Shops"));
    EXPECT_FALSE(promoting(HomeEntity{"Cafe", 12, 34, std::nullopt, 99}).hasHomeEntity("Cuisine"));

    EXPECT_FALSE(cafe.inRecents(false));
    CMSStoreInfo entity(5, 12, 34, 2);
    entity.setEnglishName("Cafe");
    CMSManager::addToRecents(entity, true, false);
    EXPECT_TRUE(cafe.inRecents(false));
    EXPECT_FALSE(cafe.inRecents(true));
}

}  // namespace
}  // namespace Velnora
