/*
 * Builds a synthetic walk through a demo venue and writes it out as the set of files a replay can
 * be run and checked against. demoRecording makes the venue, route, walk and GPS fixes in memory;
 * writeDemoFiles calls it once and derives each file from that one result, so the sensor rows,
 * radio rows, truth and path describe the same walk. The writing stops at the first failure, with
 * the reason in `error`, and files written before it stay on disk.
 */
#include "tools/velnora/DemoFiles.h"

#include "tools/synthetic/DataCaptureRecording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "tools/synthetic/MuseumVenue.h"
#include "tools/synthetic/StandardVenue.h"
#include "tools/synthetic/SyntheticGps.h"
#include "tools/synthetic/SyntheticWalk.h"
#include "tools/synthetic/SyntheticWalkFiles.h"
#include "tools/synthetic/VenueBuilder.h"
#include "tools/synthetic/VenueGeometry.h"
#include "tools/velnora/VenueDirectory.h"

namespace Velnora::Tools {
namespace {

using VelnoraCpp::Synthetic::Leg;
using VelnoraCpp::Synthetic::Route;
using VelnoraCpp::Synthetic::StandardVenue;
using VelnoraCpp::Synthetic::Waypoint;

// The building whose outline holds (x, y); -1 outside every building of `venue`.
int buildingAt(const VelnoraCpp::Synthetic::VenueBuilder& venue, double x, double y) {
    for (const auto& [id, building] : venue.buildings()) {
        // The first outline that holds the point wins, so overlapping outlines would be settled by
        // the order of the map. The callers test the result with > 0, which relies on building ids
        // being positive.
        if (VelnoraCpp::Synthetic::VenueGeometry::contains(building->getOutline(), {x, y})) return id;
    }
    return -1;
}

Route demoRoute(DemoWalk walk) {
    // The museum brings its own finished route, so it skips the pacing applied to the other two
    // below.
    if (walk == DemoWalk::Sparse) return VelnoraCpp::Synthetic::museumRoute();
    const int b1 = StandardVenue::kB1Floor0;
    const int f0 = StandardVenue::kB2Floor0;
    const int f1 = StandardVenue::kB2Floor1;
    Route route;
    if (walk == DemoWalk::Short) {
        route.waypoints = {{30, 25, b1, 20.0}, {10.5, 25, b1}, {7, 25, b1}, {7, 5, b1}, {40, 5, b1, 5.0}};
    } else {
        // The long walk crosses from the B1 floor to the B2 ground floor between (95, 20) and (92,
        // 20), then takes the stairs to floor 1 on the way from (63, 21) to (63, 29). The floor id
        // of a waypoint has to change together with its position, because path.csv copies both
        // from here.
        route.waypoints = {{30, 25, b1, 20.0}, {10.5, 25, b1},
                           {7, 25, b1},        {7, 5, b1},
                           {95, 5, b1},        {95, 20, b1},
                           {92, 20, f0},       {70, 20, f0},
                           {63, 21, f0},       {63, 29, f1, 1.0, Leg::Stairs},
                           {63, 23, f1},       {88, 20, f1, 5.0},
                           {63, 21, f1},       {80, 20, f1, 20.0}};
    }
    return VelnoraCpp::Synthetic::atWalkingPace(route, VelnoraCpp::Synthetic::PhoneSwing::Handheld);
}

bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Writing to a stream that failed to open does nothing and leaves it failed, so this one test
    // covers the opening too.
    if (!out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

// The radio recording: the walk's Wi-Fi and BLE scans merged in time order with one GPS row per fix.
std::string radioText(const VelnoraCpp::Synthetic::SyntheticWalk& walk,
                      const std::vector<VelnoraCpp::Synthetic::GpsFix>& fixes) {
    // A multimap keeps rows of equal time in the order they were inserted. The scans go in first,
    // so a scan comes before a GPS fix of the same millisecond.
    std::multimap<double, std::string> lines;
    std::istringstream scans(VelnoraCpp::Synthetic::radioFileText(walk));
    std::string line;
    while (std::getline(scans, line)) {
        // The time is the second field: in "GPS,1500,0,..." the commas are at 3 and 8, so the four
        // characters from 4 on give 1500. A line with fewer than two commas has no such field and
        // is dropped.
        const size_t a = line.find(',');
        const size_t b = a == std::string::npos ? a : line.find(',', a + 1);
        if (b == std::string::npos) continue;
        lines.emplace(std::stod(line.substr(a + 1, b - a - 1)), line);
    }
    char row[160];
    for (const auto& fix : fixes) {
        const VelnoraCpp::LatLng at = VelnoraCpp::MapCalc::toLatLng(VelnoraCpp::Mercator(fix.x, fix.y));
        std::snprintf(row, sizeof row, "GPS,%.0f,0,%.9f,%.9f,%.1f", fix.time_ms, at.getLatitude(),
                      at.getLongitude(), fix.accuracy_m);
        // The sort key keeps the fraction that the row's %.0f rounds away: a fix at 1500.4 prints
        // as 1500 but sorts after a scan at 1500.
        lines.emplace(fix.time_ms, row);
    }
    std::string text;
    for (const auto& [time, l] : lines) text += l + "\n";
    return text;
}

}  // namespace

// The result depends on `which` and `seed`; outside the sparse case the same seed drives both the
// walk and its GPS fixes. The venue must be set before the walk is generated on it, and the walk
// before the fixes taken from it.
DemoRecording demoRecording(DemoWalk which, uint64_t seed) {
    DemoRecording demo;
    demo.route = demoRoute(which);
    if (which == DemoWalk::Sparse) {
        // One coarse fix, the building's centre within 100 m, half a second before the first scan, as a
        // phone indoors has at least.
        demo.venue = VelnoraCpp::Synthetic::museumVenue();
        demo.walk = VelnoraCpp::Synthetic::SyntheticWalk::generate(
            *demo.venue, demo.route, seed, VelnoraCpp::Synthetic::museumWalkOptions());
        const VelnoraCpp::Synthetic::XY centre = VelnoraCpp::Synthetic::VenueGeometry::centroid(
            demo.venue->building(VelnoraCpp::Synthetic::MuseumVenue::kBuilding).getOutline());
        demo.fixes.push_back(VelnoraCpp::Synthetic::coarseFixBeforeFirstScan(demo.walk, centre, 100.0F));
        return demo;
    }
    // A recorded walk is replayed on a venue in service: surveyed, with every cluster calibrated.
    demo.venue = VelnoraCpp::Synthetic::standardVenueInService();
    demo.walk = VelnoraCpp::Synthetic::SyntheticWalk::generate(
        *demo.venue, demo.route, seed, VelnoraCpp::Synthetic::detectionWalkOptions(100.0, 25.0));
    VelnoraCpp::Synthetic::GpsStreamOptions gps;
    gps.interval_s = 1.0;
    gps.outdoorAccuracy_m = 6.0;
    gps.indoorAccuracy_m = 30.0;
    for (const auto& [id, building] : demo.venue->buildings())
        gps.buildingOutlines.push_back(building->getOutline());
    demo.fixes = VelnoraCpp::Synthetic::syntheticGpsFixes(demo.walk, gps, seed);
    return demo;
}

bool writeDemoFiles(const std::string& directory, DemoWalk which, uint64_t seed, std::string& error,
                    bool capturePackage) {
    namespace fs = std::filesystem;
    const fs::path root(directory);
    std::error_code ec;
    // With an error code passed in, a failure is reported through `ec` instead of thrown. A
    // directory that already exists is not an error, and the files in it are overwritten.
    fs::create_directories(root, ec);
    if (ec) {
        error = directory + ": cannot be created (" + ec.message() + ")";
        return false;
    }
    const DemoRecording demo = demoRecording(which, seed);
    const auto& venue = demo.venue;
    const auto& walk = demo.walk;
    const auto& fixes = demo.fixes;
    const Route& route = demo.route;
    VenueContents contents;
    contents.descriptions.push_back(venue->descriptionJson());
    const auto copyItems = [](const VelnoraCpp::HashMap<int, VelnoraCpp::ByteArray>& items,
                              StoredMapData& data) {
        for (const auto& [code, bytes] : items) {
            // An item without bytes is left out rather than stored as an empty one.
            if (!bytes) continue;
            const std::vector<char> chars = bytes->getCharArray();
            data.items[code] = std::string(chars.begin(), chars.end());
        }
        data.version = 3;
    };
    // Indexing creates the entry, so the property and each building are listed with a version even
    // when they have no items.
    copyItems(venue->propertyItems(), contents.properties[venue->propertyId()]);
    for (const auto& [id, building] : venue->buildings())
        copyItems(venue->buildingItems(id), contents.buildings[id]);
    if (!writeVenueDirectory((root / "venue").string(), contents, error)) return false;

    // The sensor and radio recordings are written as UTF-16, unlike truth.csv and path.csv, which
    // go out byte for byte through writeText.
    if (!VelnoraCpp::Synthetic::writeUtf16File((root / "sensors.csv").string(),
                                               VelnoraCpp::Synthetic::sensorFileText(walk))) {
        error = (root / "sensors.csv").string() + ": cannot be written";
        return false;
    }
    if (!VelnoraCpp::Synthetic::writeUtf16File((root / "radio.csv").string(), radioText(walk, fixes))) {
        error = (root / "radio.csv").string() + ": cannot be written";
        return false;
    }
    // The truth every 100 ms; floor id -1 outside the buildings.
    std::string truth = "# time ms,x,y,floor id\n";
    char row[128];
    double next_ms = walk.startTime_ms;
    for (const auto& t : walk.truth) {
        if (t.time_ms < next_ms) continue;
        // The next row is due 100 ms after the one just written, not on a fixed grid. With samples
        // every 30 ms the rows fall at 0, 120 and 240 ms, so 100 ms is the least spacing.
        next_ms = t.time_ms + 100.0;
        std::snprintf(row, sizeof row, "%.0f,%.3f,%.3f,%d\n", t.time_ms, t.x, t.y,
                      buildingAt(*venue, t.x, t.y) > 0 ? t.floorId : -1);
        truth += row;
    }
    if (!writeText(root / "truth.csv", truth, error)) return false;
    std::string path = "# x,y,property id,building id,floor id\n";
    for (const Waypoint& w : route.waypoints) {
        // The building is worked out from the position, as waypoints carry only a floor id.
        // Outside, both ids are written as -1, whatever floor the waypoint names.
        const int building = buildingAt(*venue, w.x, w.y);
        std::snprintf(row, sizeof row, "%.3f,%.3f,%d,%d,%d\n", w.x, w.y, venue->propertyId(), building,
                      building > 0 ? w.floorId : -1);
        path += row;
    }
    if (!writeText(root / "path.csv", path, error)) return false;
    if (!capturePackage) return true;
    std::string package;
    // The package is encoded in memory first, so a failed encoding leaves capture.pb untouched.
    if (!VelnoraCpp::Synthetic::recordDataCapture(walk, fixes, venue->propertyId())
             .SerializeToString(&package)) {
        error = (root / "capture.pb").string() + ": the package cannot be encoded";
        return false;
    }
    return writeText(root / "capture.pb", package, error);
}

}  // namespace Velnora::Tools
