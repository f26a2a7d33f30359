/*
 * Fills small floor messages by hand, reads each into a LevelMixedHexGrid and checks its answers
 * on types, valid places, motion and layers. A message is complete before its grid is built, and
 * the queries then go through cubes or Mercator points made afresh for the call. Absent hexagons,
 * unknown codes and rejected floors are expected to answer with Unset, null or false. The motion
 * tests also touch the cache of HexMotionModel, which is shared between grids, so the one that
 * compares lists with it resets it at both ends.
 */
#include "engine/hex-processing/LevelMixedHexGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/HexMotionModel.h"
#include "engine/hex-processing/HexMotionPattern.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/FloorGridMessages.h"

namespace VelnoraCpp {
namespace {

using TestSupport::addHex;
using TestSupport::addLayer;
using TestSupport::addRawTypedHex;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Makes a new cube on each call, so a grid finds it by layer and indices and not by pointer.
MixedHexCube mixed(int32_t layer, int32_t x, int32_t y) {
    return MixedHexCube(layer, std::make_shared<HexCube>(x, y));
}

// The centre of cube (x, y) on the unit grid of addLayer's defaults.
Mercator centre(int32_t x, int32_t y) {
    // Origin, size and angle must stay equal to the defaults of addLayer, or the points would fall
    // into other hexagons than the tests name.
    return HexCube(x, y).toMercator(HexGridParams(Mercator(0, 0), 1.0F, 0.0F));
}

TEST(LevelMixedHexGridConvert, OccupancyAndPatternCodesMapAsTheTablesGive) {
    // Codes between or beyond the listed steps are not rounded to a neighbour: 150 gives Unset,
    // not 100 or 200, and negative codes do the same.
    const struct {
        int32_t code;
        HexOccupancyType type;
    } kTypes[] = {
        {0, HexOccupancyType::Unset},          {100, HexOccupancyType::Invalid100},
        {200, HexOccupancyType::Invalid200},   {300, HexOccupancyType::Invalid300},
        {400, HexOccupancyType::Walkable400},  {500, HexOccupancyType::Walkable500},
        {600, HexOccupancyType::Walkable600},  {700, HexOccupancyType::Walkable700},
        {800, HexOccupancyType::Walkable800},  {900, HexOccupancyType::Walkable900},
        {1000, HexOccupancyType::Outdoor1000}, {150, HexOccupancyType::Unset},
        {1100, HexOccupancyType::Unset},       {-100, HexOccupancyType::Unset},
        {1, HexOccupancyType::Unset},          {std::numeric_limits<int32_t>::min(), HexOccupancyType::Unset},
    };
    for (const auto& c : kTypes) {
        EXPECT_EQ(LevelMixedHexGrid::convertHexOccupancyType(c.code), c.type) << c.code;
    }
    const struct {
        int32_t code;
        HexMotionPattern pattern;
    } kPatterns[] = {
        {0, HexMotionPattern::None},    {10, HexMotionPattern::Balanced},
        {20, HexMotionPattern::Skewed}, {30, HexMotionPattern::Unidirectional},
        {40, HexMotionPattern::Corner}, {50, HexMotionPattern::T_Intersection},
        {35, HexMotionPattern::None},   {60, HexMotionPattern::None},
        {-10, HexMotionPattern::None},
    };
    // Pattern codes follow the same rule, so 35 gives None although 30 and 40 are both known.
    for (const auto& c : kPatterns) {
        EXPECT_EQ(LevelMixedHexGrid::convertHexPattern(c.code), c.pattern) << c.code;
    }
}

TEST(LevelMixedHexGridConvert, WalkableAndInvalidTypes) {
    for (int32_t code = 0; code <= 1000; code += 100) {
        // The cast relies on each enumerator having its wire code as its value, so steps of 100
        // reach all eleven types.
        const HexOccupancyType type = static_cast<HexOccupancyType>(code);
        // Walkable and invalid types split the range with no overlap: 300 is the last invalid code
        // and 400 the first walkable one. Type 0 counts as invalid.
        EXPECT_EQ(LevelMixedHexGrid::isWalkableType(type), code >= 400) << code;
        EXPECT_EQ(LevelMixedHexGrid::getInvalidHexTypes().containsKey(type), code <= 300) << code;
    }
    // The loop only proves that 0, 100, 200 and 300 are in the set; the size rules out further
    // members.
    EXPECT_EQ(LevelMixedHexGrid::getInvalidHexTypes().size(), 4U);
    // Equal addresses show that the getter hands out one shared set and does not build a new one
    // per call.
    EXPECT_EQ(&LevelMixedHexGrid::getInvalidHexTypes(), &LevelMixedHexGrid::getInvalidHexTypes());
}

// One layer of unit hexagons: (0,0) outdoor, (1,-1) type 300, (0,-1) pathway 400, (-1,0) raw code 150,
// (1,0) unset.
class SmallFloorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PositioningProto::MixedHexLayerSet* layer = addLayer(message_, 0);
        addHex(layer, 0, 0, 1000);
        addHex(layer, 1, -1, 300);
        addHex(layer, 0, -1, 400);
        // Two routes lead to type 0 here: a code that the table does not know, and below it a
        // field that was not set at all.
        addRawTypedHex(layer, -1, 0, 150);
        addHex(layer, 1, 0, 0);
        // Must come after the last addHex, since the grid reads the message in its constructor.
        grid_ = std::make_unique<LevelMixedHexGrid>(message_, 11, nullptr);
    }

    // googletest makes a new fixture object for each test, so message and grid are never carried
    // over from one test to the next.
    PositioningProto::FloorMixedHexGrid message_;
    std::unique_ptr<LevelMixedHexGrid> grid_;
};

TEST_F(SmallFloorTest, EveryHexagonSitsInTheFullCollectionAndUnderItsType) {
    ASSERT_NE(grid_->getCollection(), nullptr);
    ASSERT_NE(grid_->getBaseHexLayer(), nullptr);
    // The two hexagons of type 0 count as well: reading a hexagon as Unset does not drop it from
    // the collection.
    EXPECT_EQ(grid_->getBaseHexLayer()->getCubes().size(), 5U);
    EXPECT_EQ(grid_->getFloorId(), 11);
    // Without a third constructor argument to take them from, the property and building ids read
    // as -1.
    EXPECT_EQ(grid_->getPropertyId(), -1);
    EXPECT_EQ(grid_->getBuildingId(), -1);
    ASSERT_NE(grid_->getBaseHexGridParams(), nullptr);
    EXPECT_EQ(*grid_->getBaseHexGridParams(), HexGridParams(Mercator(0, 0), 1.0F, 0.0F));

    const struct {
        int32_t x;
        int32_t y;
        HexOccupancyType type;
        bool walkable;
    } kCases[] = {
        {0, 0, HexOccupancyType::Outdoor1000, true},  {1, -1, HexOccupancyType::Invalid300, false},
        {0, -1, HexOccupancyType::Walkable400, true}, {-1, 0, HexOccupancyType::Unset, false},
        {1, 0, HexOccupancyType::Unset, false},       {5, 5, HexOccupancyType::Unset, false},
    };
    for (const auto& c : kCases) {
        const MixedHexCube hex = mixed(0, c.x, c.y);
        EXPECT_EQ(grid_->getHexType(hex), c.type) << c.x << "," << c.y;
        EXPECT_EQ(grid_->isWalkableHex(hex), c.walkable) << c.x << "," << c.y;
        // (5,5) is in no collection, so isHexOfType denies even Unset, while getHexType answers
        // Unset for it. Only isHexOfType tells an absent hexagon from one that is held with type
        // 0.
        EXPECT_EQ(grid_->isHexOfType(hex, c.type), c.x != 5) << c.x << "," << c.y;
    }
    // The code 150 reads as type 0: held in the collection of type 0 together with the unset hexagon.
    ASSERT_NE(grid_->getCollectionByType(HexOccupancyType::Unset), nullptr);
    EXPECT_EQ(grid_->getCollectionByType(HexOccupancyType::Unset)->getLayer(0)->getCubes().size(), 2U);
    // A type that no hexagon has gets no collection at all, so callers must expect null and not an
    // empty collection.
    EXPECT_EQ(grid_->getCollectionByType(HexOccupancyType::Walkable500), nullptr);
    // The layer is part of the key: the cube (0,0) is outdoor on layer 0 and unknown on layer 1.
    EXPECT_FALSE(grid_->isHexOfType(mixed(1, 0, 0), HexOccupancyType::Outdoor1000));
    EXPECT_EQ(grid_->getMixedHexLayer(1), nullptr);
}

TEST_F(SmallFloorTest, ValidLocationsAreThePlacesOfTypes400To1000) {
    // The point (0.3, -0.2) lies about 0.36 from the centre, inside the inner radius of about 0.87
    // of a unit hexagon, so it belongs to (0,0) whichever way the hexagon is turned. The infinite
    // and huge points have no index that fits an int32_t, and casting such a double to an integer
    // is undefined in C++, so they have to be turned away before any conversion.
    const struct {
        Mercator point;
        bool valid;
    } kCases[] = {
        {centre(0, 0), true},          // outdoor 1000
        {centre(0, -1), true},         // pathway 400
        {centre(1, -1), false},        // 300
        {centre(-1, 0), false},        // code 150 read as 0
        {centre(1, 0), false},         // 0
        {centre(6, -3), false},        // outside the grid
        {Mercator(0.3, -0.2), true},   // off-centre in the outdoor hexagon
        {Mercator(kNaN, 0.0), false},  // a NaN would round to the origin's hexagon
        {Mercator(0.0, kNaN), false},
        {Mercator(kInf, 0.0), false},
        {Mercator(-kInf, -kInf), false},
        {Mercator(1e300, -1e300), false},
        {Mercator(std::numeric_limits<double>::max(), 0.0), false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(grid_->isValidHexLocation(c.point), c.valid) << c.point.getX() << "," << c.point.getY();
    }
}

TEST_F(SmallFloorTest, TypesAlongACourseListZeroForPlacesOutsideTheGrid) {
    HexCube::PtrSet course;
    course.insert(std::make_shared<HexCube>(0, 0));
    course.insert(std::make_shared<HexCube>(0, -1));
    // Not in the grid; it alone brings Unset into the result, as the other two places have types
    // of their own.
    course.insert(std::make_shared<HexCube>(9, -9));
    const LevelMixedHexGrid::HexTypeSet types = grid_->getHexSetTypes(course);
    EXPECT_EQ(types.size(), 3U);
    EXPECT_TRUE(types.containsKey(HexOccupancyType::Outdoor1000));
    EXPECT_TRUE(types.containsKey(HexOccupancyType::Walkable400));
    EXPECT_TRUE(types.containsKey(HexOccupancyType::Unset));
    // An empty course gives an empty set: Unset stands for a place without a type, not for the
    // lack of places.
    EXPECT_TRUE(grid_->getHexSetTypes(HexCube::PtrSet()).empty());
}

TEST_F(SmallFloorTest, OutdoorIndoorLineNeedsBothKindsAndIgnoresTypeZero) {
    // Takes plain index pairs on layer 0, so that each case below reads as a list of hexagons.
    const auto set = [](std::vector<std::pair<int32_t, int32_t>> cubes) {
        MixedHexCube::PtrSet result;
        for (auto [x, y] : cubes) result.insert(std::make_shared<MixedHexCube>(mixed(0, x, y)));
        return result;
    };
    EXPECT_FALSE(grid_->isOutdoorIndoorHexLine(set({{0, 0}})));
    // Types 400 and 300 are both indoor, so without an outdoor hexagon there is no crossing.
    EXPECT_FALSE(grid_->isOutdoorIndoorHexLine(set({{0, -1}, {1, -1}})));
    EXPECT_TRUE(grid_->isOutdoorIndoorHexLine(set({{0, 0}, {0, -1}})));
    EXPECT_TRUE(grid_->isOutdoorIndoorHexLine(set({{0, 0}, {1, -1}})));  // 300 counts as indoor
    // One outdoor hexagon with three of type 0, namely the unset one, the one with code 150 and
    // one outside the grid. If type 0 counted as indoor, this would be true.
    EXPECT_FALSE(grid_->isOutdoorIndoorHexLine(set({{0, 0}, {1, 0}, {-1, 0}, {7, 7}})));
    EXPECT_FALSE(grid_->isOutdoorIndoorHexLine(MixedHexCube::PtrSet()));
}

TEST(LevelMixedHexGridMotion, OnlyCompleteMotionEntriesGiveHeadingWeights) {
    // Empties the shared cache so that lists left by other tests play no part in the comparisons.
    HexMotionModel::resetQuantizedHexMotion();
    PositioningProto::FloorMixedHexGrid message;
    PositioningProto::MixedHexLayerSet* layer = addLayer(message, 0);
    addHex(layer, 0, 0, 400, 10, 0.5F);              // complete
    addHex(layer, 1, -1, 400, 30, std::nullopt);     // no rotation
    addHex(layer, 2, -1, 400, std::nullopt, 0.25F);  // no pattern
    // Here the pattern is present but 0, unlike the entry above where the field is missing; both
    // end without weights.
    addHex(layer, 4, -1, 400, 0, 0.25F);             // None
    addHex(layer, 5, -1, 400, 20, 0.1F);             // replaced by the next entry
    addHex(layer, 5, -1, 400, 40, 0.2F);
    LevelMixedHexGrid grid(message, 1, nullptr);

    const std::shared_ptr<const HexMotionModel::HeadingWeights> balanced = grid.getHexMotion(mixed(0, 0, 0));
    ASSERT_NE(balanced, nullptr);
    // Compares pointers, so the grid must hand out the very list that the cache holds for this
    // pattern and rotation, not a copy with equal values.
    EXPECT_EQ(balanced, HexMotionModel(HexMotionPattern::Balanced, 0.5F).getHeadingWeights());
    EXPECT_EQ(grid.getHexMotion(mixed(0, 1, -1)), nullptr);
    EXPECT_EQ(grid.getHexMotion(mixed(0, 2, -1)), nullptr);
    EXPECT_EQ(grid.getHexMotion(mixed(0, 4, -1)), nullptr);
    // For a hexagon listed twice the later motion wins: Corner with 0.2, not Skewed with 0.1.
    EXPECT_EQ(grid.getHexMotion(mixed(0, 5, -1)),
              HexMotionModel(HexMotionPattern::Corner, 0.2F).getHeadingWeights());
    EXPECT_EQ(grid.getHexMotion(mixed(1, 0, 0)), nullptr);  // another layer
    EXPECT_EQ(grid.getHexMotion(mixed(0, 9, 9)), nullptr);  // not in the grid
    // A mixed cube may carry no hexagon, and the query has to answer null without dereferencing
    // it.
    EXPECT_EQ(grid.getHexMotion(MixedHexCube(0, nullptr)), nullptr);
    HexMotionModel::resetQuantizedHexMotion();
}

TEST(LevelMixedHexGridRead, LayersAreOrderedAndABaseLayerIsOptional) {
    PositioningProto::FloorMixedHexGrid message;
    // Layer 2 goes in before layer 1, so the order found below cannot come from the message. The
    // sizes follow the factor sqrt(7) per layer: about 2.6457, then 7.
    addHex(addLayer(message, 2, 7.0), 0, 0, 500);
    addHex(addLayer(message, 1, 2.6457), 3, -1, 500);
    LevelMixedHexGrid grid(message, 3, nullptr);
    ASSERT_NE(grid.getCollection(), nullptr);
    ASSERT_EQ(grid.getCollection()->getLayers().size(), 2U);
    EXPECT_EQ(grid.getCollection()->getLayers()[0]->getLayerNumber(), 1);
    EXPECT_EQ(grid.getCollection()->getMinLayerNumber(), 1);
    // The base layer means number 0 and not the lowest layer present, which is 1 here.
    EXPECT_EQ(grid.getBaseHexLayer(), nullptr);
    EXPECT_EQ(grid.getBaseHexGridParams(), nullptr);
    ASSERT_NE(grid.getMixedHexLayer(2), nullptr);
    EXPECT_FLOAT_EQ(grid.getMixedHexLayer(2)->getGridParams()->getSize(), 7.0F);
    // The collections by type are ordered in the same way as the full one.
    EXPECT_EQ(grid.getCollectionByType(HexOccupancyType::Walkable500)->getLayers()[0]->getLayerNumber(), 1);
}

TEST(LevelMixedHexGridRead, AFloorWithoutLayerSetsReturnsNullZeroOrEmpty) {
    // The default message has no layer sets, which leaves the collection null and not empty, so
    // each query has to cope with that.
    LevelMixedHexGrid grid(PositioningProto::FloorMixedHexGrid(), 4, nullptr);
    EXPECT_EQ(grid.getCollection(), nullptr);
    EXPECT_EQ(grid.getBaseHexLayer(), nullptr);
    EXPECT_EQ(grid.getBaseHexGridParams(), nullptr);
    EXPECT_EQ(grid.getMixedHexLayer(0), nullptr);
    EXPECT_FALSE(grid.isValidHexLocation(Mercator(0, 0)));
    EXPECT_EQ(grid.getHexType(mixed(0, 0, 0)), HexOccupancyType::Unset);
    EXPECT_EQ(grid.getHexMotion(mixed(0, 0, 0)), nullptr);
    HexCube::PtrSet course;
    course.insert(std::make_shared<HexCube>(0, 0));
    const LevelMixedHexGrid::HexTypeSet types = grid.getHexSetTypes(course);
    // The course is still walked without a collection, and its one place reports Unset.
    EXPECT_EQ(types.size(), 1U);
    EXPECT_TRUE(types.containsKey(HexOccupancyType::Unset));
    // Unlike the layer getters, the heat map getter returns an object here, just without items.
    EXPECT_TRUE(grid.getFloorHeatMap()->getHeatMapItems().empty());
}

// Layer numbers drive the layer moves (7^n hexagons), so a floor with one out of range is rejected whole.
TEST(LevelMixedHexGridRead, AFloorWithALayerNumberOutOfRangeIsRejected) {
    // Takes the nearest number outside each end of the range, then far values up to the limits of
    // int32_t.
    const int32_t kBad[] = {-1, MixedHexCube::kMaxLayerNumber + 1, 1000, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    for (int32_t bad : kBad) {
        PositioningProto::FloorMixedHexGrid message;
        // Layer 0 is sound and carries complete motion, so the null answers below show that one
        // bad layer discards the good one too.
        addHex(addLayer(message, 0), 0, 0, 400, 10, 0.0F);
        addHex(addLayer(message, bad), 0, 0, 400);
        LevelMixedHexGrid grid(message, 5, nullptr);
        EXPECT_EQ(grid.getCollection(), nullptr) << bad;
        EXPECT_EQ(grid.getCollectionByType(HexOccupancyType::Walkable400), nullptr) << bad;
        EXPECT_EQ(grid.getHexMotion(mixed(0, 0, 0)), nullptr) << bad;
        EXPECT_FALSE(grid.isValidHexLocation(Mercator(0, 0))) << bad;
    }
    // The highest permitted number is accepted, which fixes the limit as inclusive.
    PositioningProto::FloorMixedHexGrid top;
    addHex(addLayer(top, MixedHexCube::kMaxLayerNumber), 0, 0, 400);
    LevelMixedHexGrid grid(top, 5, nullptr);
    ASSERT_NE(grid.getMixedHexLayer(MixedHexCube::kMaxLayerNumber), nullptr);
    // There is no layer 0 on this floor, so the point is found valid through a hexagon of the top
    // layer.
    EXPECT_TRUE(grid.isValidHexLocation(Mercator(0, 0)));
}

// z = -x - y of extreme indices does not fit 32 bits: those hexagons are skipped, the rest are kept.
TEST(LevelMixedHexGridRead, HexagonsWhoseThirdIndexOverflowsAreSkipped) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    PositioningProto::FloorMixedHexGrid message;
    PositioningProto::MixedHexLayerSet* layer = addLayer(message, 0);
    // -(-2^31) - 0 = 2^31 is one more than the largest int32_t. The entry has complete motion, so
    // a skipped hexagon must lose its motion as well.
    addHex(layer, kMin, 0, 400, 10, 0.0F);  // z = 2^31
    addHex(layer, kMin, -1, 400);           // z = 2^31 + 1
    // This z is -(2^32 - 2), so it overflows at the negative end, unlike the two above.
    addHex(layer, kMax, kMax, 400);
    addHex(layer, kMax, 0, 500);  // z = -kMax fits
    addHex(layer, 0, 0, 400);
    LevelMixedHexGrid grid(message, 6, nullptr);
    ASSERT_NE(grid.getBaseHexLayer(), nullptr);
    EXPECT_EQ(grid.getBaseHexLayer()->getCubes().size(), 2U);
    // Passes the third index explicitly; the three add up to zero, as cube indices must.
    EXPECT_EQ(grid.getHexType(MixedHexCube(0, std::make_shared<HexCube>(kMax, 0, -kMax))),
              HexOccupancyType::Walkable500);
    EXPECT_EQ(grid.getHexMotion(MixedHexCube(0, std::make_shared<HexCube>(kMin, 0))), nullptr);
    EXPECT_TRUE(grid.isValidHexLocation(Mercator(0, 0)));
    // On a unit grid this point needs an index in the hundreds of billions, far beyond int32_t.
    EXPECT_FALSE(grid.isValidHexLocation(Mercator(1e12, 0)));
}

// Two hexagons 2,000 apart in x and in y would need a look-up table of four million places, which
// only broken map data asks for: the grid keeps the climb and answers the same. A compact floor of the
// same two types gets its table.
TEST(LevelMixedHexGridRead, HexagonsStrewnFarApartGetNoLookUpTableAndTheSameAnswers) {
    PositioningProto::FloorMixedHexGrid strewn;
    PositioningProto::MixedHexLayerSet* layer = addLayer(strewn, 0);
    addHex(layer, 0, 0, 400);
    addHex(layer, 2000, 2000, 1000);
    // The queries used on this grid are const, so they cannot depend on a table being built at the
    // first call.
    const LevelMixedHexGrid sparse(strewn, 8, nullptr);
    // Size 0 means that there is no table; the answers below then come from the climb through the
    // layers.
    EXPECT_EQ(sparse.getDenseTableSize(), 0U);
    EXPECT_EQ(sparse.getPointType(centre(0, 0)), HexOccupancyType::Walkable400);
    EXPECT_EQ(sparse.getPointType(centre(2000, 2000)), HexOccupancyType::Outdoor1000);
    // Lies midway between the two hexagons, where nothing is stored.
    EXPECT_EQ(sparse.getPointType(centre(1000, 1000)), HexOccupancyType::Unset);
    EXPECT_NE(sparse.getSegmentTypeMask(centre(0, 0), centre(2000, 2000)), 0U);

    PositioningProto::FloorMixedHexGrid compact;
    // From here layer points into the second message; the first grid is already built and is not
    // affected.
    layer = addLayer(compact, 0);
    for (int32_t x = 0; x < 300; ++x) {
        // Fills 300 * 300 = 90,000 places without gaps, changing type at x = 150, so the two
        // points checked below lie on different sides.
        for (int32_t y = 0; y < 300; ++y) addHex(layer, x, y, x < 150 ? 400 : 1000);
    }
    const LevelMixedHexGrid dense(compact, 9, nullptr);
    EXPECT_GT(dense.getDenseTableSize(), 0U);
    EXPECT_EQ(dense.getPointType(centre(0, 0)), HexOccupancyType::Walkable400);
    EXPECT_EQ(dense.getPointType(centre(299, 0)), HexOccupancyType::Outdoor1000);
}

TEST(LevelMixedHexGridRead, AHexagonListedUnderTwoTypesIsHeldOnceInTheFullCollection) {
    PositioningProto::FloorMixedHexGrid message;
    PositioningProto::MixedHexLayerSet* layer = addLayer(message, 0);
    addHex(layer, 0, 0, 400);
    // The type collections keep both entries for the place, whereas a repeated motion entry
    // replaces the earlier one.
    addHex(layer, 0, 0, 100);
    LevelMixedHexGrid grid(message, 7, nullptr);
    EXPECT_EQ(grid.getBaseHexLayer()->getCubes().size(), 1U);
    EXPECT_TRUE(grid.isHexOfType(mixed(0, 0, 0), HexOccupancyType::Walkable400));
    EXPECT_TRUE(grid.isHexOfType(mixed(0, 0, 0), HexOccupancyType::Invalid100));
    // Any invalid type holding the place makes it invalid.
    EXPECT_FALSE(grid.isValidHexLocation(Mercator(0, 0)));
}

}  // namespace
}  // namespace VelnoraCpp
