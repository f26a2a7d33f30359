// The category graph of a content tree and the POI-category answers built on it: kinds, icon addresses,
// sort orders, links two levels deep, and the answers for a property without a tree.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSContentExtraction.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/category/Category.h"
#include "sdk/content/category/CategoryNode.h"
#include "sdk/content/category/PropertyCategoriesResult.h"
#include "sdk/content/category/PropertyCategoryTree.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

std::vector<std::string> ids(const PoiCategoriesResult::Categories& categories) {
    std::vector<std::string> result;
    for (const auto& category : categories) result.push_back(category->id());
    return result;
}

class CategoryGraphTest : public ContentFixture {
  protected:
    // Roots R1 and R2; R1 names B1 and B2 as children, B2 names B1; B1 names R2.
    void installTree() {
        const auto reply = decode<PropertyCategoriesResponse>(std::string(
            R"({"syncId":"s","imageBaseUrl":"https://i/","roots":[{"name":{"en":"x"},"categoryId":"R1"},)"
            R"({"name":{"en":"x"},"categoryId":"R2"}],"categories":[)"
            R"({"name":{"en":"Food Court"},"categoryId":"R1","iconImage":"r1.png","subCategories":["B1","B2"]},)"
            R"({"name":{"en":"Shops"},"categoryId":"R2"},)"
            R"({"name":{"en":"Coffee"},"categoryId":"B1","subCategories":["R2"]},)"
            R"({"name":{"en":"Tea"},"categoryId":"B2","subCategories":["B1"]}]})"));
        CMSContentExtraction::extractPropertyCategories(5, reply, nullptr);
    }
};

TEST_F(CategoryGraphTest, GraphCategoriesTakeKindIconAndTheTreesSortOrder) {
    CMSCategory root("r", "Root", "Root", "https://i/", "r.png");
    root.setIsRoot(true);
    root.setSortOrder(9);
    const Category fromRoot(root, 3);
    EXPECT_EQ(fromRoot.type(), iCategoryType::Root);
    EXPECT_EQ(fromRoot.iconUrl(), "https://i/r.png");
    EXPECT_EQ(fromRoot.sortOrder(), 3);
    const Category noBase(CMSCategory("b", "B", "B", std::nullopt, "b.png"));
    EXPECT_EQ(noBase.type(), iCategoryType::Branch);
    EXPECT_EQ(noBase.iconUrl(), "");
    EXPECT_EQ(Category("a", "one", iCategoryType::Other), Category("a", "two", iCategoryType::Root));
}

TEST_F(CategoryGraphTest, LinksGoOneWayPerCallAndTwoLevelsDeep) {
    auto a = std::make_shared<Category>("A", "A", iCategoryType::Branch);
    auto b = std::make_shared<Category>("B", "B", iCategoryType::Branch);
    auto c = std::make_shared<Category>("C", "C", iCategoryType::Branch);
    auto d = std::make_shared<Category>("D", "D", iCategoryType::Branch);
    a->addChild(b);
    EXPECT_TRUE(a->isParentOf(*b));
    EXPECT_TRUE(a->isAncestorOf(*b));
    EXPECT_FALSE(b->isChildOf(*a));
    EXPECT_FALSE(b->isDescendantOf(*a));
    b->addParent(a);
    EXPECT_TRUE(b->isDescendantOf(*a));
    b->addChild(c);
    c->addChild(d);
    EXPECT_TRUE(a->isAncestorOf(*c));
    EXPECT_FALSE(a->isAncestorOf(*d));  // three levels down
    std::weak_ptr<Category> weakA = a;
    a.reset();
    EXPECT_TRUE(weakA.expired());  // a child's link does not keep its parent
    EXPECT_TRUE(b->getParentCategories().empty());
}

TEST_F(CategoryGraphTest, ResultsAnswerFromThePropertysTree) {
    installTree();
    const auto tree = CMSManager::shared()->getPropertyCategoryTree(5);
    ASSERT_TRUE(tree);
    const auto result = tree->poiCategoriesResult();
    EXPECT_EQ(result, tree->poiCategoriesResult());
    EXPECT_EQ(ids(result->getAllCategories()), (std::vector<std::string>{"B1", "B2", "R1", "R2"}));
    EXPECT_EQ(ids(result->getRootCategories()), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(result->findById("R1")->sortOrder(), 1);
    EXPECT_EQ(result->findById("r1"), nullptr);
    EXPECT_EQ(result->findById("R1")->iconUrl(), "https://i/r1.png");
    EXPECT_EQ(ids(result->findByName("COURT")), (std::vector<std::string>{"R1"}));
    EXPECT_TRUE(result->findByName("").empty());
    EXPECT_EQ(ids(result->getChildCategories("R1")), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(ids(result->getDescendantCategories("R1")), (std::vector<std::string>{"B1", "B2", "R2", "B1"}));
    EXPECT_EQ(ids(result->getParentCategories("B1")), (std::vector<std::string>{"B2", "R1"}));
    EXPECT_EQ(ids(result->getAncestorCategories("B1")), (std::vector<std::string>{"B2", "R1", "R1"}));
    EXPECT_TRUE(result->getDescendantCategories("missing").empty());
}

TEST_F(CategoryGraphTest, TheNodeTreeHasRootsAndTheirBranchesAndSearchesInPreOrder) {
    installTree();
    const auto tree = CMSManager::shared()->getPropertyCategoryTree(5);
    const auto top = tree->treeNode();
    ASSERT_TRUE(top);
    EXPECT_EQ(PropertyCategoriesResult(5).treeNode(), top);
    EXPECT_EQ(top->nodeType(), NodeType::Other);
    EXPECT_EQ(top->value()->name(), "Roots");
    EXPECT_EQ(top->findById(""), top);
    const auto rootNodes = top->childNodes();
    ASSERT_EQ(rootNodes.size(), 2u);
    EXPECT_EQ(rootNodes[0]->value()->id(), "R1");
    EXPECT_EQ(rootNodes[0]->parent(), top);
    // Only branch categories are nested, one level: R1 names B1 and B2; R2 (a root named by B1) is not.
    EXPECT_EQ(ids(rootNodes[0]->childCategories()), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(rootNodes[1]->childNodes().empty());
    EXPECT_EQ(top->findById("B2")->nodeType(), NodeType::Branch);
    EXPECT_EQ(top->find(Category("B1", "other name", iCategoryType::Other))->value()->name(), "Coffee");
    EXPECT_EQ(top->findByName("coffee").size(), 0u);
    EXPECT_EQ(top->findByName("Coffee").size(), 1u);
    // A node cannot be hung below itself or its own descendants.
    EXPECT_FALSE(rootNodes[0]->addChild(top));
    EXPECT_FALSE(top->addChild(top));
}

// Stored rows: root "food" (French and English names, children cafe, an id-less child, bar and "gone"),
// root "shops" (a French name with a region, no English row), branch "cafe" (English only), branch "bar"
// (no language rows) and a branch without an id.
PropertyCategoryDO storedTree() {
    PropertyCategoryDO row;
    row.propertyId = 12;
    row.syncId = "s9";
    row.imageBaseUrl = "https://icons/";
    row.rootCategories = {
        {"food", 12, "food.png", "Food", {{"en", "Food"}, {"fr", "Cuisine"}}, {"cafe", "", "bar", "gone"}},
        {"shops", 12, std::nullopt, std::nullopt, {{"fr_CA", "Boutiques"}, {"", "Unnamed"}}, {}},
    };
    row.branchCategories = {
        {"cafe", 12, std::nullopt, "Cafe", {{"en", "Cafe"}, {"fr", std::nullopt}}, {}},
        {"bar", 12, std::nullopt, std::nullopt, {}, {}},
        {"", 12, std::nullopt, std::nullopt, {{"en", "No id"}}, {}},
    };
    return row;
}

TEST_F(CategoryGraphTest, AStoredTreeTakesItsRowsNamesInTheContentLanguageAndOnlyForwardLinks) {
    PlatformLocale::setCurrentIdentifier("fr_FR");
    const CMSCategoryTree tree(storedTree());
    EXPECT_FALSE(tree.global());
    EXPECT_EQ(tree.propertyId(), 12);
    EXPECT_EQ(tree.syncId(), "s9");
    EXPECT_EQ(tree.imageBaseUrl(), "https://icons/");

    struct Expected {
        std::string uid, name, nameKey;
        std::vector<std::string> children;
    };
    const auto check = [](const CMSCategoryTree::Categories& records, const std::vector<Expected>& expected,
                          bool roots) {
        ASSERT_EQ(records.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].uid);
            EXPECT_EQ(records[i]->categoryUid(), expected[i].uid);
            EXPECT_EQ(records[i]->name(), expected[i].name);
            EXPECT_EQ(records[i]->nameKey(), expected[i].nameKey);
            EXPECT_EQ(records[i]->childrenUids(), expected[i].children);
            EXPECT_EQ(records[i]->imageBaseUrl(), "https://icons/");
            // The rows keep no order or parent; the roots are the categories stored as roots.
            EXPECT_EQ(records[i]->isRoot(), roots);
            EXPECT_EQ(records[i]->sortOrder(), -1);
            EXPECT_FALSE(records[i]->parentCategory());
        }
    };
    check(tree.roots(), {{"food", "Cuisine", "Food", {"cafe", "bar", "gone"}}, {"shops", "", "", {}}}, true);
    // A French row without a name falls back to English; no rows at all give empty names.
    check(tree.categories(), {{"cafe", "Cafe", "Cafe", {}}, {"bar", "", "", {}}, {"", "No id", "No id", {}}},
          false);
    EXPECT_EQ(tree.roots()[0]->imageId(), "food.png");

    // The views derive from the forward links: "gone" names nothing and is skipped.
    const auto rootNodes = tree.treeNode()->childNodes();
    ASSERT_EQ(rootNodes.size(), 2u);
    EXPECT_EQ(ids(rootNodes[0]->childCategories()), (std::vector<std::string>{"cafe", "bar"}));
    const auto graph = tree.tree();
    EXPECT_EQ(graph.size(), 5u);
}

TEST_F(CategoryGraphTest, AStoredTreeIsWalkedFromItsRootsLikeATreeFromAReply) {
    CMSManager::shared()->setPropertyCategoryTree(12, std::make_shared<CMSCategoryTree>(storedTree()));
    const auto tree = CMSManager::shared()->getPropertyCategoryTree(12);
    ASSERT_TRUE(tree);
    const auto result = tree->poiCategoriesResult();
    // The roots in the order the tree lists them, as graph categories of kind Root; the others are branches.
    EXPECT_EQ(ids(result->getRootCategories()), (std::vector<std::string>{"food", "shops"}));
    for (const auto& category : result->getAllCategories()) {
        SCOPED_TRACE(category->id());
        const bool root = category->id() == "food" || category->id() == "shops";
        EXPECT_EQ(category->type(), root ? iCategoryType::Root : iCategoryType::Branch);
        if (root) {
            EXPECT_TRUE(category->getParentCategories().empty());
        }
    }
    EXPECT_EQ(ids(result->getChildCategories("food")), (std::vector<std::string>{"cafe", "bar"}));
}

TEST_F(CategoryGraphTest, AnEmptyStoredTreeHasOnlyTheTopNode) {
    PropertyCategoryDO row;
    row.propertyId = 3;
    const CMSCategoryTree tree(row);
    EXPECT_EQ(tree.syncId(), "");
    EXPECT_FALSE(tree.imageBaseUrl().has_value());
    EXPECT_TRUE(tree.roots().empty());
    EXPECT_TRUE(tree.categories().empty());
    EXPECT_EQ(tree.treeNode()->value()->name(), "Roots");
    EXPECT_TRUE(tree.treeNode()->childNodes().empty());
    EXPECT_TRUE(tree.tree().empty());
}

TEST_F(CategoryGraphTest, AHostMaySetLinksIdsAndNodeAsTheyStand) {
    auto a = std::make_shared<Category>("A", "A", iCategoryType::Root);
    auto b = std::make_shared<Category>("B", "B", iCategoryType::Branch);
    a->setChildren({"B", "B", "missing"});
    a->setChildCategories({b, b});
    b->setParents({"A"});
    b->setParentCategories({a});
    EXPECT_EQ(a->children(), (std::vector<std::string>{"B", "B", "missing"}));
    EXPECT_EQ(a->getChildCategories().size(), 2u);
    EXPECT_EQ(b->parents(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(b->getParentCategories().front(), a);
    // Setting the links leaves the other category alone.
    EXPECT_TRUE(a->parents().empty());
    EXPECT_TRUE(b->getChildCategories().empty());

    EXPECT_FALSE(a->categoryNode());
    {
        auto node = std::make_shared<CategoryNode>(a, NodeType::Root);
        EXPECT_FALSE(a->categoryNode());  // a node does not point its category back at itself
        a->setCategoryNode(node);
        EXPECT_EQ(a->categoryNode(), node);
    }
    // The node owned the category, not the other way round: once the node is gone, so is the reference.
    EXPECT_FALSE(a->categoryNode());
}

TEST_F(CategoryGraphTest, TreeKindRecordsNameTheirPropertyAndKind) {
    CategoryTreeGlobal global;
    EXPECT_FALSE(global.propertyId().has_value());
    EXPECT_EQ(global.categoryType(), CategoryType::Global);
    const PropertyCategoryTree property(5);
    EXPECT_EQ(property.propertyId(), 5);
    EXPECT_EQ(property.categoryType(), CategoryType::Property);
    global.setPropertyId(9);
    global.setCategoryType(CategoryType::Property);
    EXPECT_EQ(global.propertyId(), 9);
    EXPECT_EQ(global.categoryType(), CategoryType::Property);
}

TEST_F(CategoryGraphTest, LinkingAListedChildOrParentAgainListsItOnce) {
    installTree();
    const auto tree = CMSManager::shared()->getPropertyCategoryTree(5);
    ASSERT_TRUE(tree);
    const auto graph = tree->tree();
    const auto r1 = std::find_if(graph.begin(), graph.end(), [](const auto& c) { return c->id() == "R1"; });
    ASSERT_NE(r1, graph.end());
    const auto category = std::dynamic_pointer_cast<Category>(*r1);
    ASSERT_TRUE(category);
    // The record already named B1 and B2; the tree builder's links add no second copy.
    EXPECT_EQ(category->children(), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(ids(category->getChildCategories()), (std::vector<std::string>{"B1", "B2"}));
    auto b1 = std::make_shared<Category>("B1", "B1", iCategoryType::Branch);
    category->addChild(b1);
    category->addParent(b1);
    category->addParent(b1);
    EXPECT_EQ(category->children(), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(category->parents(), (std::vector<std::string>{"B1"}));
}

TEST_F(CategoryGraphTest, NamesMatchUnderTheLocaleOfEachSearch) {
    PropertyCategoriesResult result(5);
    result.setTree({std::make_shared<Category>("a", "ISTANBUL Kebab", iCategoryType::Branch),
                    std::make_shared<Category>("b", "Coffee", iCategoryType::Branch)});
    PlatformLocale::setCurrentIdentifier("en_US");
    EXPECT_EQ(ids(result.findByName("istanbul")), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ids(result.findByName("cOfF")), (std::vector<std::string>{"b"}));
    // In Turkish a capital I lowers to a dotless i, so the same text no longer matches.
    PlatformLocale::setCurrentIdentifier("tr_TR");
    EXPECT_TRUE(result.findByName("istanbul").empty());
    EXPECT_EQ(ids(result.findByName("ıstanbul")), (std::vector<std::string>{"a"}));
    PlatformLocale::setCurrentIdentifier(std::nullopt);
}

TEST_F(CategoryGraphTest, ChildCategoriesAreReadOnce) {
    auto node = std::make_shared<CategoryNode>(std::make_shared<Category>("a", "A", iCategoryType::Root),
                                               NodeType::Root);
    EXPECT_TRUE(node->childCategories().empty());
    EXPECT_TRUE(node->addChild(std::make_shared<CategoryNode>(
        std::make_shared<Category>("b", "B", iCategoryType::Branch), NodeType::Branch)));
    EXPECT_TRUE(node->childCategories().empty());
    EXPECT_EQ(node->childNodes().size(), 1u);
}

TEST_F(CategoryGraphTest, AResultReadBeforeTheTreeStaysEmpty) {
    PropertyCategoriesResult early(5);
    EXPECT_TRUE(early.getAllCategories().empty());
    installTree();
    EXPECT_TRUE(early.getAllCategories().empty());
    EXPECT_EQ(early.findById("R1"), nullptr);
    EXPECT_EQ(PropertyCategoriesResult(5).getAllCategories().size(), 4u);
    EXPECT_TRUE(PropertyCategoriesResult(-1).getAllCategories().empty());
    EXPECT_EQ(PropertyCategoriesResult(-1).treeNode(), nullptr);
}

}  // namespace
}  // namespace Velnora
