/*
 * Checks the static readers that fill an editable object from a parsed JSON object through its
 * setters. Two small classes implement the interfaces with plain public fields, so a test can look
 * at what a reader stored without going through the getters. A reader either stores its whole set
 * of members and returns true, or returns false and stores none. Members outside that set, such as
 * z, keep their earlier value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/core/models/interfaces/IMercatorZoneEditable.h"
#include "engine/core/models/interfaces/IPositionEditable.h"

namespace VelnoraCpp {
namespace {

// Minimal implementations of the editable interfaces, which no value class of the engine implements yet.
class EditableZone : public IMercatorZoneEditable {
  public:
    int32_t getPropertyId() const override { return p; }
    int32_t getBuildingId() const override { return b; }
    int32_t getFloorId() const override { return f; }
    void setPropertyId(int32_t v) override { p = v; }
    void setBuildingId(int32_t v) override { b = v; }
    void setFloorId(int32_t v) override { f = v; }
    double getX() const override { return x; }
    void setX(double v) override { x = v; }
    double getY() const override { return y; }
    void setY(double v) override { y = v; }
    double getZ() const override { return z; }
    void setZ(double v) override { z = v; }

    // The fields start at 7, a value that none of the JSON texts below uses, so a field still at 7
    // was not written.
    int32_t p = 7, b = 7, f = 7;
    double x = 7.0, y = 7.0, z = 7.0;
};

// Adds variances, covariance and timestamp to the ids and coordinates, which lets one read cover
// nine members of three numeric types.
class EditablePosition : public IPositionEditable {
  public:
    int32_t getPropertyId() const override { return p; }
    int32_t getBuildingId() const override { return b; }
    int32_t getFloorId() const override { return f; }
    void setPropertyId(int32_t v) override { p = v; }
    void setBuildingId(int32_t v) override { b = v; }
    void setFloorId(int32_t v) override { f = v; }
    double getX() const override { return x; }
    void setX(double v) override { x = v; }
    double getY() const override { return y; }
    void setY(double v) override { y = v; }
    double getZ() const override { return z; }
    void setZ(double v) override { z = v; }
    float getVarX() const override { return varX; }
    void setVarX(float v) override { varX = v; }
    float getVarY() const override { return varY; }
    void setVarY(float v) override { varY = v; }
    float getCovXY() const override { return covXY; }
    void setCovXY(float v) override { covXY = v; }
    double getTimestamp() const override { return timestamp; }
    void setTimestamp(double v) override { timestamp = v; }

    int32_t p = 7, b = 7, f = 7;
    double x = 7.0, y = 7.0, z = 7.0;
    float varX = 7.0f, varY = 7.0f, covXY = 7.0f;
    double timestamp = 7.0;
};

// The document is returned by value, and as a temporary argument it lives until the whole reader
// call has finished, so the reader may refer into it during that call.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

TEST(EditableReadersTest, ZoneWithPointReadsAllMembersOrNone) {
    EditableZone zone;
    ASSERT_TRUE(
        IMercatorZoneEditable::deserializeFromObj(zone, parse(R"({"pId":1,"bId":2,"fId":3,"x":4,"y":5})")));
    EXPECT_EQ(zone.p, 1);
    EXPECT_EQ(zone.b, 2);
    EXPECT_EQ(zone.f, 3);
    EXPECT_EQ(zone.x, 4.0);
    EXPECT_EQ(zone.y, 5.0);
    EXPECT_EQ(zone.z, 7.0);

    // The same object goes through two failing reads and then a good one. Only y is missing in the
    // first text, so pId, bId, fId and x could all have been stored before the failure was
    // noticed; p and x still at 7 show that they were not.
    EditableZone untouched;
    EXPECT_FALSE(
        IMercatorZoneEditable::deserializeFromObj(untouched, parse(R"({"pId":1,"bId":2,"fId":3,"x":4})")));
    EXPECT_FALSE(IZoneEditable::deserializeFromObj(untouched, parse(R"({"pId":1,"bId":2})")));
    EXPECT_EQ(untouched.p, 7);
    EXPECT_EQ(untouched.x, 7.0);
    // The zone reader handles the ids alone, so it succeeds without coordinates and leaves x at 7
    // even though the object has a setter for it.
    ASSERT_TRUE(IZoneEditable::deserializeFromObj(untouched, parse(R"({"pId":1,"bId":2,"fId":3})")));
    EXPECT_EQ(untouched.f, 3);
    EXPECT_EQ(untouched.x, 7.0);
}

TEST(EditableReadersTest, PositionReadsAllMembersOrNone) {
    EditablePosition position;
    ASSERT_TRUE(IPositionEditable::deserializeFromObj(
        position,
        parse(R"({"pId":1,"bId":2,"fId":3,"x":4,"y":5,"varX":6,"varY":8,"covXY":9,"timestamp":10})")));
    EXPECT_EQ(position.p, 1);
    EXPECT_EQ(position.f, 3);
    EXPECT_EQ(position.y, 5.0);
    // The text has no z, and the read succeeds without it.
    EXPECT_EQ(position.z, 7.0);
    EXPECT_EQ(position.varY, 8.0f);
    EXPECT_EQ(position.covXY, 9.0f);
    EXPECT_EQ(position.timestamp, 10.0);

    // Only the timestamp is missing here. The checks take one field from each group, ids,
    // coordinates and variances, to show that no group was stored early.
    EditablePosition untouched;
    EXPECT_FALSE(IPositionEditable::deserializeFromObj(
        untouched, parse(R"({"pId":1,"bId":2,"fId":3,"x":4,"y":5,"varX":6,"varY":8,"covXY":9})")));
    EXPECT_EQ(untouched.p, 7);
    EXPECT_EQ(untouched.x, 7.0);
    EXPECT_EQ(untouched.varX, 7.0f);
}

}  // namespace
}  // namespace VelnoraCpp
