// The blue dot's predicted-path geometry fed with arbitrary polygons and values (NaN, infinities, huge
// values, rings with too few vertices, unclosed or self-crossing rings included): the buffering, the
// truncation, the crossings, the boundary walk and the slides along a ring on their own, then the
// furthest line-of-sight point and the obstacle tracer on the predicted-path hall of the test support
// library, seeded into the map-data manager with the input's rings as furniture. Nothing may crash or
// hang, and no result may hold a point that is not finite.
//
// Input: one byte of flags (bit 0: install the hall with this input's rings as obstacles; otherwise the
// hall as last installed is used, the first time with none); doubles start x and y; floats heading,
// maximum, minimum, buffer and buffer distance; two 16-bit edge indices and a flag byte for the boundary
// walk; then up to 6 rings, each a byte vertex count (up to 12) and that many pairs of doubles. Short
// inputs read as zeros.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PredictedPath.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/PredictedPathVenue.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;
using Ring = std::vector<Mercator>;

void check(bool condition) {
    if (!condition) std::abort();
}

void checkPoints(const Ring& points) {
    for (const Mercator& p : points) check(std::isfinite(p.getX()) && std::isfinite(p.getY()));
}

void checkPath(const std::shared_ptr<Ring>& path) {
    if (path) checkPoints(*path);
}

// The hall and its building items, made once: making the items took more time than the rest of an
// input, and the rings change only the entities and polygons that the install makes anew.
struct Hall {
    std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::predictedPathHall();
    HashMap<int32_t, ByteArray> items = venue->buildingItems(TestSupport::PredictedPathHall::kBuilding);
};

// Installs the hall with the rings as furniture (the builder's rings are unclosed; the reader closes
// them).
void installHall(const std::vector<Ring>& rings) {
    static const Hall* const hall = new Hall();
    std::vector<TestSupport::Ring> obstacles;
    for (const Ring& ring : rings) {
        TestSupport::Ring outline;
        for (const Mercator& p : ring) outline.push_back({p.getX(), p.getY()});
        obstacles.push_back(std::move(outline));
    }
    MapDataManager::getInstance()->reset();
    TestSupport::installPredictedPathHall(*hall->venue, hall->items, obstacles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool installed = false;
    FuzzInput in(data, size);
    const uint8_t flags = in.next<uint8_t>();
    const Mercator start(in.next<double>(), in.next<double>());
    const float heading = in.next<float>();
    const float maximum = in.next<float>();
    const float minimum = in.next<float>();
    const float buffer = in.next<float>();
    const float distance = in.next<float>();
    const int32_t startEdge = static_cast<int16_t>(in.next<uint16_t>());
    const int32_t endEdge = static_cast<int16_t>(in.next<uint16_t>());
    const bool forward = (in.next<uint8_t>() & 1) != 0;
    std::vector<Ring> rings;
    while (!in.done() && rings.size() < 6) {
        const size_t count = in.next<uint8_t>() % 13;
        Ring ring;
        for (size_t i = 0; i < count; ++i) ring.emplace_back(in.next<double>(), in.next<double>());
        rings.push_back(std::move(ring));
    }

    // The static geometry on the input's rings.
    const Mercator end(start.getX() + 10.0 * std::sin(heading), start.getY() + 10.0 * std::cos(heading));
    const Line line(start, end);
    for (const Ring& ring : rings) {
        if (const auto grown = PredictedPath::getBufferedPolygon(ring, distance)) checkPoints(*grown);
        const PredictedPath::PolyPath cut = PredictedPath::truncatePath(ring, maximum);
        check(cut.points.size() <= ring.size() + 1);
        if (cut.truncated) check(cut.length == maximum);
        auto crossings = std::make_shared<PredictedPath::EdgeCrossings>(
            PredictedPath::findAllPointsIntersectPolygon(ring, line));
        for (const auto& crossing : *crossings) {
            check(crossing.first >= 0 && static_cast<size_t>(crossing.first) + 1 < ring.size());
        }
        for (const bool inside : {false, true}) {
            checkPath(PredictedPath::projectLineOnPolygon(crossings, ring, line, inside, forward));
            checkPath(PredictedPath::traverseByShortestEndPointDistance(crossings, ring, line, inside));
        }
        const Mercator a = ring.empty() ? start : ring.front();
        PredictedPath::getBoundaryPathBetweenTwoPointsOnPolygon(ring, {startEdge, a}, {endEdge, end},
                                                                forward);
        if (const auto moved = PredictedPath::getNewStartPointInsidePolygon(ring, line, 1.0f)) {
            check(std::isfinite(moved->getX()) && std::isfinite(moved->getY()));
        }
    }
    if (const auto grown = PredictedPath::getBufferedPolygonsFromMultiplePolygons(rings, distance)) {
        for (const Ring& ring : *grown) checkPoints(ring);
    }
    if (const auto moved = PredictedPath::getNewStartPointOutsidePolygon(rings, line, 1.0f)) {
        check(std::isfinite(moved->getX()) && std::isfinite(moved->getY()));
    }

    // The queries on the hall's map data.
    if ((flags & 1) != 0 || !installed) {
        installHall((flags & 1) != 0 ? rings : std::vector<Ring>{});
        installed = true;
    }
    const PredictedPath hall(TestSupport::PredictedPathHall::kPropertyId,
                             TestSupport::PredictedPathHall::kBuilding,
                             TestSupport::PredictedPathHall::kFloorId);
    const PredictedPath property(TestSupport::PredictedPathHall::kPropertyId, -1, -1);
    for (const PredictedPath* path : {&hall, &property}) {
        if (const auto point = path->findFurthestLineOfSightPoint(start, heading, maximum, minimum, buffer)) {
            check(std::isfinite(point->getX()) && std::isfinite(point->getY()));
        }
        checkPath(path->findPathByLineOfSightOrTraceObstacle(start, heading, maximum, minimum));
        const PredictedPath::PolyPath cut =
            path->truncatePathBeforeObstacles(rings.empty() ? Ring{} : rings.front());
        check(cut.points.size() <= (rings.empty() ? 0 : rings.front().size()));
        checkPath(path->traceOutsidePolygonByBuffering(line));
    }
    return 0;
}
