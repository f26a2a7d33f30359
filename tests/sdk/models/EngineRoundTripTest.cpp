// A property entry that the SDK encodes is the engine's property description: the engine's reader must
// get back exactly the numbers the SDK decoded, the single-precision ones included, whatever text the
// server used for them.

#include <gtest/gtest.h>

#include <string>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/PropertyInfoResponse.h"

namespace Velnora {
namespace {

// The numbers are kept as text so that the decoder sees the exact spelling. As C++ literals they
// would already be rounded, and forms such as 6.5e1 or surplus digits would be lost.
struct NumberCase {
    const char* name;
    const char* inclination;
    const char* intensity;
    const char* x;
    const char* y;
};

// Each number passes through two readers: server text to SDK value, then encoded text to engine
// value. The second must not change it, so the encoder has to write enough digits for both float
// and double.
TEST(EngineRoundTripTest, TheEngineReadsBackTheNumbersTheSdkDecoded) {
    // Some rows cannot be held exactly: 0.30000000000000001 rounds to the nearest representable
    // value on the first read, and that rounded value is what must survive. The range row puts
    // float limits in the first two columns and double limits in the coordinates, because the
    // magnetic numbers are single precision.
    const NumberCase cases[] = {
        {"tenths", "0.1", "48.7", "0.1", "0.2"},
        {"long fractions", "66.123456789012345", "51.99999999999999", "-8236015.123456789",
         "4975302.987654321"},
        {"exponents and integers", "6.5e1", "5e-7", "1e-300", "-2"},
        {"more digits than a double holds", "0.30000000000000001", "3.0000000000000001",
         "1234567.89012345678901", "-0.0000000000000000001"},
        {"float range edges", "3.4028234e38", "1.17549435e-38", "1.7976931348623157e308", "5e-324"},
        {"negative zero", "-0", "-0.0", "-0", "0"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed parts test leniency too: versions and the default floor arrive as 3.0 but are
        // integers, and the building key is "+12". The north-east corner takes y for its x and x
        // for its y, so a mix-up with the centroid or between the axes is noticed.
        const std::string json =
            std::string(R"({"propertyId":7,"name":"Mall","positioningMode":"MODE_POSITIONING",)"
                        R"("maxRootVersions":{"MODE_POSITIONING":3.0},"inclination_Deg":)") +
            c.inclination + R"(,"declination_Deg":-3.25,"magIntensity_uT":)" + c.intensity +
            R"(,"centroid":{"x":)" + c.x + R"(,"y":)" + c.y +
            R"(},"southWestMostPoint":{"x":-1.5,"y":-2.5},"northEastMostPoint":{"x":)" + c.y + R"(,"y":)" +
            c.x +
            R"(},"buildingInfoMap":{"+12":{"defaultFloorId":3.0,"name":"North",)"
            R"("positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":4},)"
            R"("centroid":{"x":0.7,"y":)" +
            c.y + R"(},"floorInfoMap":{"3":{"floorNumber":-1,"imdfOrdinal":2,"floorNameShort":"B1"}}}}})";
        DecodeResult<PropertyInfoResponse> entry = JsonDecoder::decode<PropertyInfoResponse>(json);
        ASSERT_TRUE(entry.ok()) << entry.error().description();
        const std::optional<std::string> encoded = JsonEncoder::encode(entry.value());
        ASSERT_TRUE(encoded.has_value());

        VelnoraCpp::PropertyInfo property;
        // The encoded text is printed on failure because it is what the engine actually read, not
        // the server's text.
        ASSERT_TRUE(property.deserialize(*encoded)) << *encoded;
        EXPECT_EQ(property.getPropertyId(), 7);
        EXPECT_EQ(property.getName(), "Mall");
        EXPECT_EQ(property.getPropertyDataMaxVersion(), 3);
        const VelnoraCpp::GeoMagneticInfo field = property.getGeoMagneticInfo();
        // Compared with the decoded entry rather than with the row's text, and without a
        // tolerance: a difference in the last bit is a failure.
        EXPECT_EQ(field.getMagIntensity_uT(), *entry->magIntensity_uT);
        // The engine turns the angles to radians in single precision.
        EXPECT_EQ(field.getInclination_rad(), *entry->inclination_Deg * 0.017453292f);
        // The factor is pi/180 as a float. Without the f suffix the product would be computed in
        // double, and the exact comparison could fail over rounding alone.
        EXPECT_EQ(field.getDeclination_rad(), -3.25f * 0.017453292f);
        EXPECT_EQ(property.getCentroid().getX(), *entry->centroid->x);
        EXPECT_EQ(property.getCentroid().getY(), *entry->centroid->y);
        EXPECT_EQ(property.getSouthWestMostPoint().getX(), -1.5);
        EXPECT_EQ(property.getNorthEastMostPoint().getX(), *entry->northEastMostPoint->x);
        EXPECT_EQ(property.getNorthEastMostPoint().getY(), *entry->northEastMostPoint->y);

        // The key "+12" was read as the number 12, so both the engine and the SDK entry find the
        // building under 12. The pointer is asserted first because the checks below dereference
        // it.
        const auto building = property.getBuildingInfoMap().get(12);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->getName(), "North");
        EXPECT_EQ(building->getDefaultFloorId(), 3);
        EXPECT_EQ(building->getBuildingDataMaxVersion(), 4);
        EXPECT_EQ(building->getCentroid().getX(), 0.7);
        EXPECT_EQ(building->getCentroid().getY(), *entry->buildingInfoMap->at(12).centroid->y);
        // The three floor values differ on purpose: key 3, floorNumber -1 and imdfOrdinal 2. Were
        // two of them swapped on the way to the engine, these checks would fail.
        const auto floor = building->getFloorInfoMap().get(3);
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->getFloorNumber(), -1);
        EXPECT_EQ(floor->getImdfFloorNumber(), 2);
        EXPECT_EQ(floor->getShortName(), "B1");
    }
}

}  // namespace
}  // namespace Velnora
