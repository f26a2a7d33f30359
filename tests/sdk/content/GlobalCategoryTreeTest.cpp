// The global category tree built from a global category reply: which categories are kept, their names,
// the order of roots (their position in the reply's root list) and of the other categories (their
// position in their parent's child list, unlisted ones first).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSContentExtraction.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

struct Placed {
    std::string uid;
    int64_t sortOrder = 0;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> placed(const CMSCategoryTree::Categories& categories) {
    std::vector<Placed> result;
    for (const auto& category : categories)
        result.push_back({category->categoryUid(), category->sortOrder()});
    return result;
}

std::ostream& operator<<(std::ostream& out, const Placed& p) { return out << p.uid << ":" << p.sortOrder; }

// Categories in reply order A, U, B, C, D, T, N: A lists C, a missing id and D (third); U and N are listed
// by no parent; T is named only in German; N has a French and an English name.
constexpr char kCategories[] = R"("categories":[
    {"name":{"en":"A"},"categoryId":"A","iconImage":"a.png","subCategories":["C","missing","D"]},
    {"name":{"en":"U"},"categoryId":"U"},
    {"name":{"en":"B"},"categoryId":"B"},
    {"name":{"en":"C"},"categoryId":"C"},
    {"name":{"en":"D"},"categoryId":"D"},
    {"name":{"de":"T"},"categoryId":"T"},
    {"name":{"fr":"Nord","en":"North"},"categoryId":"N"}]})";

class GlobalCategoryTreeTest : public ContentFixture {
  protected:
    std::shared_ptr<CMSCategoryTree> build(const std::string& roots) {
        return CMSContentExtraction::buildGlobalCategoryTree(decode<GlobalCategoriesResponse2>(
            R"({"syncId":"g1","imageBaseUrl":"https://icons/","roots":[)" + roots + "]," + kCategories));
    }
    static std::string root(const std::string& id) {
        return R"({"name":{"en":")" + id + R"("},"categoryId":")" + id + R"("})";
    }
};

TEST_F(GlobalCategoryTreeTest, RootsTakeTheirPositionInTheRootList) {
    struct Case {
        const char* name;
        std::string roots;
        std::vector<Placed> expected;
    };
    const Case cases[] = {
        {"listed B, A", root("B") + "," + root("A"), {{"B", 0}, {"A", 1}}},
        {"listed A, B", root("A") + "," + root("B"), {{"A", 0}, {"B", 1}}},
        {"B listed twice keeps its later position",
         root("B") + "," + root("A") + "," + root("B"),
         {{"A", 1}, {"B", 2}}},
        {"a root the categories lack is left out",
         root("B") + "," + root("Z") + "," + root("A"),
         {{"B", 0}, {"A", 2}}},
        {"no roots", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = build(c.roots);
        EXPECT_TRUE(tree->global());
        EXPECT_EQ(tree->syncId(), "g1");
        EXPECT_EQ(tree->imageBaseUrl(), "https://icons/");
        EXPECT_EQ(placed(tree->roots()), c.expected);
    }
}

TEST_F(GlobalCategoryTreeTest, OtherCategoriesFollowTheirParentsChildListAndUnlistedOnesComeFirst) {
    PlatformLocale::setCurrentIdentifier("fr_FR");
    const auto tree = build(root("B") + "," + root("A"));
    // T (German only) is dropped; U and N keep reply order among the unlisted; D, listed third, is 3.
    EXPECT_EQ(placed(tree->categories()), (std::vector<Placed>{{"U", -1}, {"N", -1}, {"C", 1}, {"D", 3}}));
    const auto categories = tree->categories();
    EXPECT_EQ(categories[1]->name(), "Nord");
    EXPECT_EQ(categories[1]->nameKey(), "North");
    EXPECT_EQ(categories[0]->name(), "U");
    EXPECT_EQ(categories[0]->nameKey(), "U");
    EXPECT_EQ(categories[3]->parentCategory()->categoryUid(), "A");
    EXPECT_EQ(categories[3]->rootImageId(), "a.png");
    EXPECT_EQ(categories[0]->parentCategory(), nullptr);
}

TEST_F(GlobalCategoryTreeTest, AReplyNamedOnlyInAThirdLanguageGivesAnEmptyTree) {
    const auto tree = CMSContentExtraction::buildGlobalCategoryTree(decode<GlobalCategoriesResponse2>(
        R"({"syncId":"g","imageBaseUrl":"https://i/","roots":[{"name":{"de":"R"},"categoryId":"R"}],)"
        R"("categories":[{"name":{"de":"R"},"categoryId":"R","subCategories":["S"]},)"
        R"({"name":{"de":"S"},"categoryId":"S"}]})"));
    EXPECT_TRUE(tree->roots().empty());
    EXPECT_TRUE(tree->categories().empty());
}

}  // namespace
}  // namespace Velnora
