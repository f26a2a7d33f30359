/*
 * Checks the size, rotation, scaling and bounding box of an ellipse given by centre, height, width
 * and angle in radians. Some queries change the object: asking for the ratio brings it into
 * standard form, with the width as the longer axis, so the order of calls matters in these tests.
 */
#include "engine/geometry/models/core-models/Ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/geometry/models/core-models/Point.h"

namespace VelnoraCpp {
namespace {

void expectBox(const BoundingBox& box, double minX, double maxX, double minY, double maxY, double tolerance) {
    EXPECT_NEAR(box.getMinX(), minX, tolerance);
    EXPECT_NEAR(box.getMaxX(), maxX, tolerance);
    EXPECT_NEAR(box.getMinY(), minY, tolerance);
    EXPECT_NEAR(box.getMaxY(), maxY, tolerance);
}

TEST(EllipseTest, StandardFormMeasures) {
    Ellipse e(std::make_shared<Point>(0, 0), 2, 4, 0);
    // Height and width are full axes, so the area is pi * 1 * 2.
    EXPECT_FLOAT_EQ(e.getArea(), 6.2831855f);
    EXPECT_TRUE(e.isInStandardForm());
    EXPECT_FLOAT_EQ(e.GetWidthToHeightRatio(), 2.0f);
    struct Case {
        float threshold;
        bool stretched;
    };
    // The ratio is 2 and must exceed the threshold, so 2 itself fails, as do 0, negative values
    // and NaN.
    for (const Case& c :
         {Case{1.5f, true}, Case{2, false}, Case{0, false}, Case{-1, false}, Case{NAN, false}}) {
        EXPECT_EQ(e.isStretchedEllipse(c.threshold), c.stretched) << c.threshold;
    }
    expectBox(e.getBoundingBox(), -2, 2, -1, 1, 1e-12);
}

TEST(EllipseTest, RatioBringsTheEllipseIntoStandardForm) {
    Ellipse e(std::make_shared<Point>(0, 0), 4, 2, 0);
    EXPECT_FALSE(e.isInStandardForm());
    expectBox(e.getBoundingBox(), -1, 1, -2, 2, 1e-6);
    // This call swaps the axes and adds a quarter turn, which leaves the outline and its box
    // unchanged.
    EXPECT_FLOAT_EQ(e.GetWidthToHeightRatio(), 2.0f);
    EXPECT_EQ(e.getWidth(), 4.0f);
    EXPECT_EQ(e.getHeight(), 2.0f);
    EXPECT_FLOAT_EQ(e.getAngle(), 1.5707964f);
    expectBox(e.getBoundingBox(), -1, 1, -2, 2, 1e-6);
    // A threshold of 0 or less leaves the ellipse as it is.
    Ellipse tall(std::make_shared<Point>(0, 0), 4, 2, 0);
    EXPECT_FALSE(tall.isStretchedEllipse(0));
    EXPECT_EQ(tall.getWidth(), 2.0f);
}

TEST(EllipseTest, RotatedBoundingBox) {
    Ellipse e(std::make_shared<Point>(10, 20), 2, 4, 0.7853982f);
    // At 45 degrees the half extent is sqrt(4 * 0.5 + 1 * 0.5) on both axes.
    const double h = std::sqrt(2.5);
    expectBox(e.getBoundingBox(), 10 - h, 10 + h, 20 - h, 20 + h, 1e-6);
}

TEST(EllipseTest, ScaleAndRotate) {
    auto centre = std::make_shared<Point>(1, 1);
    Ellipse e(centre, 2, 4, 6);
    // With true the centre is scaled about the origin too, and other holders of the pointer see it
    // move.
    e.scaleBy(2, true);
    EXPECT_EQ(e.getHeight(), 4.0f);
    EXPECT_EQ(e.getWidth(), 8.0f);
    EXPECT_EQ(centre->getX(), 2);  // the shared centre moved
    EXPECT_EQ(centre->getY(), 2);
    e.scaleBy(2, false);
    EXPECT_EQ(e.getWidth(), 16.0f);
    EXPECT_EQ(centre->getX(), 2);
    e.rotateBy(1);
    // The angle is not wrapped: 6 + 1 stays 7, beyond a full turn.
    EXPECT_FLOAT_EQ(e.getAngle(), 7.0f);
}

TEST(EllipseTest, NullCentreAndZeroHeight) {
    Ellipse e(nullptr, 2, 4, 0);
    e.scaleBy(2, true);
    EXPECT_EQ(e.getWidth(), 8.0f);
    EXPECT_EQ(e.getCentroid(), nullptr);
    // Without a centre the box is inverted, min above max, and so contains no point.
    const BoundingBox box = e.getBoundingBox();
    EXPECT_FALSE(box.containsPoint(Point(0, 0)));
    EXPECT_GT(box.getMinX(), box.getMaxX());
    Ellipse flat(std::make_shared<Point>(0, 0), 0, 3, 0);
    EXPECT_TRUE(std::isinf(flat.GetWidthToHeightRatio()));
    EXPECT_TRUE(flat.isStretchedEllipse(100));
}

}  // namespace
}  // namespace VelnoraCpp
