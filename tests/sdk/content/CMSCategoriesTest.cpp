// The host's category registry: categories by id, the roots and the delegates' refreshes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/CMSCategories.h"

namespace Velnora {
namespace {

// Records each refresh with the roots it saw, and may change the registry from inside the refresh.
class RecordingDelegate : public CategoriesDelegate {
  public:
    // The log is held by reference and must outlive the delegate, which the shared registry may
    // keep until its delegates are replaced.
    explicit RecordingDelegate(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void refreshCategories() override {
        // Reading the roots here shows that the registry stores a change before it refreshes
        // anyone: "a:2" means that delegate a already saw two roots.
        log_.push_back(name_ + ":" + std::to_string(CMSCategories::shared()->getRoots().size()));
        if (addDuringRefresh)
            CMSCategories::shared()->addCategory(std::make_shared<CMSCategory>("from-" + name_));
    }
    bool addDuringRefresh = false;

  private:
    std::vector<std::string>& log_;
    const std::string name_;
};

// The registry is one shared object, so the test checks its initial ids first and empties it again
// at the end.
TEST(CMSCategoriesTest, RootChangesRefreshEveryDelegateInOrderCategoriesDoNot) {
    const auto registry = CMSCategories::shared();
    ASSERT_EQ(registry, CMSCategories::shared());
    EXPECT_EQ(registry->propertyId(), -1);
    EXPECT_EQ(registry->categoryId(), "");

    std::vector<std::string> log;
    auto first = std::make_shared<RecordingDelegate>(log, "a");
    auto second = std::make_shared<RecordingDelegate>(log, "b");
    second->addDuringRefresh = true;  // a delegate may call back into the registry
    registry->addDelegate(first);
    registry->addDelegate(second);
    registry->addDelegate(first);  // added twice, called twice

    EXPECT_EQ(registry->getCategory("food"), nullptr);
    registry->addCategory(std::make_shared<CMSCategory>("food", "Food"));
    // A second category with the same id replaces the first, so the name becomes "Dining".
    registry->addCategory(std::make_shared<CMSCategory>("food", "Dining"));
    ASSERT_NE(registry->getCategory("food"), nullptr);
    EXPECT_EQ(registry->getCategory("food")->name(), "Dining");
    EXPECT_TRUE(log.empty());

    ::testing::internal::CaptureStdout();
    registry->setRoots({"food", "shops"});
    registry->setRoots({"food", "shops"});  // unchanged, refreshed all the same
    registry->appendRoot("toilets");
    registry->setRoots({});
    const std::string lines = ::testing::internal::GetCapturedStdout();

    // Four root changes times three registrations give twelve entries, each round in the order a,
    // b, a, with 2, 2, 3 and 0 roots.
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "a:2", "a:2", "b:2", "a:2", "a:3", "b:3", "a:3",
                                             "a:0", "b:0", "a:0"}));
    // The printed number is the total after the change: one root appended to two prints 3.
    EXPECT_NE(lines.find("Added category roots 3"), std::string::npos);
    EXPECT_NE(lines.find("Added category roots 0"), std::string::npos);
    // The category added from inside the refresh was kept.
    EXPECT_NE(registry->getCategory("from-b"), nullptr);
    EXPECT_EQ(registry->getRoots(), std::vector<std::string>{});

    // Setting the delegates or the map directly calls nobody.
    registry->setCategoryMap({{"kept", std::make_shared<CMSCategory>("kept")}});
    // This replaces the whole list of three registrations, so the next root change adds one entry,
    // from b, and the log grows from 12 to 13.
    registry->setDelegates({second});
    EXPECT_EQ(log.size(), 12u);
    EXPECT_EQ(registry->getCategory("food"), nullptr);
    EXPECT_NE(registry->getCategory("kept"), nullptr);
    registry->appendRoot("one");
    EXPECT_EQ(log.back(), "b:1");
    EXPECT_EQ(log.size(), 13u);
    // The delegates go first: b would otherwise answer the last setRoots by adding "from-b" to the
    // map just cleared.
    registry->setDelegates({});
    registry->setCategoryMap({});
    registry->setRoots({});
}

TEST(CMSCategoriesTest, OperationsWithoutADesignedBehaviourLogAndReturn) {
    const auto registry = CMSCategories::shared();
    ::testing::internal::CaptureStdout();
    registry->getEntityCategoryId();
    registry->isCategoryInSubTree();
    registry->getCategoryMap();
    // Unlike the calls above, this one has a result to check: a category carrying the requested
    // id, though the test registered none.
    const auto category = registry->getCategoryWithId("cafe");
    const std::string lines = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->guid(), "cafe");
    for (const char* name :
         {"getEntityCategoryId()", "isCategoryInSubTree()", "getCategoryMap()", "getCategoryWithId(_:)"})
        EXPECT_NE(lines.find(std::string(name) + " is not implemented"), std::string::npos) << name;
}

}  // namespace
}  // namespace Velnora
