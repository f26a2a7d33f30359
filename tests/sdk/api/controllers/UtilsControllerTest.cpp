// The utilities controller against the real bridge and the test venue with its content (building 12 is
// outlined by (0, 0)-(100, 60)), and, for the two server requests, a network client that
// writes down what it is asked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/controllers/UtilsController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/network/VLNetworkManager.h"
#include "tests/sdk/api/core/SearchContentVenue.h"

namespace Velnora {
namespace {

using Polygon = std::vector<std::shared_ptr<VLMercator>>;

// The rectangle (x0, y0)-(x1, y1) as a closed ring, the engine's form of a polygon: its corners in order,
// then the first again.
Polygon rectangle(double x0, double y0, double x1, double y1) {
    return {std::make_shared<VLMercator>(x0, y0, 0.0), std::make_shared<VLMercator>(x1, y0, 0.0),
            std::make_shared<VLMercator>(x1, y1, 0.0), std::make_shared<VLMercator>(x0, y1, 0.0),
            std::make_shared<VLMercator>(x0, y0, 0.0)};
}

class UtilsControllerTest : public VelnoraCpp::TestSupport::SearchContentVenue {
  protected:
    void SetUp() override {
        SearchContentVenue::SetUp();
        PropertyController::resetSharedForTesting();
        UtilsController::resetSharedForTesting();
    }
    void TearDown() override {
        CoreApi::setPropertyManager(nullptr);
        UtilsController::resetSharedForTesting();
        PropertyController::resetSharedForTesting();
        SearchContentVenue::TearDown();
    }
    static std::shared_ptr<UtilsControllerInterface> utils() { return UtilsController::shared(); }
};

TEST_F(UtilsControllerTest, DistancesUseOnlyTheMapPointsXAndY) {
    EXPECT_DOUBLE_EQ(utils()->getDistance(VLMercator(3.0, 4.0, 0.0), VLMercator(3.0, 4.0, 25.0)), 0.0);
    EXPECT_NEAR(utils()->getDistance(VLMercator(0.0, 0.0, 0.0), VLMercator(3.0, 4.0, 9.0)),
                utils()->getDistance(VLMercator(3.0, 4.0, 0.0), VLMercator(0.0, 0.0, 0.0)), 1e-9);
    EXPECT_GT(utils()->getDistance(VLMercator(0.0, 0.0, 0.0), VLMercator(3.0, 4.0, 0.0)), 0.0);
    // One degree of latitude is about 111 km.
    EXPECT_NEAR(utils()->getDistance(VLLatLng(45.0, 7.0), VLLatLng(46.0, 7.0)), 111000.0, 1000.0);
    EXPECT_DOUBLE_EQ(utils()->getDistance(VLLatLng(45.0, 7.0), VLLatLng(45.0, 7.0)), 0.0);
}

TEST_F(UtilsControllerTest, PolygonTestsAndDistancesOfPointsInsideOnAndOutside) {
    const Polygon square = rectangle(0.0, 0.0, 10.0, 10.0);
    struct Case {
        double x, y;
        bool inside;
        double distance;
    };
    const Case cases[] = {
        {5.0, 5.0, true, 0.0}, {15.0, 5.0, false, 5.0}, {5.0, -3.0, false, 3.0}, {13.0, 14.0, false, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const VLMercator point(c.x, c.y, 99.0);
        EXPECT_EQ(utils()->isPointInPolygon(point, square), c.inside);
        if (!c.inside) {
            EXPECT_NEAR(utils()->getDistFromPointToPolygon(point, square), c.distance, 1e-3);
        }
    }
}

TEST_F(UtilsControllerTest, TheZoneOfAPointIsThatOfTheLoadedBuildingContainingIt) {
    install();
    const auto inside = utils()->findPropertyAndBuilding(VLMercator(50.0, 30.0, 0.0));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->propertyId(), kProperty);
    EXPECT_EQ(inside->buildingId(), kBuilding);
    EXPECT_EQ(utils()->findPropertyAndBuilding(VLMercator(5000.0, 5000.0, 0.0)), nullptr);
}

TEST_F(UtilsControllerTest, SearchByNameCoversEveryKnownPropertyAndNothingWithoutOne) {
    // No property in the engine's memory yet: nothing to search.
    EXPECT_TRUE(utils()->findEntityByName("bakery").empty());
    install();
    EXPECT_EQ(displayNames(utils()->findEntityByName("bakry")),
              (std::vector<std::string>{"bakery", "bakery"}));
    EXPECT_TRUE(utils()->findEntityByName("xylophone").empty());
}

// A property controller that lists the given property ids.
class ListedProperties : public PropertyController {
  public:
    explicit ListedProperties(std::vector<int64_t> ids)
        : PropertyController(VelnoraCoreSyncApi::shared()), ids_(std::move(ids)) {}
    std::vector<int64_t> getAllIds() override { return ids_; }

  private:
    const std::vector<int64_t> ids_;
};

TEST_F(UtilsControllerTest, SearchByNameAsksForEveryListedPropertyInTurnAndKeepsRepeats) {
    install();
    // Property 99 is unknown and adds nothing; property 5, listed twice, gives its matches twice.
    CoreApi::setPropertyManager(
        std::make_shared<ListedProperties>(std::vector<int64_t>{kProperty, 99, kProperty}));
    EXPECT_EQ(displayNames(utils()->findEntityByName("Zoo")), (std::vector<std::string>{"Zoo", "Zoo"}));
    CoreApi::setPropertyManager(std::make_shared<ListedProperties>(std::vector<int64_t>{}));
    EXPECT_TRUE(utils()->findEntityByName("Zoo").empty());
}

TEST_F(UtilsControllerTest, FilteringSearchesOnlyTheGivenItems) {
    install();
    const auto items = VelnoraCoreSyncApi::shared()->getCMSearchEntitiesGrouped(kProperty);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(displayNames(utils()->filterAndSortSearchables("Zoo", items)),
              (std::vector<std::string>{"Zoo"}));
    EXPECT_TRUE(utils()->filterAndSortSearchables("Zoo", {}).empty());
}

// Writes each content request it gets as one line and answers at once: no search result, and the
// destination instructions not stored.
class RecordingNetwork : public VLNetworkManager {
  public:
    void cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) override {
        add("instructions " + std::to_string(propertyId));
        if (completion) completion(false);
    }
    void cmsOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang, int64_t page,
                         int64_t limit,
                         std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion) override {
        add("search " + std::to_string(propertyId) + " " + text + " " + lang + " " + std::to_string(page) +
            " " + std::to_string(limit));
        if (completion) completion(std::nullopt);
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

TEST_F(UtilsControllerTest, ServerRequestsPassTheirArgumentsAndAnswersThrough) {
    auto network = std::make_shared<RecordingNetwork>();
    VLNetworkManager::setSharedForTesting(network);
    VelnoraCoreSyncApi::resetSharedForTesting();
    UtilsController::resetSharedForTesting();
    std::vector<std::string> answers;
    utils()->fetchOnlineSearch(9, "gate b", "ja", 3, 25,
                               [&answers](std::optional<CMSOnlineSearchResultInfo> r) {
                                   answers.push_back(r ? "a result" : "no result");
                               });
    utils()->fetchOnlineSearch(9, "gate", "en", 1, 10, nullptr);
    utils()->fetchDestinationInstruction(
        9, [&answers](bool ok) { answers.push_back(ok ? "stored" : "not stored"); });
    EXPECT_EQ(network->calls(), (std::vector<std::string>{"search 9 gate b ja 3 25", "search 9 gate en 1 10",
                                                          "instructions 9"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"no result", "not stored"}));
    UtilsController::resetSharedForTesting();
    VelnoraCoreSyncApi::resetSharedForTesting();
    VLNetworkManager::setSharedForTesting(nullptr);
}

}  // namespace
}  // namespace Velnora
