/*
 * Builds a two-building test venue in steps on one shared VenueBuilder, and a denser variant of
 * it. The property step comes first and declares both buildings; the later steps fetch them again
 * by id and fill in floors, places, connectors and radio. The in-service variant starts from the
 * finished plain venue, then sets the building parameters, adds walls with door gaps and numbers
 * further access points on from those already there. Coordinates are literals that several steps
 * repeat, so moving a room also means moving its door, its walls and whatever adjoins it.
 */
#include "tools/synthetic/StandardVenue.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace VelnoraCpp::Synthetic {

namespace {

// "0n" for the floor number n of a BSSID.
std::string floorByte(int floorNumber) { return "0" + std::to_string(floorNumber); }

}  // namespace

void addStandardProperty(VenueBuilder& venue) {
    venue.name("Harbour Point")
        .origin({50.0, 30.0})
        .boundary(rect(0.0, 0.0, 100.0, 60.0))
        .geomagnetic(60.0, 2.0, 48.0)
        .positioningMode("MODE_POSITIONING")
        .version(5);
    // The outlines first, so that they are property entities 1 and 2.
    venue.building(StandardVenue::kBuilding1).name("Atrium").outline(rect(10.0, 10.0, 50.0, 40.0));
    venue.building(StandardVenue::kBuilding2).name("Annex").outline(rect(60.0, 10.0, 90.0, 30.0));
    venue.outdoorPathway(rect(5.0, 3.0, 97.0, 7.0), {{7.0, 5.0}, {55.0, 5.0}, {95.0, 5.0}}, "South sidewalk")
        .outdoorPathway(rect(5.0, 3.0, 9.0, 27.0), {}, "West sidewalk")
        .outdoorPathway(rect(93.0, 3.0, 97.0, 22.0), {}, "East sidewalk")
        .outdoorPoint({55.0, 50.0}, "Fountain")
        .outdoorHedge({{20.0, 50.0}, {45.0, 50.0}, {45.0, 55.0}}, "Hedge");
}

void addStandardBuilding1Beacons(VenueBuilder& venue) {
    BuildingBuilder& b = venue.building(StandardVenue::kBuilding1);
    for (int n = 0; n <= 2; ++n) {
        // The floor number goes into both the address and the minor, so no two beacons of the
        // building share either: floor 2 gets minors 21 and 22. The major is the building's
        // number.
        const std::string beacon = "c0:00:00:01:" + floorByte(n);
        b.floor(n)
            .beacon(beacon + ":01", StandardVenue::kBeaconUuid, 1, 10 * n + 1, {45.0, 25.0})
            .beacon(beacon + ":02", StandardVenue::kBeaconUuid, 1, 10 * n + 2, {15.0, 34.0});
    }
}

void addStandardBuilding1(VenueBuilder& venue) {
    // The layout creates the floors with their short names and places; the loops below only add
    // radio to them.
    addStandardBuilding1Layout(venue);
    BuildingBuilder& b = venue.building(StandardVenue::kBuilding1);
    for (int n = 0; n <= 2; ++n) {
        const std::string bssid = "02:00:00:01:" + floorByte(n);
        b.floor(n)
            .accessPoint(bssid + ":01", "VelnoraNet", {15.0, 16.0})
            .accessPoint(bssid + ":02", "VelnoraNet", {40.0, 34.0});
    }
    addStandardBuilding1Beacons(venue);
    for (int n = 0; n <= 2; ++n) b.floor(n).clusterGrid(10.0);
}

void addStandardBuilding1Layout(VenueBuilder& venue) {
    BuildingBuilder& b = venue.building(StandardVenue::kBuilding1);
    b.name("Atrium").outline(rect(10.0, 10.0, 50.0, 40.0)).origin({20.0, 15.0}).version(3).hexGrid(0.5, 3);
    b.magneticHexSize(1.0).floorHeight(4.5).defaultFloor(0);
    for (int n = 0; n <= 2; ++n) {
        FloorBuilder& f = b.floor(n);
        f.shortName(n == 0 ? "G" : "L" + std::to_string(n));
        // Node order matters here: the corridor's five nodes come first and the hall's single node
        // sixth, and the link below joins 6 to 3, the corridor node at (30,25). A node inserted
        // earlier would shift these numbers.
        f.pathway(rect(10.0, 22.0, 50.0, 28.0),
                  {{12.0, 25.0}, {20.0, 25.0}, {30.0, 25.0}, {40.0, 25.0}, {48.0, 25.0}}, "Corridor")
            .pathway(rect(30.0, 28.0, 50.0, 40.0), {{33.0, 34.0}}, "Hall")
            .link(StandardVenue::b1Node(n, 6), StandardVenue::b1Node(n, 3))
            .room(rect(10.0, 10.0, 22.0, 22.0), "Room " + std::to_string(n) + "01", XY{17.0, 21.0})
            .store(rect(22.0, 10.0, 34.0, 22.0), "Store " + std::to_string(n) + "02", XY{28.0, 21.0})
            .store(rect(10.0, 28.0, 24.0, 40.0), "Store " + std::to_string(n) + "03", XY{18.0, 29.0})
            .washroom(rect(24.0, 28.0, 30.0, 40.0), XY{27.0, 29.0})
            .furniture(rect(31.0, 38.0, 35.0, 39.0), "Bench")
            .wall({48.0, 30.0}, {48.0, 38.0});
    }
    // Both flights use the same shaft, so the stairs lie at one place on all three floors, while
    // the escalator below serves floors 0 and 1 only.
    const Ring stairs = rect(34.0, 10.0, 40.0, 16.0);
    b.stairs(0, 1, stairs, {37.0, 13.0});
    b.stairs(1, 2, stairs, {37.0, 13.0});
    b.elevator({0, 1, 2}, rect(44.0, 10.0, 50.0, 16.0), {47.0, 13.0});
    b.escalator(0, 1, rect(40.0, 17.0, 44.0, 21.0), {42.0, 19.0});
    // The first point lies just inside the outline's west edge at x = 10, the second outside it on
    // the West sidewalk, which spans x = 5 to 9.
    b.entrance(0, rect(10.0, 23.0, 11.0, 27.0), {10.5, 25.0}, {7.0, 25.0}, "West Entrance",
               PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    b.floor(0).pointOfInterest({35.0, 26.0}, "Information").outdoorArea(rect(6.0, 21.0, 10.0, 29.0));
    // The opening lies within the hall on floors 1 and 2. Only floor 1 gets a railing, whose line
    // repeats its first point to close the loop.
    const Ring opening = rect(36.0, 31.0, 46.0, 37.0);
    b.floor(1).floorOpening(opening).railing(
        {{36.0, 31.0}, {46.0, 31.0}, {46.0, 37.0}, {36.0, 37.0}, {36.0, 31.0}}, "Railing");
    b.floor(2).floorOpening(opening);
}

void addStandardBuilding2(VenueBuilder& venue) {
    BuildingBuilder& b = venue.building(StandardVenue::kBuilding2);
    b.name("Annex").outline(rect(60.0, 10.0, 90.0, 30.0)).origin({75.0, 20.0}).version(2).hexGrid(0.5, 3);
    b.magneticHexSize(1.0).floorHeight(4.5).defaultFloor(0);
    for (int n = 0; n <= 1; ++n) {
        FloorBuilder& f = b.floor(n);
        f.shortName(n == 0 ? "G" : "L" + std::to_string(n));
        f.pathway(rect(60.0, 18.0, 90.0, 22.0), {{62.0, 20.0}, {70.0, 20.0}, {80.0, 20.0}, {88.0, 20.0}},
                  "Corridor")
            .room(rect(60.0, 10.0, 75.0, 18.0), "Room " + std::to_string(n) + "01", XY{71.0, 17.0})
            .store(rect(75.0, 10.0, 90.0, 18.0), "Store " + std::to_string(n) + "02", XY{81.0, 17.0})
            .store(rect(66.0, 22.0, 90.0, 30.0), "Store " + std::to_string(n) + "03", XY{79.0, 23.0})
            .wall({67.0, 11.0}, {67.0, 16.0});
        // Building 2 has one access point and one beacon per floor, with major 2 and minors 1 and
        // 11.
        f.accessPoint("02:00:00:02:" + floorByte(n) + ":01", "VelnoraNet", {68.0, 14.0})
            .beacon("c0:00:00:02:" + floorByte(n) + ":01", StandardVenue::kBeaconUuid, 2, 10 * n + 1,
                    {85.0, 25.0})
            .clusterGrid(10.0);
    }
    // The stairs fill the strip from x = 60 to 66 that the store north of the corridor leaves
    // free.
    b.stairs(0, 1, rect(60.0, 22.0, 66.0, 30.0), {63.0, 26.0});
    b.entrance(0, rect(89.0, 18.0, 90.0, 22.0), {89.5, 20.0}, {95.0, 20.0}, "East Entrance",
               PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    b.floor(0).pointOfInterest({85.0, 21.0}, "ATM").outdoorArea(rect(90.0, 16.0, 94.0, 24.0));
    b.floor(1).furniture(rect(70.0, 24.0, 72.0, 26.0), "Display");
}

std::unique_ptr<VenueBuilder> standardVenue() {
    auto venue = std::make_unique<VenueBuilder>(StandardVenue::kPropertyId);
    // This must run before the building steps, since the first mention of each building fixes its
    // place among the property's entities.
    addStandardProperty(*venue);
    addStandardBuilding1(*venue);
    addStandardBuilding2(*venue);
    return venue;
}

namespace {

// A wall from `a` to `b` along one axis, with a 1.6 m door gap centred at each of `doors` (coordinates
// along the wall).
void wallWithDoors(FloorBuilder& floor, XY a, XY b, const std::vector<double>& doors) {
    constexpr double kHalfDoor = 0.8;
    // The wall must be parallel to an axis and run from the lower coordinate to the higher. Any
    // wall with differing y is taken as running along y, and b's x is then ignored.
    const bool alongX = a.y == b.y;
    double from = alongX ? a.x : a.y;
    const double end = alongX ? b.x : b.y;
    const auto at = [&](double t) { return alongX ? XY{t, a.y} : XY{a.x, t}; };
    // Doors must be in ascending order, as each piece starts where the previous gap ended. For a
    // wall from 10 to 34 with doors at 17 and 28, the pieces are 10 to 16.2, 17.8 to 27.2 and 28.8
    // to 34.
    for (const double door : doors) {
        // A door within 0.8 m of the start, or one whose gap touches the previous gap, leaves no
        // piece between them.
        if (door - kHalfDoor > from) floor.wall(at(from), at(door - kHalfDoor));
        from = door + kHalfDoor;
    }
    // With no doors this draws the whole wall; a last gap that reaches the end leaves nothing to
    // draw.
    if (end > from) floor.wall(at(from), at(end));
}

// The walls of the rooms and stores of both buildings, each with its door on the corridor side.
void addStandardWalls(VenueBuilder& venue) {
    for (int n = 0; n <= 2; ++n) {
        FloorBuilder& f = venue.building(StandardVenue::kBuilding1).floor(n);
        // Door positions repeat the x of the door points given in the layout, 17 and 28 here. The
        // wall stops at x = 34, where the stairs begin.
        wallWithDoors(f, {10.0, 22.0}, {34.0, 22.0}, {17.0, 28.0});
        wallWithDoors(f, {22.0, 10.0}, {22.0, 22.0}, {});
        // Ending at x = 30 keeps the hall open to the corridor.
        wallWithDoors(f, {10.0, 28.0}, {30.0, 28.0}, {18.0, 27.0});
        wallWithDoors(f, {24.0, 28.0}, {24.0, 40.0}, {});
        wallWithDoors(f, {30.0, 28.0}, {30.0, 40.0}, {});
    }
    for (int n = 0; n <= 1; ++n) {
        FloorBuilder& f = venue.building(StandardVenue::kBuilding2).floor(n);
        wallWithDoors(f, {60.0, 18.0}, {89.0, 18.0}, {71.0, 81.0});
        wallWithDoors(f, {75.0, 10.0}, {75.0, 18.0}, {});
        // Starting at x = 66 leaves the stairs open to the corridor.
        wallWithDoors(f, {66.0, 22.0}, {89.0, 22.0}, {79.0});
        wallWithDoors(f, {66.0, 22.0}, {66.0, 30.0}, {});
    }
}

}  // namespace

void setInServiceBuildingParams(VenueBuilder& venue) {
    venue.allClustersCalibrated(true);
    // The callback captures nothing, so it depends on no local state of this function.
    venue.editBuildingParams([](PositioningProto::BuildingParams& params) {
        PositioningProto::AlgorithmConfigParams* config = params.mutable_algorithmconfigparams();
        // The path ahead of the user: the line of sight searched from 3 to 20 m with 0.5 m clearance,
        // recalculated after 70 % of it or 5 m away from it.
        PositioningProto::PredictedPathParams* path =
            config->mutable_predictedpathconfig()->mutable_buildingpredictedpath();
        path->set_predictedpathprocessingtype(PositioningProto::OS_PROCESSING_TYPE_ALL);
        path->set_maxlineofsightsearchdistance(20.0F);
        path->set_minlineofsightsearchdistance(3.0F);
        path->set_lineofsightbuffertoobstacle(0.5F);
        // On a path of the full 20 m, 70 % is reached after 14 m.
        path->set_recalcbypercenttravelled(0.7F);
        path->set_recalcbypositiondistance(5.0F);
        // Particles pass doors (and rooms, whose places carry the door type here) nine times in ten.
        config->mutable_motionmodelconfig()->mutable_buildingmotionmodel()->set_pctdoorpassthroughdefault(
            0.9F);
    });
}

std::unique_ptr<VenueBuilder> standardVenueInService() {
    std::unique_ptr<VenueBuilder> venue = standardVenue();
    // Everything from here on changes only this new venue; each call of standardVenue() builds its
    // own.
    setInServiceBuildingParams(*venue);
    addStandardWalls(*venue);
    // Per building, the places of its extra access points on every floor. They are numbered on from the
    // floor's own access points ("...:01", "...:02" in building 1, "...:01" in building 2).
    const std::pair<int, std::vector<XY>> extras[] = {
        {StandardVenue::kBuilding1, {{12.0, 25.0}, {28.0, 25.0}, {46.0, 25.0}, {28.0, 14.0}, {20.0, 36.0}}},
        {StandardVenue::kBuilding2, {{62.0, 20.0}, {76.0, 20.0}, {88.0, 20.0}, {82.0, 14.0}, {78.0, 27.0}}},
    };
    for (const auto& [buildingId, places] : extras) {
        for (const auto& [n, floor] : venue->building(buildingId).floors()) {
            const auto& own = floor->transmitters();
            // Beacons are left out of the count, and it is taken before the loop adds anything.
            // Building 1 has two access points per floor, so its extras are numbered 3 to 7;
            // building 2 has one, so 2 to 6.
            int next = 1 + static_cast<int>(
                               std::count_if(own.begin(), own.end(), [](const auto& t) { return !t.ble; }));
            // The prefix already ends in a zero, so the address keeps two digits only while the
            // number stays below 10.
            const std::string prefix = "02:00:00:0" + std::to_string(buildingId) + ":" + floorByte(n) + ":0";
            for (const XY& at : places) floor->accessPoint(prefix + std::to_string(next++), "VelnoraNet", at);
        }
    }
    return venue;
}

}  // namespace VelnoraCpp::Synthetic
