// The network client's way up into the content: replies handed over through the installed delegate
// reach the content manager and the content store, and what was stored comes back as content.

#include "sdk/content/CMSNetworkContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "platform/PlatformSandbox.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

// Puts a real CMSNetworkContent behind the delegate and lets the tests use only the installed
// delegate, the same route the network client takes.
class CMSNetworkContentTest : public ContentFixture {
  protected:
    // The base comes first because folder_ belongs to it. The sandbox root is moved into that
    // folder and the shared data stack reset before the delegate is installed, so the delegate
    // starts on this test's own storage.
    void SetUp() override {
        ContentFixture::SetUp();
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        CMSCoreDataStack::resetSharedForTesting();
        VLNetworkContentDelegate::install(std::make_shared<CMSNetworkContent>());
        content_ = VLNetworkContentDelegate::installed();
    }
    // Undoes the setup in reverse: the delegate goes before the stack and the sandbox it works on.
    void TearDown() override {
        VLNetworkContentDelegate::install(nullptr);
        CMSCoreDataStack::resetSharedForTesting();
        PlatformSandbox::reset();
        ContentFixture::TearDown();
    }
    std::shared_ptr<VLNetworkContentDelegate> content_;
};

// Saving and showing are separate steps. A saved property is on record in the store, but the
// content manager learns of it only through addStoredProperties.
TEST_F(CMSNetworkContentTest, StoredPropertiesComeBackAsContentRecords) {
    content_->saveProperty(4, decode<EntitiesResponse>(
                                  R"({"syncId":"p4","imageBaseUrl":"u","info":{"entityId":40,"buildingId":0,)"
                                  R"("floorId":0,"holidayOpeningHours":[],"propertyId":4,"longName":{}}})"));
    content_->saveProperty(5, decode<EntitiesResponse>(R"({"syncId":"p5","imageBaseUrl":"u"})"));
    // Property 6 was never saved, so it is left out rather than returned with an empty sync id:
    // three ids asked, two answers.
    const auto stored = content_->fetchSyncIds({4, 5, 6});
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].syncId, "p4");
    // The store knows "p4" already, but no content record exists yet, so the content side has no
    // sync id.
    EXPECT_FALSE(content_->propertyContentSyncId(4).has_value());

    // Asking for 6, which is not stored, must not keep 4 from being added.
    content_->addStoredProperties({4, 6});
    const auto property = CMSManager::shared()->getPropertyInfo(4);
    ASSERT_TRUE(property);
    EXPECT_EQ(property->entityId(), 40);
    EXPECT_EQ(content_->propertyContentSyncId(4), "p4");
    EXPECT_EQ(CMSManager::shared()->getPropertyInfo(5), nullptr);  // not asked for
}

// One category reply is used twice, once to build the tree in memory and once to store it. The
// test goes on to stores, destination messages and the global tree.
TEST_F(CMSNetworkContentTest, CategoryRepliesBecomeTreesAndStoredTrees) {
    const auto reply = decode<PropertyCategoriesResponse>(
        R"({"syncId":"c7","roots":[{"name":{"en":"A"},"categoryId":"A"}],)"
        R"("categories":[{"name":{"en":"A"},"categoryId":"A","subCategories":["B"]},{"name":{"en":"B"},"categoryId":"B"}]})");
    // Filled by the callback and checked right after the call, so the callback has to run before
    // extractPropertyCategories returns.
    std::shared_ptr<CMSCategoryTree> built;
    content_->extractPropertyCategories(7, reply,
                                        [&](std::shared_ptr<CMSCategoryTree> tree) { built = tree; });
    ASSERT_TRUE(built);
    EXPECT_EQ(CMSManager::shared()->getPropertyCategoryTree(7), built);
    // The parent must be the root object itself, not an equal copy, so that walking up from a
    // category ends inside the same tree.
    EXPECT_EQ(built->categories().front()->parentCategory(), built->roots().front());

    // Collecting the results in a list shows both that saving succeeded and that the callback ran
    // exactly once.
    std::vector<bool> saved;
    content_->savePropertyCategories(7, reply, [&](bool ok) { saved.push_back(ok); });
    EXPECT_EQ(saved, std::vector<bool>{true});
    EXPECT_EQ(content_->fetchCategorySyncId(7), "c7");

    // The building has no sync id until saveStore below has written it; the completion callback
    // there may be null.
    EXPECT_FALSE(content_->fetchBuildingSyncId(7, 2).has_value());
    content_->saveStore(
        7, 2,
        decode<EntitiesResponse>(
            R"({"syncId":"b7","imageBaseUrl":"u","info":{"entityId":1,"buildingId":2,"floorId":0,)"
            R"("holidayOpeningHours":[],"propertyId":7,"longName":{}},"entities":[{"entityId":3,)"
            R"("buildingId":2,"floorId":0,"holidayOpeningHours":[],"propertyId":7,"longName":{}}]})"),
        nullptr);
    EXPECT_EQ(content_->fetchBuildingSyncId(7, 2), "b7");

    EXPECT_TRUE(content_->saveDestinationInstructions(
        7, R"({"PropertyId":7,"BuildingRoutingMessages":[{"BuildingId":2,"RoutingMessages":[)"
           R"({"EntityId":3,"StartMsg":"Go","EndMsg":"Here"}]}]})"));
    EXPECT_EQ(CMSManager::fetchDestinationInstructionEntity(7)->propertyId, 7);
    // The arguments run from the inside out: entity 3, building 2, property 7.
    EXPECT_EQ(CMSManager::fetchEntityFromDestinationInstructions(3, 2, 7)->endMsg, "Here");

    const auto global = content_->installGlobalCategories(decode<GlobalCategoriesResponse2>(
        R"({"syncId":"g","imageBaseUrl":"https://g/","roots":[],"categories":[{"name":{"en":"G"},"categoryId":"G"}]})"));
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->global());
    EXPECT_EQ(global->imageBaseUrl(), "https://g/");
    EXPECT_EQ(CMSManager::shared()->categoryTreeGlobal(), global);
}

}  // namespace
}  // namespace Velnora
