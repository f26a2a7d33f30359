/*
 * Checks how a flat list of searchable items becomes a two-level tree of SearchablesData nodes,
 * and which name, logo and entity a node then gives. A list starting with a single item is grouped
 * by display name; one starting with a group keeps its items as nodes, with their entities
 * beneath. Real entities read name and logo from the shared content manager, which SetUp() fills,
 * and `described` turns trees into strings to compare.
 */
#include "sdk/search/SearchablesData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/search/SearchEntity.h"
#include "sdk/search/VLSearchEntitySearchFace.h"
#include "tests/sdk/search/FakeSearchable.h"

namespace Velnora {
namespace {

using TestSearch::FakeSearchable;

// A node as "name[child,child]", or the leaf's display name.
std::string described(const SearchablesData& node) {
    if (node.children().empty()) return node.displayName();
    std::string text = node.displayName() + "[";
    // The last character tells whether a child is the first and needs no comma. Children are
    // written by name alone, so a third level would not show.
    for (const auto& child : node.children()) text += (text.back() == '[' ? "" : ",") + child.displayName();
    return text + "]";
}

std::vector<std::string> described(const std::vector<SearchablesData>& nodes) {
    std::vector<std::string> texts;
    for (const auto& node : nodes) texts.push_back(described(node));
    return texts;
}

class SearchablesDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CMSManager::resetSharedForTesting();
        auto property = std::make_shared<CMSPropertyInfo>(50, 5);
        auto tower = std::make_shared<CMSBuildingInfo>(120, 5, 12, -1);
        // The first element fixes the type as std::tuple, which lets the second be a bare braced
        // list. Store 1201 has an empty logo and 1202 a real one, which the logo checks rely on.
        for (const auto& [id, name, logo] : {std::tuple{1201, "Cafe", ""}, {1202, "Cafe", "https://img/"}}) {
            auto store = std::make_shared<CMSStoreInfo>(id, 5, 12, 121);
            store->setLongName(name);
            store->setImageBaseUrl(std::string(logo));
            tower->addStoreInfo(store);
        }
        property->addBuildingInfo(tower);
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override { CMSManager::resetSharedForTesting(); }

    static std::shared_ptr<VLSearchEntity> store(int64_t id) {
        return VLSearchEntity::initWithSearchEntity(
            std::make_shared<BuildingSearchEntity>(ContentSearchEntity::Ids{5, 12, 121, id}));
    }
};

TEST_F(SearchablesDataTest, ItemsGroupByDisplayNameInTheOrderNamesFirstOccur) {
    const auto a1 = FakeSearchable::named("A");
    const auto b = FakeSearchable::named("B");
    const auto a2 = FakeSearchable::named("A");
    const auto tree = SearchablesData::groupSearchables({a1, b, nullptr, a2});
    // The null is dropped, and a name that occurs once still gets a parent with one child. The
    // second "A" joins the first although "B" stands between them.
    EXPECT_EQ(described(tree), (std::vector<std::string>{"A[A,A]", "B[B]"}));
    // A group node stands on the first item of its name.
    EXPECT_EQ(tree[0].searchable(), a1);
    EXPECT_EQ(tree[0].children()[1].searchable(), a2);
    EXPECT_EQ(tree[1].entity(), nullptr);  // a node with children stands for no one entity

    EXPECT_TRUE(SearchablesData::groupSearchables({}).empty());
    EXPECT_TRUE(SearchablesData::groupSearchableGroups({}).empty());
}

TEST_F(SearchablesDataTest, AListStartingWithAGroupIsTreeOfGroupsAndTheirEntities) {
    const auto cafes = std::make_shared<SearchEntity>("Cafes", VLDataType::building, 5, 12,
                                                      SearchEntity::Entities{store(1201), store(1202)});
    const auto loose = std::make_shared<VLSearchEntitySearchFace>(store(1202));
    const auto empty = FakeSearchable::named("Empty");
    const auto tree = SearchablesData::groupSearchables({cafes, loose, empty});
    // The loose entity becomes a node above itself, while the item without entities stays a leaf.
    EXPECT_EQ(described(tree), (std::vector<std::string>{"Cafes[Cafe,Cafe]", "Cafe[Cafe]", "Empty"}));
    EXPECT_EQ(tree[1].children()[0].entity(), loose->entity());

    // The logo of a group node is its first member's non-empty one; a leaf's is its entity's, "" included.
    EXPECT_EQ(tree[0].logoImageUrl(), "https://img/");
    const SearchablesData leaf(std::make_shared<VLSearchEntitySearchFace>(store(1201)));
    EXPECT_EQ(leaf.logoImageUrl(), "");
    EXPECT_EQ(leaf.displayName(), "Cafe");
    // No entity means no logo value at all, unlike the leaf above, whose entity has an empty one.
    EXPECT_EQ(SearchablesData(empty).logoImageUrl(), std::nullopt);
    SearchablesData onlyEmptyLogos(empty);
    onlyEmptyLogos.setChildren({leaf});
    // The child's "" does not count as a logo, so the parent reports none where the leaf itself
    // reports "".
    EXPECT_EQ(onlyEmptyLogos.logoImageUrl(), std::nullopt);
}

TEST_F(SearchablesDataTest, ACopyKeepsTheIdAndNewNodesDrawNewOnes) {
    const auto item = FakeSearchable::named("A");
    const SearchablesData node(item);
    const SearchablesData copy = node;
    EXPECT_EQ(copy.id(), node.id());
    EXPECT_EQ(copy, node);
    // The id belongs to the node, not to the item: the same item in a new node gets another id.
    EXPECT_NE(SearchablesData(item).id(), node.id());
}

}  // namespace
}  // namespace Velnora
