/*
 * Checks the style values and the style initialisers that look up a shape or layer by id. The
 * plain values simply hold their arguments. The lookups depend on the fixture's venue data:
 * without it they return null and log one line, with it they return a fixed style or log which id
 * was not found. The fixture records the log lines and installs a content object that counts
 * getLayerStyle calls, so a test can check result, message and call count together. The data must
 * be installed before a lookup that is expected to succeed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLColour.h"
#include "bridge/data/VLIconStyle.h"
#include "bridge/data/VLLayerStyle.h"
#include "bridge/data/VLLineStyle.h"
#include "bridge/data/VLPointStyle.h"
#include "bridge/data/VLPolygonStyle.h"
#include "bridge/data/VLTextStyle.h"
#include "bridge/support/VLBridgeContent.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScopedBridgeServices;

TEST(VLStyleValuesTest, ValuesKeepTheirArgumentsAsGiven) {
    const auto colour = VLColour::initWithR_G_B_A(255, 128, 0, 255);
    EXPECT_EQ(colour->r(), 255);
    EXPECT_EQ(colour->g(), 128);
    EXPECT_EQ(colour->b(), 0);
    EXPECT_EQ(colour->a(), 255);

    const auto line = VLLineStyle::initWithLineColour_layerIdx_lineWidth(colour, 3, 1.5F);
    EXPECT_EQ(line->lineColour(), colour);  // the same object, not a copy
    EXPECT_EQ(line->layerIdx(), 3);
    EXPECT_EQ(line->lineWidth(), 1.5F);

    const auto at = VLMercator::initWithX_y_z(1.0, 2.0, 0.0);
    // A null colour and a negative layer are accepted as they are; no default takes their place.
    const auto text = VLTextStyle::initWithTextColour_textSize_textLocation_layerIdx(nullptr, 12.0F, at, -4);
    EXPECT_EQ(text->textColour(), nullptr);
    EXPECT_EQ(text->textLocation(), at);
    EXPECT_EQ(text->textSize(), 12.0F);
    EXPECT_EQ(text->layerIdx(), -4);

    const auto icon =
        VLIconStyle::initWithLayerIdx_imageId_iconSize_iconLocation(2, std::string(), 8.0F, nullptr);
    // An empty image id stays present, while std::nullopt below stays absent, so the two can be
    // told apart.
    EXPECT_EQ(icon->imageId(), std::string());
    EXPECT_FALSE(
        VLIconStyle::initWithLayerIdx_imageId_iconSize_iconLocation(2, std::nullopt, 8.0F, at)->imageId());
    EXPECT_EQ(icon->iconLocation(), nullptr);
}

// Counts the content layer's getLayerStyle calls.
class CountingContent : public VLBridgeContent {
  public:
    void getLayerStyle() const override { ++calls; }
    std::string getPropertyWebsite(int64_t) const override { return ""; }
    std::string getPropertyPhoneNumber(int64_t) const override { return ""; }
    std::string getBuildingEntityCategoryUid(int64_t, int64_t) const override { return ""; }
    std::string getBuildingEntityCategoryName(int64_t, int64_t) const override { return ""; }
    // Mutable because the counting override is const.
    mutable int calls = 0;
};

class VLShapeStyleTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    void SetUp() override {
        // The venue is set up before the counter is installed, and TearDown undoes the two in
        // reverse order.
        BridgeTestVenue::SetUp();
        VLBridgeContent::install(content_);
    }
    void TearDown() override {
        VLBridgeContent::install(nullptr);
        BridgeTestVenue::TearDown();
    }

    // The one line written since the last call, or a failure.
    std::string onlyLine(const char* function) {
        // This must be a copy, because the recorder is cleared on the next line.
        const auto lines = services_->lines();
        services_->clear();
        EXPECT_EQ(lines.size(), 1U);
        // EXPECT_EQ does not stop the function, and ASSERT_EQ cannot be used where a value is
        // returned, so this return guards the access to lines[0].
        if (lines.size() != 1) return "";
        EXPECT_EQ(lines[0].level, 3);
        EXPECT_EQ(lines[0].function, function);
        return lines[0].message;
    }

    ScopedBridgeServices services_;
    std::shared_ptr<CountingContent> content_ = std::make_shared<CountingContent>();
};

// Runs without install(), so the lookups fail before they reach a shape: property calls report the
// property, building calls the building.
TEST_F(VLShapeStyleTest, NothingIsMadeBeforeTheDataIsHeld) {
    EXPECT_EQ(VLPolygonStyle::initWithPropertyId_polygonId(kProperty, room_), nullptr);
    // onlyLine also clears the recorder, so an initialiser's line must be checked before the next
    // initialiser runs.
    EXPECT_EQ(onlyLine("-[VLPolygonStyle initWithPropertyId:polygonId:]"),
              "propertyId: 5, do not have propertyData. Have you deserialized property data first?");
    EXPECT_EQ(VLPointStyle::initWithBuildingId_floorId_pointId(kBuilding, kFloor, poi_), nullptr);
    EXPECT_EQ(onlyLine("-[VLPointStyle initWithBuildingId:floorId:pointId:]"),
              "buildingId: 12, do not have buildingData. Have you deserialized building data first?");

    EXPECT_EQ(VLLayerStyle::initWithPropertyId_layerIdx(kProperty, 0), nullptr);
    EXPECT_EQ(onlyLine("-[VLLayerStyle initWithPropertyId:layerIdx:]"),
              "propertyId: 5, do not have propertyData. Have you deserialized property data first?");
    EXPECT_EQ(VLLayerStyle::initWithBuildingId_floorId_layerIdx(kBuilding, kFloor, 0), nullptr);
    EXPECT_EQ(onlyLine("-[VLLayerStyle initWithBuildingId:floorId:layerIdx:]"),
              "buildingId: 12, do not have buildingData. Have you deserialized building data first?");
    // Two of the four initialisers above are layer styles, and they alone tell the content layer;
    // polygons and points do not.
    EXPECT_EQ(content_->calls, 2);  // told also when the data is missing
}

TEST_F(VLShapeStyleTest, ExistingShapesGiveTheFixedStyle) {
    install();
    const auto polygon = VLPolygonStyle::initWithBuildingId_floorId_polygonId(kBuilding, kFloor, room_);
    ASSERT_NE(polygon, nullptr);
    // The style does not depend on the shape: both layer indices are -1 and the colours, lines,
    // texts and icons are null, so users of it must expect null.
    EXPECT_EQ(polygon->layerIdx(), -1);
    EXPECT_EQ(polygon->selectedLayerIdx(), -1);
    EXPECT_EQ(polygon->fillColour(), nullptr);
    EXPECT_EQ(polygon->selectedFillColour(), nullptr);
    EXPECT_EQ(polygon->line(), nullptr);
    EXPECT_EQ(polygon->selectedLine(), nullptr);
    EXPECT_EQ(polygon->text(), nullptr);
    EXPECT_EQ(polygon->selectedText(), nullptr);
    EXPECT_EQ(polygon->icon(), nullptr);
    EXPECT_EQ(polygon->selectedIcon(), nullptr);
    // The building outline is a property polygon; the outdoor point a property point.
    EXPECT_NE(
        VLPolygonStyle::initWithPropertyId_polygonId(kProperty, venue_.building(kBuilding).outlineEntityId()),
        nullptr);
    const auto point = VLPointStyle::initWithPropertyId_pointId(kProperty, outdoorPoint_);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->icon(), nullptr);
    EXPECT_EQ(point->text(), nullptr);
    EXPECT_NE(VLPointStyle::initWithBuildingId_floorId_pointId(kBuilding, kFloor, poi_), nullptr);
    EXPECT_TRUE(services_->lines().empty());

    // The layer index does not select anything: 0, 7 and -3 get the same flags and zoom range.
    for (const int64_t layer : {0, 7, -3}) {
        const auto layerStyle = VLLayerStyle::initWithPropertyId_layerIdx(kProperty, layer);
        ASSERT_NE(layerStyle, nullptr);
        EXPECT_TRUE(layerStyle->isSpatialIndex());
        EXPECT_FALSE(layerStyle->isOverlay());
        EXPECT_EQ(layerStyle->minZoom(), 10);
        EXPECT_EQ(layerStyle->maxZoom(), 24);
    }
    EXPECT_NE(VLLayerStyle::initWithBuildingId_floorId_layerIdx(kBuilding, kFloor, 0), nullptr);
    // Three calls from the loop and one for the building layer.
    EXPECT_EQ(content_->calls, 4);
}

TEST_F(VLShapeStyleTest, MissingShapesAreNamedInTheirLine) {
    install();
    // Adding 2^32 leaves the low 32 bits of an id unchanged, so a lookup that cut the id to 32
    // bits would find the real point instead of failing. The int64_t{1} keeps the shift itself in
    // 64 bits.
    const int64_t beyond32Bits = int64_t{1} << 32;
    struct Case {
        const char* what;
        // Whether the initialiser returned an object; expected to be false in all cases.
        bool made;
        const char* function;
        std::string message;
    };
    // The initialisers run while this array is filled. Elements of a braced list are evaluated in
    // order, so line i belongs to case i. A case that logged nothing, or two lines, would shift
    // the rest, which the size check below catches before the loop compares them.
    const Case cases[] = {
        {"property polygon", VLPolygonStyle::initWithPropertyId_polygonId(kProperty, 9999) != nullptr,
         "-[VLPolygonStyle initWithPropertyId:polygonId:]",
         "propertyId: 5, polygonId: 9999, entity not found."},
        {"building polygon on another floor",
         VLPolygonStyle::initWithBuildingId_floorId_polygonId(kBuilding, 122, room_) != nullptr,
         "-[VLPolygonStyle initWithBuildingId:floorId:polygonId:]",
         "buildingId: 12, polygonId: " + std::to_string(room_) + ", entity not found."},
        {"property point", VLPointStyle::initWithPropertyId_pointId(kProperty, 9999) != nullptr,
         "-[VLPointStyle initWithPropertyId:pointId:]", "propertyId: 5, pointId: 9999, point not found."},
        {"floor the point table lacks",
         VLPointStyle::initWithBuildingId_floorId_pointId(kBuilding, 999, poi_) != nullptr,
         "-[VLPointStyle initWithBuildingId:floorId:pointId:]",
         "buildingId: 12, floorId: 999 do not have floorPoints."},
        {"building point",
         VLPointStyle::initWithBuildingId_floorId_pointId(kBuilding, kFloor, 9999) != nullptr,
         "-[VLPointStyle initWithBuildingId:floorId:pointId:]",
         "buildingId: 12, floorId: 121, pointId: 9999, point not found."},
        {"point id beyond 32 bits",
         VLPointStyle::initWithBuildingId_floorId_pointId(kBuilding, kFloor, beyond32Bits + poi_) != nullptr,
         "-[VLPointStyle initWithBuildingId:floorId:pointId:]",
         "buildingId: 12, floorId: 121, pointId: " + std::to_string(beyond32Bits + poi_) +
             ", point not found."},
    };
    const auto lines = services_->lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(cases[i].made);
        EXPECT_EQ(lines[i].level, 3);
        EXPECT_EQ(lines[i].function, cases[i].function);
        EXPECT_EQ(lines[i].message, cases[i].message);
    }
}

}  // namespace
}  // namespace Velnora
