/*
 * Pins down the JSON a Path writes: the type names, the exact text with its key order, and the
 * refusal of coordinates that are not finite. The same object turns down JSON input and keeps its
 * values. PathUpdateEvent is checked for holding on to the pointer and index it was built with, a
 * null pointer included.
 */
#include "engine/map-routing/models/Path.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/map-routing/models/PathUpdateEvent.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

TEST(PathTest, TypeNamesIncludeUnknownForOtherValues) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "ROUTE"}, {2, "TRANSITION"}, {3, "PREDICTION"}, {0, "UNKNOWN"}, {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& [value, name] : cases) {
        SCOPED_TRACE(value);
        // The cast pushes numbers outside 1 to 3 into the converter, so 0, 4 and -1 must end in
        // its fallback name.
        EXPECT_EQ(IPath::convertPathTypeToString(static_cast<IPath::Type>(value)), name);
    }
}

TEST(PathTest, PredictionSerialisesItsKeysInOrder) {
    const Path path(1, 2, 21, IPath::PREDICTION, {{1.5, 2.0}, {3.25, -4.0}});
    // The whole string is compared, so a changed key order, added space or 2 in place of 2.0 fails
    // as well.
    EXPECT_EQ(
        path.serialize(),
        R"({"pId":1,"bId":2,"fId":21,"type":"PREDICTION","points":[{"x":1.5,"y":2.0},{"x":3.25,"y":-4.0}]})");

    const Path empty(1, -1, -1, IPath::ROUTE, {});
    EXPECT_EQ(empty.serialize(), R"({"pId":1,"bId":-1,"fId":-1,"type":"ROUTE","points":[]})");
}

TEST(PathTest, ANonFinitePointIsRefusedWithAnErrorLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, Mercator>> cases = {{"NaN x", {nan, 1.0}},
                                                                 {"NaN y", {1.0, nan}},
                                                                 {"infinite x", {inf, 1.0}},
                                                                 {"infinite y", {1.0, -inf}}};
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        const Path path(1, 2, 21, IPath::PREDICTION, {{0.0, 0.0}, bad, {2.0, 2.0}});
        // Capturing starts right before the call and ends right after it, so the log holds just
        // what serialize printed.
        testing::internal::CaptureStdout();
        const std::string json = path.serialize();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(json, "");
        // Points are counted from zero: the bad one is in the middle, hence 1 of 3. One bad point
        // must give exactly one line.
        EXPECT_EQ(TestSupport::countOf(log, "IPath: appendSerialize: point 1 of 3 is not finite"), 1u) << log;
    }
}

TEST(PathTest, APathIsNeverReadFromJson) {
    Path path(1, 2, 21, IPath::ROUTE, {{1.0, 1.0}});
    // This JSON is well formed and differs in each value, so even a partial read would show in the
    // checks below.
    EXPECT_FALSE(path.deserialize(R"({"pId":5,"bId":6,"fId":7,"type":"PREDICTION","points":[]})"));
    EXPECT_FALSE(path.deserialize("not json"));
    EXPECT_EQ(path.getPropertyId(), 1);
    EXPECT_EQ(path.getPathType(), IPath::ROUTE);
    ASSERT_EQ(path.getPath().size(), 1u);
}

TEST(PathTest, AnUpdateEventCarriesItsPathAndStartIndex) {
    auto path = std::make_shared<const Path>(1, 2, 21, IPath::ROUTE, std::vector<Mercator>{{0, 0}, {1, 0}});
    const PathUpdateEvent event(path, 1);
    EXPECT_EQ(event.path, path);
    EXPECT_EQ(event.startIdx, 1);
    EXPECT_EQ(event.path->getFloorId(), 21);
    const PathUpdateEvent none(nullptr, 0);
    EXPECT_EQ(none.path, nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
