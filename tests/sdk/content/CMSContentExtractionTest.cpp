// Category replies become a property's category tree and building replies become its stores: the order,
// parents and inherited icons of the tree, the language rules of every store field, and what reaches the
// content manager.

#include "sdk/content/CMSContentExtraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/JsonDecoder.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

constexpr int64_t kProperty = 7;
constexpr int64_t kBuilding = 21;

std::vector<std::string> uids(const CMSCategoryTree::Categories& categories) {
    std::vector<std::string> result;
    for (const auto& category : categories) result.push_back(category->categoryUid());
    return result;
}

class CMSContentExtractionTest : public ContentFixture {
  protected:
    // Property 7 with building 21 (free rotation off), so that stores handed over are kept.
    std::shared_ptr<CMSBuildingInfo> holdBuilding() {
        auto property = std::make_shared<CMSPropertyInfo>(70, kProperty);
        auto building = std::make_shared<CMSBuildingInfo>(210, kProperty, kBuilding, -1);
        building->setFreeRotation(false);
        property->addBuildingInfo(building);
        CMSManager::shared()->addProperty(property);
        return building;
    }

    // The stores built from one entity with the required keys plus `members`.
    std::shared_ptr<CMSStoreInfo> storeWith(const std::string& members) {
        const auto reply = decode<EntitiesResponse>(
            R"({"syncId":"s9","imageBaseUrl":"https://img/","entities":[{"entityId":1,"buildingId":21,)"
            R"("floorId":3,"holidayOpeningHours":[],"propertyId":7,"longName":{"en":"Shop","fr":"Boutique"})" +
            (members.empty() ? "" : "," + members) + "}]}");
        const auto stores = CMSContentExtraction::buildStores(reply);
        EXPECT_EQ(stores.size(), 1u);
        return stores.empty() ? nullptr : stores.front();
    }
};

// Roots A and B; categories A (children C, D), B, C, D, E, and F named only in German; A has an icon.
constexpr char kCategoryReply[] = R"({"syncId":"c1","imageBaseUrl":"https://icons/",
  "roots":[{"name":{"en":"A"},"categoryId":"A"},{"name":{"en":"B"},"categoryId":"B"}],
  "categories":[
    {"name":{"en":"A"},"categoryId":"A","iconImage":"a.png","subCategories":["C","D","F","missing"]},
    {"name":{"en":"B"},"categoryId":"B"},
    {"name":{"en":"C"},"categoryId":"C"},
    {"name":{"en":"D","fr":"Dé"},"categoryId":"D","iconImage":"d.png"},
    {"name":{"en":"E"},"categoryId":"E"},
    {"name":{"de":"F"},"categoryId":"F"},
    {"name":{},"categoryId":"G"},
    {"name":{"en":"nameless id"},"categoryId":""}]})";

TEST_F(CMSContentExtractionTest, CategoryTreeOrdersRootsAndChildrenAndLinksParents) {
    std::shared_ptr<CMSCategoryTree> seen;
    CMSContentExtraction::extractPropertyCategories(
        kProperty, decode<PropertyCategoriesResponse>(kCategoryReply),
        [&](const std::shared_ptr<CMSCategoryTree>& tree) {
            // The tree is installed before the callback runs.
            EXPECT_EQ(CMSManager::shared()->getPropertyCategoryTree(kProperty), tree);
            seen = tree;
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->syncId(), "c1");
    EXPECT_EQ(seen->imageBaseUrl(), "https://icons/");
    EXPECT_FALSE(seen->global());
    EXPECT_EQ(uids(seen->roots()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(uids(seen->categories()), (std::vector<std::string>{"E", "C", "D"}));

    const auto roots = seen->roots();
    EXPECT_EQ(roots[0]->sortOrder(), 0);
    EXPECT_EQ(roots[1]->sortOrder(), 1);
    EXPECT_TRUE(roots[0]->isRoot());
    // Each category keeps the child list of its reply entry, unknown ids included.
    EXPECT_EQ(roots[0]->childrenUids(), (std::vector<std::string>{"C", "D", "F", "missing"}));
    EXPECT_TRUE(roots[1]->childrenUids().empty());
    const auto branches = seen->categories();
    const auto& e = branches[0];
    const auto& c = branches[1];
    const auto& d = branches[2];
    EXPECT_EQ(e->sortOrder(), -1);
    EXPECT_EQ(e->parentCategory(), nullptr);
    EXPECT_FALSE(e->isRoot() || c->isRoot() || d->isRoot());
    EXPECT_EQ(c->sortOrder(), 1);
    EXPECT_EQ(d->sortOrder(), 2);
    EXPECT_EQ(c->parentCategory(), roots[0]);
    EXPECT_EQ(d->parentCategory(), roots[0]);
    EXPECT_EQ(c->imageId(), "a.png");  // inherited from A
    EXPECT_EQ(d->imageId(), "d.png");  // its own icon stays
    EXPECT_EQ(d->rootImageId(), "a.png");
    EXPECT_EQ(c->imageBaseUrl(), "https://icons/");
    EXPECT_EQ(d->name(), "D");
    EXPECT_EQ(d->nameKey(), "D");
}

TEST_F(CMSContentExtractionTest, CategoryNamesFollowTheUserLanguage) {
    PlatformLocale::setCurrentIdentifier("fr_CA");
    const auto tree = CMSContentExtraction::buildCategoryTree(
        kProperty, decode<PropertyCategoriesResponse>(kCategoryReply));
    const auto branches = tree->categories();
    ASSERT_EQ(uids(branches), (std::vector<std::string>{"E", "C", "D"}));
    EXPECT_EQ(branches[2]->name(), "Dé");
    EXPECT_EQ(branches[2]->nameKey(), "D");
    EXPECT_EQ(branches[0]->name(), "E");  // no French name: the English one
}

TEST_F(CMSContentExtractionTest, TheLaterParentWinsAndCyclesDoNotKeepCategoriesAlive) {
    const std::string reply = R"({"syncId":"s","roots":[],"categories":[
        {"name":{"en":"P"},"categoryId":"P","iconImage":"p","subCategories":["X"]},
        {"name":{"en":"Q"},"categoryId":"Q","iconImage":"q","subCategories":["Y","X"]},
        {"name":{"en":"X"},"categoryId":"X","subCategories":["Y"]},
        {"name":{"en":"Y"},"categoryId":"Y","subCategories":["X"]}]})";
    std::weak_ptr<CMSCategory> weakX;
    std::weak_ptr<CMSCategory> weakY;
    {
        const auto tree =
            CMSContentExtraction::buildCategoryTree(kProperty, decode<PropertyCategoriesResponse>(reply));
        const auto all = tree->categories();
        ASSERT_EQ(uids(all), (std::vector<std::string>{"P", "Q", "X", "Y"}));
        const auto& x = all[2];
        const auto& y = all[3];
        // X is listed by P, Q and Y, and Y (processed last) wins; Y is listed by Q and X, and X wins. The
        // two are each other's parent.
        EXPECT_EQ(x->parentCategory(), y);
        EXPECT_EQ(x->sortOrder(), 1);
        EXPECT_EQ(y->parentCategory(), x);
        EXPECT_EQ(y->sortOrder(), 1);
        // X took P's icon first (it had none); later parents set only the inherited id.
        EXPECT_EQ(x->imageId(), "p");
        weakX = x;
        weakY = y;
    }
    EXPECT_TRUE(weakX.expired());
    EXPECT_TRUE(weakY.expired());
}

TEST_F(CMSContentExtractionTest, AnInheritedIconPassesDownOnlyToChildrenLinkedAfterIt) {
    // G (icon "g") lists P, P lists C; neither P nor C has an icon of its own. P takes G's icon when G is
    // linked, and C takes P's icon as it is when P is linked: G's when G comes first, none otherwise.
    struct Case {
        const char* name;
        std::string categories;
        std::optional<std::string> imageOfC;
        std::optional<std::string> rootImageOfC;
    };
    const std::string g = R"({"name":{"en":"G"},"categoryId":"G","iconImage":"g","subCategories":["P"]})";
    const std::string p = R"({"name":{"en":"P"},"categoryId":"P","subCategories":["C"]})";
    const std::string c = R"({"name":{"en":"C"},"categoryId":"C"})";
    const Case cases[] = {
        {"grandparent first", g + "," + p + "," + c, "g", "g"},
        {"parent first", p + "," + g + "," + c, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto tree = CMSContentExtraction::buildCategoryTree(
            kProperty, decode<PropertyCategoriesResponse>(R"({"syncId":"s","roots":[],"categories":[)" +
                                                          test.categories + "]}"));
        const auto all = tree->categories();
        ASSERT_EQ(all.size(), 3u);
        for (const auto& category : all) {
            if (category->categoryUid() == "P") {
                EXPECT_EQ(category->imageId(), "g");
            }
            if (category->categoryUid() != "C") continue;
            EXPECT_EQ(category->imageId(), test.imageOfC);
            EXPECT_EQ(category->rootImageId(), test.rootImageOfC);
            EXPECT_EQ(category->parentCategory()->categoryUid(), "P");
        }
    }
}

TEST_F(CMSContentExtractionTest, ARepeatedIdIsLinkedAndOrderedThroughItsFirstCategoryOnly) {
    // R is a root listed twice among the categories; S is listed as R's child.
    const auto tree = CMSContentExtraction::buildCategoryTree(
        kProperty, decode<PropertyCategoriesResponse>(R"({"syncId":"s",
        "roots":[{"name":{"en":"X"},"categoryId":"X"},{"name":{"en":"R"},"categoryId":"R"}],
        "categories":[
          {"name":{"en":"R1"},"categoryId":"R","iconImage":"r1","subCategories":["S"]},
          {"name":{"en":"S1"},"categoryId":"S"},
          {"name":{"en":"R2"},"categoryId":"R","subCategories":["S"]},
          {"name":{"en":"S2"},"categoryId":"S"}]})"));
    // Both R are roots, but only the first takes its root position; the second keeps -1 and comes first.
    const auto roots = tree->roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "R2");
    EXPECT_EQ(roots[0]->sortOrder(), -1);
    EXPECT_EQ(roots[1]->name(), "R1");
    EXPECT_EQ(roots[1]->sortOrder(), 1);
    // The child id names the first S, linked last by the second R; the second S stays unlinked.
    const auto branches = tree->categories();
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0]->name(), "S2");
    EXPECT_EQ(branches[0]->parentCategory(), nullptr);
    EXPECT_EQ(branches[1]->name(), "S1");
    EXPECT_EQ(branches[1]->parentCategory(), roots[0]);
    EXPECT_EQ(branches[1]->sortOrder(), 1);
    EXPECT_EQ(branches[1]->imageId(), "r1");              // the first R's icon, when the first R linked it
    EXPECT_EQ(branches[1]->rootImageId(), std::nullopt);  // the second R has none
}

TEST_F(CMSContentExtractionTest, StoreFieldsFollowTheLanguageRules) {
    PlatformLocale::setCurrentIdentifier("fr_FR");
    const auto store = storeWith(R"(
        "shortName":{"fr":null,"en":"S"}, "description":{"en":"D"}, "website":{"de":"w"},
        "keywords":{"en":"a,b, c"}, "socialMedia":{"twitter":"t","facebook":null},
        "iconImage":{"fr":null,"en":"i"}, "iconDark":{"en":"dark"},
        "category":{"_id":"cat","name":{"en":"Food","fr":"Cuisine"}},
        "subCategories":[{"_id":"s1","name":{"en":"One"}},{"_id":"s2","name":{"en":"Two","fr":"Deux"}}],
        "coverImages":{"en":[null,"img"]},
        "textStyle":{"en":{"rotation":90}},
        "iconStyle":{"fr":{"rotation":45.5}},
        "style":{"en":{}},
        "openingHours":{"a":null,"b":[{"open":{"day":2,"time":540},"close":{"day":2,"time":1020}}]})");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->syncId(), "s9");
    EXPECT_EQ(store->englishName(), "Shop");
    EXPECT_EQ(store->longName(), "Boutique");
    EXPECT_EQ(store->shortName(), "");  // the French key is present with null: English is not tried
    EXPECT_EQ(store->descriptionText(), "D");
    EXPECT_EQ(store->website(), "");
    EXPECT_EQ(store->phoneNumber(), "");
    EXPECT_EQ(store->keywords(), (std::vector<std::string>{"a", "b", " c"}));
    EXPECT_EQ(store->socialMedia()->size(), 2u);
    EXPECT_EQ(store->iconImage(), std::nullopt);  // a null user-language value gives no value
    EXPECT_EQ(store->iconDark(), "dark");
    EXPECT_EQ(store->iconLight(), "");  // no map at all
    EXPECT_EQ(store->imageBaseUrl(), "https://img/");
    EXPECT_EQ(store->categoryName(), "Cuisine");
    EXPECT_EQ(store->category()->id, "cat");
    ASSERT_EQ(store->subCategories()->size(), 2u);
    EXPECT_EQ(store->subCategoryNames(), (std::vector<std::string>{"Deux"}));
    EXPECT_EQ(store->coverImages(), (std::vector<std::string>{"img"}));
    // A text style without location leaves the label point unset; its rotation is kept.
    EXPECT_FALSE(store->textLocation().has_value());
    EXPECT_EQ(store->textRotation(), 90.0f);
    // An icon style without location still sets the icon point (0, 0).
    EXPECT_EQ(store->iconLocation(), CMSEntityInfo::Location(0.0, 0.0));
    EXPECT_EQ(store->iconRotation(), 45.5f);
    EXPECT_EQ(store->iconSize(), 0.0f);
    EXPECT_EQ(store->iconId(), "");
    // A style option without flags: no icon, text shown.
    EXPECT_EQ(store->useIcon(), false);
    EXPECT_EQ(store->useText(), true);
    ASSERT_TRUE(store->businessHours().has_value());
    const auto daily = store->getOpeningHours();
    ASSERT_TRUE(daily.has_value());
    ASSERT_EQ(daily->size(), 1u);
    EXPECT_EQ(daily->front()->hourOpens(), 9);
    EXPECT_EQ(daily->front()->hourCloses(), 17);
    EXPECT_EQ(daily->front()->allDay(), 0);
}

TEST_F(CMSContentExtractionTest, AbsentMembersKeepTheStoreDefaults) {
    const auto store = storeWith(R"("subCategories":[{"_id":"s","name":{"fr":"Seul"}}],
        "textStyle":{"en":{"location":[4.5]}}, "iconStyle":{"en":{"location":[1,2,3],"size":2,"iconId":"x"}},
        "openingHours":{"a":null}, "coverImages":{"en":null}, "keywords":"not a map")");
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->category().has_value());
    EXPECT_EQ(store->categoryName(), "");
    EXPECT_TRUE(store->subCategoryNames().empty());  // no user or default names at all
    EXPECT_EQ(store->textLocation(), CMSEntityInfo::Location(4.5, 4.5));
    EXPECT_EQ(store->textRotation(), 0.0f);
    EXPECT_EQ(store->iconLocation(), CMSEntityInfo::Location(1.0, 3.0));
    EXPECT_FALSE(store->iconRotation().has_value());
    EXPECT_EQ(store->iconSize(), 2.0f);
    EXPECT_FALSE(store->useIcon().has_value());
    EXPECT_FALSE(store->businessHours().has_value());  // only null lists: nothing to set
    EXPECT_FALSE(store->getOpeningHours().has_value());
    EXPECT_TRUE(store->coverImages().empty());
    EXPECT_TRUE(store->keywords().empty());
    EXPECT_EQ(store->iconImage(), "");
}

TEST_F(CMSContentExtractionTest, BuildingStoresReachOnlyAHeldBuilding) {
    const auto reply = [](const std::string& entities) {
        return decode<EntitiesResponse>(R"({"syncId":"s","imageBaseUrl":"u")" + entities + "}");
    };
    const std::string oneStore =
        R"(,"entities":[{"entityId":5,"buildingId":21,"floorId":3,"holidayOpeningHours":[],"propertyId":7,"longName":{}}])";
    std::vector<bool> flags;
    const auto record = [&](bool flag) { flags.push_back(flag); };

    // Not held yet: dropped, and the callback still gets true.
    CMSContentExtraction::extractBuildingData(kProperty, kBuilding, reply(oneStore), record);
    const auto building = holdBuilding();
    EXPECT_TRUE(building->entityMap().empty());
    CMSContentExtraction::extractBuildingData(kProperty, kBuilding, reply(""), record);
    CMSContentExtraction::extractBuildingData(kProperty, kBuilding, reply(R"(,"entities":[])"), record);
    EXPECT_TRUE(building->entityMap().empty());
    CMSContentExtraction::extractBuildingData(kProperty, kBuilding, reply(oneStore), record);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, true}));
    ASSERT_EQ(building->entityMap().count(5), 1u);
    EXPECT_FALSE(building->entityMap().at(5)->freeRotation());  // copied from the building
}

}  // namespace
}  // namespace Velnora
