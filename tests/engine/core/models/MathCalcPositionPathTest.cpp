/*
 * Checks the projection of a position onto a path of connected segments. Fixed cases pin down the
 * simple answers, and a randomised test compares the function with a plain reference that projects
 * onto each segment in turn. Both must agree exactly, including on repeated points, retraced
 * segments and NaN coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {
namespace {

TEST(MathCalcGeometryTest, NearestPointOfAPath) {
    const Position position(1, 2, 3, 1.0, 1.0, 2.0f, 1000.0);
    const std::shared_ptr<Mercator> onPath =
        MathCalc::projPointOntoLineSegments(position, {Mercator(0, 0), Mercator(2, 0)});
    ASSERT_NE(onPath, nullptr);
    EXPECT_EQ(onPath->getX(), 1);
    EXPECT_EQ(onPath->getY(), 0);
    const IPosition& asInterface = position;
    // A path of one point has no segment, so the answer is the position itself, (1, 1), and not
    // the path point (5, 5). The call goes through the interface type, unlike the one above.
    const auto alone = MathCalc::projPointOntoLineSegments(asInterface, {Mercator(5, 5)});
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getX(), 1);
    EXPECT_EQ(alone->getY(), 1);
    // Equally near segments: the earlier one wins.
    const auto tie =
        MathCalc::projPointOntoLineSegments(position, {Mercator(0, 0), Mercator(2, 0), Mercator(2, 2)});
    EXPECT_EQ(tie->getX(), 1);
    EXPECT_EQ(tie->getY(), 0);
}

// The nearest point by a walk over every segment, the first strictly nearer one kept.
Mercator nearestByEverySegment(const Position& position, const std::vector<Mercator>& path) {
    // Starting from the position itself gives the answer for the case where no segment ever wins.
    Mercator nearest(position.getX(), position.getY());
    // Distances are held as float, so two that differ only beyond single precision count as a tie
    // and the earlier segment stays.
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < path.size(); ++i) {
        const PlaneSegment segment(path[i - 1].getX(), path[i - 1].getY(), path[i].getX(), path[i].getY());
        const PlaneSegment::Coords q = segment.projectOntoSegment(position.getX(), position.getY());
        const float d = MathCalc::distance(position, Mercator(q.x, q.y));
        // A NaN distance makes this comparison false, so a segment with a NaN projection is passed
        // over.
        if (d < best) {
            best = d;
            nearest = Mercator(q.x, q.y);
        }
    }
    return nearest;
}

// NaN is not equal to itself, so a plain comparison would reject two answers that agree on it.
bool sameCoordinate(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Segments that cannot be nearer are skipped without their projection; the answer must stay the one the
// full walk gives, bit for bit, ties and degenerate paths included.
TEST(MathCalcGeometryTest, TheNearestPointIsTheOneAWalkOverEverySegmentGives) {
    // The fixed seed repeats the same sequence on each run with the same library, so a reported
    // trial can be found again.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double scale;  // coordinates in [0, scale)
        double step;   // at most this far between consecutive points
    } kinds[] = {
        {"a winding path", 100.0, 3.0}, {"a dense route", 50.0, 0.1}, {"far from the origin", 1e6, 2.0}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<Mercator> path{Mercator(unit(random) * kind.scale, unit(random) * kind.scale)};
            const int count = 2 + static_cast<int>(unit(random) * 300);
            for (int i = 1; i < count; ++i) {
                const Mercator& last = path.back();
                const double r = unit(random);
                if (r < 0.05) {
                    path.push_back(last);  // a segment of zero length
                } else if (r < 0.1 && path.size() > 2) {
                    path.push_back(path[path.size() - 2]);  // back over the same segment
                } else {
                    // The step limits each axis on its own: with 3.0, x and y each move by at
                    // least -3 and less than 3.
                    path.emplace_back(last.getX() + (unit(random) - 0.5) * 2.0 * kind.step,
                                      last.getY() + (unit(random) - 0.5) * 2.0 * kind.step);
                }
            }
            // Trials 49, 99, 149 and 199 get a NaN x in the middle of the path, which spoils the
            // segments touching that point.
            if (trial % 50 == 49) path[path.size() / 2] = Mercator(nan, path[path.size() / 2].getY());
            std::vector<Position> queries;
            // The index stops at the second-to-last point. It can hit the NaN point, and then the
            // query itself has a NaN x and the expected answer does too.
            const Mercator& on = path[static_cast<size_t>(unit(random) * (path.size() - 1))];
            queries.emplace_back(1, 2, 3, on.getX(), on.getY(), 0.0, 2.0f, 0.0);  // on a vertex
            for (int q = 0; q < 5; ++q) {
                // Queries range from -0.1 to 1.1 times the scale, so some lie outside the square
                // where the path starts.
                queries.emplace_back(1, 2, 3, unit(random) * kind.scale * 1.2 - 0.1 * kind.scale,
                                     unit(random) * kind.scale * 1.2 - 0.1 * kind.scale, 0.0, 2.0f, 0.0);
            }
            for (const Position& query : queries) {
                const Mercator expected = nearestByEverySegment(query, path);
                const std::shared_ptr<Mercator> got = MathCalc::projPointOntoLineSegments(query, path);
                ASSERT_NE(got, nullptr);
                ASSERT_TRUE(sameCoordinate(got->getX(), expected.getX()) &&
                            sameCoordinate(got->getY(), expected.getY()))
                    << "trial " << trial << " query (" << query.getX() << ", " << query.getY() << "): got ("
                    << got->getX() << ", " << got->getY() << "), expected (" << expected.getX() << ", "
                    << expected.getY() << ")";
            }
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
