/*
 * Generates the mall by arithmetic, so its sizes and counts follow from loops. largeVenue creates
 * the property and its building, has addFloor fill one floor at a time, then adds what joins
 * floors or leads outside: stairs, elevator and entrances. Within addFloor the pathways come
 * first, because their node ids are read back from the builder to link the corridors with the
 * spine. Moving a corridor in corridorY also means moving the literal spine nodes, store bands,
 * doors and floor openings placed around it.
 */
#include "tests/support/LargeVenue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace VelnoraCpp::TestSupport {

namespace {

constexpr double kCorridorWidth = 8.0;
constexpr double kStoreFrontage = 12.0;
constexpr double kSpineX1 = 96.0;
constexpr double kSpineX2 = 104.0;

// The lower edge of corridor j (0 to 2).
double corridorY(int j) { return 36.0 + 40.0 * j; }

// "02:00:01:0n:ii:jj" for the access point (i, j) of floor n.
std::string accessPointBssid(int floorNumber, int i, int j) {
    char text[32];
    // The floor number has its own octet, so the same lattice position on two floors gets
    // different addresses: floor 2, i = 3, j = 9 gives 02:00:01:02:03:09.
    std::snprintf(text, sizeof(text), "02:00:01:%02x:%02x:%02x", floorNumber, i, j);
    return text;
}

void addFloor(FloorBuilder& f) {
    const int n = f.floorNumber();
    f.shortName(n == 0 ? "G" : "L" + std::to_string(n));

    // Corridors and the spine that crosses them, linked at the corridors' middle nodes.
    std::vector<int> corridorMiddleNodes;
    for (int j = 0; j < 3; ++j) {
        const double y = corridorY(j);
        const double cy = y + kCorridorWidth / 2.0;
        f.pathway(rect(0.0, y, LargeVenue::kWidth, y + kCorridorWidth),
                  {{10.0, cy}, {50.0, cy}, {100.0, cy}, {150.0, cy}, {190.0, cy}},
                  "Corridor " + std::to_string(j + 1));
        // Relies on the pathway's five nodes having consecutive ids: two before the last is the
        // third, at x = 100, where the spine crosses. A longer or shorter node list needs another
        // offset.
        corridorMiddleNodes.push_back(f.lastNodeId() - 2);
    }
    f.pathway(rect(kSpineX1, 0.0, kSpineX2, LargeVenue::kHeight),
              {{100.0, 10.0}, {100.0, 40.0}, {100.0, 80.0}, {100.0, 120.0}, {100.0, 150.0}}, "Spine");
    const int spineLast = f.lastNodeId();
    // The spine's nodes run from spineLast - 4 to spineLast; j = 0, 1, 2 picks those at y = 40, 80
    // and 120, the corridors' centre lines, so each link joins two nodes at the same spot.
    for (int j = 0; j < 3; ++j) f.link(spineLast - 3 + j, corridorMiddleNodes[j]);

    // Four bands of stores between the corridors, west and east of the spine; doors face a corridor.
    const double bandY1[] = {0.0, 44.0, 84.0, 124.0};
    const double bandY2[] = {36.0, 76.0, 116.0, 160.0};
    // Band 0 lies below the first corridor and has its doors at its upper edge; the other bands
    // open through their lower edge. Each door is half a metre inside its unit.
    const double doorY[] = {35.5, 44.5, 84.5, 124.5};
    int unit = 0;
    for (int band = 0; band < 4; ++band) {
        // Eight frontages of 12 m make 96 m, exactly one side of the spine: 0 to 96 and 104 to
        // 200.
        for (const double x0 : {0.0, kSpineX2}) {
            for (int i = 0; i < 8; ++i) {
                const double x1 = x0 + kStoreFrontage * i;
                const double x2 = x1 + kStoreFrontage;
                const XY door{(x1 + x2) / 2.0, doorY[band]};
                const std::string name = "Unit " + std::to_string(n) + "-" + std::to_string(++unit);
                // True for i = 3 and 7, which gives 16 rooms and 48 stores per floor.
                if (i % 4 == 3) {
                    f.room(rect(x1, bandY1[band], x2, bandY2[band]), name, door);
                } else {
                    f.store(rect(x1, bandY1[band], x2, bandY2[band]), name, door);
                }
            }
        }
    }

    // Walls on the corridors' centre lines and benches beside them.
    for (int j = 0; j < 3; ++j) {
        const double cy = corridorY(j) + kCorridorWidth / 2.0;
        f.wall({30.0, cy}, {34.0, cy}).wall({166.0, cy}, {170.0, cy});
        for (const double x : {20.0, 70.0, 130.0}) f.furniture(rect(x, cy + 1.5, x + 2.0, cy + 2.5), "Bench");
    }
    if (n > 0) f.floorOpening(rect(40.0, 38.0, 60.0, 42.0)).floorOpening(rect(140.0, 78.0, 160.0, 82.0));

    // Radio: an access-point lattice and a cluster grid over the whole floor.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            f.accessPoint(accessPointBssid(n, i, j), "MallNet", {10.0 + 20.0 * i, 8.0 + 16.0 * j});
        }
    }
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) f.cluster(rect(10.0 * i, 8.0 * j, 10.0 * i + 10.0, 8.0 * j + 8.0));
    }
}

}  // namespace

std::unique_ptr<VenueBuilder> largeVenue() {
    auto venue = std::make_unique<VenueBuilder>(LargeVenue::kPropertyId);
    venue->name("Grand Arcade")
        .origin({100.0, 80.0})
        .boundary(rect(-10.0, -10.0, LargeVenue::kWidth + 10.0, LargeVenue::kHeight + 10.0))
        .geomagnetic(60.0, 2.0, 48.0)
        .version(4);
    BuildingBuilder& b = venue->building(LargeVenue::kBuildingId);
    b.name("Mall")
        .outline(rect(0.0, 0.0, LargeVenue::kWidth, LargeVenue::kHeight))
        .origin({100.0, 80.0})
        .version(3)
        .hexGrid(LargeVenue::kHexBaseSize, LargeVenue::kHexLayers);
    b.magneticHexSize(1.0).floorHeight(4.5).defaultFloor(0);
    for (int n = 0; n < LargeVenue::kFloorCount; ++n) addFloor(b.floor(n, LargeVenue::floorId(n)));

    const Ring stairs = rect(kSpineX1, 150.0, kSpineX2, 158.0);
    // Stops one floor early because each flight joins n to n + 1: four flights for five floors.
    for (int n = 0; n + 1 < LargeVenue::kFloorCount; ++n) b.stairs(n, n + 1, stairs, {100.0, 154.0});
    std::vector<int> allFloors;
    for (int n = 0; n < LargeVenue::kFloorCount; ++n) allFloors.push_back(n);
    b.elevator(allFloors, rect(kSpineX1, 2.0, kSpineX2, 10.0), {100.0, 6.0});

    const double cy = corridorY(1) + kCorridorWidth / 2.0;
    // The last point lies 3 m outside the outline, still within the 10 m margin of the property
    // boundary.
    b.entrance(0, rect(0.0, cy - 2.0, 1.0, cy + 2.0), {0.5, cy}, {-3.0, cy}, "West Entrance",
               PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    b.entrance(0, rect(LargeVenue::kWidth - 1.0, cy - 2.0, LargeVenue::kWidth, cy + 2.0),
               {LargeVenue::kWidth - 0.5, cy}, {LargeVenue::kWidth + 3.0, cy}, "East Entrance",
               PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    return venue;
}

}  // namespace VelnoraCpp::TestSupport
