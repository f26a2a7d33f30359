/*
 * Checks how a category view turns a content tree into maps of handles keyed by uid. Most tests
 * put trees into the shared content manager, make a view for a property id or for none, and read
 * its maps. A view takes its tree from the manager when it is made, so the manager has to be
 * filled first. The last two tests leave the manager alone and work on one handle and one tree
 * record.
 */
#include "sdk/content/category/VLCategoryTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/CMSManager.h"
#include "sdk/content/category/PropertyCategoryTree.h"
#include "sdk/content/category/VLCategory.h"

namespace Velnora {
namespace {

class VLCategoryTreeTest : public ::testing::Test {
  protected:
    // The manager is shared by the whole process, so a tree left under property 5 by one test
    // would be found by the next.
    void SetUp() override { CMSManager::resetSharedForTesting(); }
    void TearDown() override { CMSManager::resetSharedForTesting(); }

    // Makes a new CMSCategory for each uid of each list, so a uid named in both lists is two
    // objects in the tree.
    static std::shared_ptr<CMSCategoryTree> tree(std::vector<std::string> roots,
                                                 std::vector<std::string> categories) {
        const auto of = [](const std::vector<std::string>& uids) {
            CMSCategoryTree::Categories list;
            for (const auto& uid : uids) list.push_back(std::make_shared<CMSCategory>(uid));
            return list;
        };
        auto result = std::make_shared<CMSCategoryTree>();
        result->setRoots(of(roots));
        result->setCategories(of(categories));
        return result;
    }
};

TEST_F(VLCategoryTreeTest, AMapHoldsEachUidOfTheRootsAndCategoriesOnce) {
    // The lists hold four entries but three uids: "B" is both a root and a category and has to end
    // up under one key.
    const auto content = tree({"A", "B"}, {"B", "C"});
    CMSManager::shared()->setPropertyCategoryTree(5, content);
    const VLCategoryTree view(5);
    EXPECT_EQ(view.propertyId(), std::optional<int64_t>(5));
    EXPECT_EQ(view.categoryType(), CategoryType::Property);
    EXPECT_EQ(view.categoryTree(), content);

    const auto map = view.categoryMap();
    ASSERT_EQ(map.size(), 3u);
    for (const char* uid : {"A", "B", "C"}) {
        SCOPED_TRACE(uid);
        ASSERT_EQ(map.count(uid), 1u);
        EXPECT_EQ(map.at(uid)->guid(), uid);
        EXPECT_EQ(map.at(uid)->propertyId(), std::optional<int64_t>(5));
        // A handle from the map carries the ids only; the tree's CMSCategory is not attached to
        // it.
        EXPECT_EQ(map.at(uid)->cmsCategory(), nullptr);
    }
    // Every map call makes new handles.
    EXPECT_NE(view.categoryMap().at("B"), map.at("B"));

    // Changes inside the same tree object are seen; a tree replaced in the manager is not.
    content->setCategories({});
    // With the categories gone, the roots "A" and "B" remain, so the size falls from 3 to 2. The
    // maps are worked out at each call from the tree object the view shares with the test.
    EXPECT_EQ(view.categoryMap().size(), 2u);
    CMSManager::shared()->setPropertyCategoryTree(5, tree({"Z"}, {}));
    EXPECT_EQ(view.categoryMap().count("Z"), 0u);
    // A view made after the replacement takes the new tree, while the older view above still reads
    // the old one.
    EXPECT_EQ(VLCategoryTree(5).categoryMap().count("Z"), 1u);
}

TEST_F(VLCategoryTreeTest, TheGlobalTreeHasNoPropertyAndItsHandlesNone) {
    CMSManager::shared()->setCategoryTreeGlobal(tree({"food"}, {"cafe"}));
    CMSManager::shared()->setPropertyCategoryTree(5, tree({"shops"}, {}));
    const VLCategoryTree global;
    EXPECT_FALSE(global.propertyId().has_value());
    EXPECT_EQ(global.categoryType(), CategoryType::Global);
    const auto map = global.categoryMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_FALSE(map.at("cafe")->propertyId().has_value());
    // Without a property id the property map is empty, although the manager does hold a tree for
    // property 5.
    EXPECT_TRUE(global.propertyCategoryMap().empty());

    // The property id, not the type, picks the map.
    const VLCategoryTree property(5);
    // The global map of a property view is made from the view's own tree, hence "shops", but its
    // handles get no property id.
    EXPECT_EQ(property.globalCategoryMap().count("shops"), 1u);
    EXPECT_FALSE(property.globalCategoryMap().at("shops")->propertyId().has_value());
}

TEST_F(VLCategoryTreeTest, WithoutContentTheViewIsMadeAndItsMapsAreEmpty) {
    const VLCategoryTree property(5);
    EXPECT_EQ(property.categoryTree(), nullptr);
    EXPECT_TRUE(property.categoryMap().empty());
    EXPECT_TRUE(VLCategoryTree().categoryMap().empty());

    // A tree set afterwards on the view itself is read by its maps.
    VLCategoryTree later(7);
    later.setCategoryTree(tree({"x"}, {}));
    // The handles take id 7 from the view itself; the manager has no tree for that property.
    EXPECT_EQ(later.categoryMap().at("x")->propertyId(), std::optional<int64_t>(7));
}

TEST_F(VLCategoryTreeTest, AHandleAnswersOnlyItsIdsAndTheAttachedCategory) {
    VLCategory category("food");
    EXPECT_EQ(category.guid(), "food");
    EXPECT_FALSE(category.propertyId().has_value());
    EXPECT_EQ(category.categoryInfo(), nullptr);
    // With no record attached the text answers are empty strings and the child lists are empty, so
    // callers need no null check for these.
    EXPECT_EQ(category.name(), "");
    EXPECT_EQ(category.categoryKey(), "");
    EXPECT_EQ(category.categoryGuid(), "");
    EXPECT_EQ(category.imageGuid(), "");
    EXPECT_EQ(category.selectedImageGuid(), "");
    EXPECT_TRUE(category.childrenGuids().empty());
    EXPECT_TRUE(category.orderedChildrenGuids().empty());
    EXPECT_EQ(category.categoryTree(), nullptr);

    const auto attached = std::make_shared<CMSCategory>("food");
    category.setCmsCategory(attached);
    // The attached record is handed back as the same object, not as a copy.
    EXPECT_EQ(category.categoryInfo(), attached);
}

TEST_F(VLCategoryTreeTest, APropertyTreeRecordIsReadAndWritten) {
    PropertyCategoryTree record(9);
    // Reading through the base type shows that the record's setters change what users of
    // CategoryTree see.
    const CategoryTree& asTree = record;
    EXPECT_EQ(asTree.propertyId(), std::optional<int64_t>(9));
    EXPECT_EQ(asTree.categoryType(), CategoryType::Property);
    record.setPropertyId(std::nullopt);
    record.setCategoryType(CategoryType::Global);
    EXPECT_FALSE(asTree.propertyId().has_value());
    EXPECT_EQ(asTree.categoryType(), CategoryType::Global);
}

}  // namespace
}  // namespace Velnora
