#include "tools/velnora/Commands.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "engine/utils/tools/FreedMemory.h"
#include "sdk/store/StoreVenue.h"
#include "tools/velnora/EngineSession.h"
#include "tools/velnora/InputFiles.h"
#include "tools/velnora/RecordedText.h"
#include "tools/velnora/ReplaySources.h"
#include "tools/velnora/SvgPlot.h"
#include "tools/velnora/Track.h"
#include "tools/velnora/VenueCheck.h"
#include "tools/velnora/VenueDirectory.h"

namespace Velnora::Tools {
namespace {

constexpr const char* kUsage =
    "usage: velnora <command> [options]\n"
    "\n"
    "commands:\n"
    "  venue DIR\n"
    "      Checks a venue directory and prints its properties, buildings, floors and map data.\n"
    "  replay (--venue DIR | --store ROOT) --sensors FILE --radio FILE [--peers FILE] [--truth FILE]\n"
    "         [--out track.csv] [--plot track.svg] [--speed X | --fast] [--seed N] [--threads N]\n"
    "      Plays recorded sensor and radio files through the engine and writes the blue-dot track;\n"
    "      the map data comes from a venue directory or from the map-data store of a sandbox folder.\n"
    "  simulate --venue DIR --path FILE [--walk-speed M] [--truth FILE] [--out track.csv]\n"
    "           [--plot track.svg] [--speed X | --fast] [--seed N] [--threads N]\n"
    "      Walks a path (rows \"x,y,property id,building id,floor id\") with the location simulator.\n"
    "\n"
    "Without --speed or --fast the recording plays in real time. --fast steps the engine's clock from\n"
    "event to event; with --seed and --threads 1 two runs give identical output.\n"
    "Exit status: 0 success, 1 bad input, 2 bad usage.\n";

int usageError(std::ostream& err, const std::string& message) {
    err << "velnora: " << message << "\n"
        << "Try 'velnora --help'.\n";
    return 2;
}

// Options of replay and simulate: "--name value" pairs and the flag "--fast".
struct Options {
    std::map<std::string, std::string> values;
    bool fast = false;
    bool help = false;

    std::optional<std::string> get(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

bool parseOptions(const std::vector<std::string>& args, const std::set<std::string>& known, Options& options,
                  std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (known.contains(arg)) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            options.values[arg] = args[++i];
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

// The pace, seed and thread options shared by replay and simulate.
bool sessionOptions(const Options& options, SessionOptions& session, std::string& error) {
    if (const auto speed = options.get("--speed")) {
        if (options.fast) {
            error = "--speed and --fast exclude each other";
            return false;
        }
        const std::optional<double> value = strictNumber(*speed);
        if (!value || *value <= 0.0 || *value > 10000.0) {
            error = "--speed needs a number above 0 (at most 10000)";
            return false;
        }
        session.speed = *value;
        session.pace = *value == 1.0 ? Pace::Wall : Pace::Scaled;
    } else {
        session.pace = options.fast ? Pace::Fast : Pace::Wall;
    }
    if (const auto seed = options.get("--seed")) {
        const std::optional<double> value = strictNumber(*seed);
        if (!value || *value < 0 || *value != std::floor(*value) || *value > 9007199254740992.0) {
            error = "--seed needs a whole number of 0 or more";
            return false;
        }
        session.seed = static_cast<uint64_t>(*value);
    }
    if (const auto threads = options.get("--threads")) {
        const std::optional<double> value = strictNumber(*threads);
        if (!value || *value < 1 || *value > 256 || *value != std::floor(*value)) {
            error = "--threads needs a whole number from 1 to 256";
            return false;
        }
        session.threads = static_cast<unsigned>(*value);
    }
    session.progress = true;
    return true;
}

// A floor's title as `venue` lists it: `building 1 "Atrium": floor 10 (0)`, the floor number in
// brackets; without the building's description, the ids alone.
std::string floorTitle(int32_t buildingId, int32_t floorId, const VelnoraCpp::BuildingInfo* building) {
    std::string title = "building " + std::to_string(buildingId);
    if (building == nullptr) return title + ", floor " + std::to_string(floorId);
    title += " \"" + building->getName() + "\": floor " + std::to_string(floorId);
    if (const auto floor = building->getFloorInfoMap().get(floorId))
        title += " (" + std::to_string(floor->getFloorNumber()) + ")";
    return title;
}

// The venue's floors drawn from the map data the engine holds after the run.
std::vector<FloorDrawing> floorDrawings(const VenueListing& venue) {
    std::vector<FloorDrawing> floors;
    VelnoraCpp::MapDataManager* maps = VelnoraCpp::MapDataManager::getInstance();
    FloorDrawing outdoor;
    outdoor.floorId = -1;
    outdoor.title = "outside the buildings";
    // The buildings' names and floor numbers, from the property descriptions.
    std::map<int32_t, std::shared_ptr<VelnoraCpp::BuildingInfo>> infos;
    for (const std::string& text : venue.descriptions) {
        const std::optional<int32_t> id = descriptionPropertyId(text);
        const std::shared_ptr<VelnoraCpp::PropertyInfo> property = id ? maps->getPropertyInfo(*id) : nullptr;
        if (!property) continue;
        for (const auto& [buildingId, info] : property->getBuildingInfoMap()) {
            if (info) infos.emplace(buildingId, info);
        }
    }
    for (const auto& [buildingId, data] : venue.buildings) {
        const std::shared_ptr<VelnoraCpp::BuildingDataUI> building =
            maps->getOrDownloadBuildingDataUi(buildingId);
        if (!building) continue;
        for (const int32_t floorId : building->getFloorIds()) {
            const std::shared_ptr<VelnoraCpp::FloorPolygons> polygons = building->getFloorPolygons(floorId);
            if (!polygons) continue;
            FloorDrawing floor;
            floor.floorId = floorId;
            floor.title = floorTitle(buildingId, floorId, infos[buildingId].get());
            for (const auto* map : {&polygons->getBoundaryMap(), &polygons->getPolygonMap()}) {
                for (const auto& [id, polygon] : *map) {
                    if (!polygon) continue;
                    std::vector<std::pair<double, double>> ring;
                    for (const auto& p : polygon->getBoundary()) ring.emplace_back(p.getX(), p.getY());
                    if (map == &polygons->getBoundaryMap() && outdoor.polygons.size() < 64 &&
                        floorId == building->getFloorIds().front())
                        outdoor.polygons.push_back(ring);
                    floor.polygons.push_back(std::move(ring));
                }
            }
            floors.push_back(std::move(floor));
        }
    }
    floors.push_back(std::move(outdoor));
    return floors;
}

// Writes the outputs of a run and prints its summary; the exit status.
int finishRun(TrackRecorder& track, const VenueListing& venue, const Options& options,
              const std::optional<std::vector<TruthRow>>& truth, const std::string& counts, std::ostream& out,
              std::ostream& err) {
    std::vector<TrackRow> rows = track.rows();
    out << counts;
    const double mapToReal =
        VelnoraCpp::Current::map_to_real_scf.load() > 0 ? VelnoraCpp::Current::map_to_real_scf.load() : 1.0f;
    if (truth) {
        out << summaryText(compareWithTruth(rows, *truth, mapToReal));
    } else {
        out << "positions: " << rows.size() << "\n";
    }
    if (const auto path = options.get("--out")) {
        errno = 0;
        std::ofstream file(*path, std::ios::trunc);
        writeTrackCsv(file, rows, truth.has_value());
        file.close();
        if (!file) {
            err << "velnora: " << writeFailure(*path) << "\n";
            return 1;
        }
    }
    if (const auto path = options.get("--plot")) {
        std::string error;
        const std::vector<std::string> written = writeSvgPlots(
            *path, floorDrawings(venue), rows, truth ? *truth : std::vector<TruthRow>{}, mapToReal, error);
        if (!error.empty()) {
            err << "velnora: " << error << "\n";
            return 1;
        }
        for (const std::string& file : written) out << "plot: " << file << "\n";
    }
    return 0;
}

// Reads the venue directory and the truth and checks every other file that the options name, before a
// run starts: `recordings` are options naming input files, "--out" and "--plot" files to be written.
// Returns every problem found, each naming its file.
std::vector<std::string> readInputs(const Options& options, const std::vector<std::string>& recordings,
                                    std::optional<VenueContents>& venue,
                                    std::optional<std::vector<TruthRow>>& truth) {
    std::vector<std::string> problems;
    if (const auto store = options.get("--store")) {
        venue = loadStoreVenue(*store, problems);
        bool bad = false;
        for (const VenueFileCheck& file : venue ? checkVenueFiles(*venue) : std::vector<VenueFileCheck>{}) {
            if (file.problem.empty()) continue;
            problems.push_back(*store + " (store) " + file.file + ": " + file.problem);
            bad = true;
        }
        if (bad) venue.reset();
    } else {
        venue = loadCheckedVenue(*options.get("--venue"), problems);
    }
    for (const std::string& name : recordings) {
        if (const auto path = options.get(name)) {
            if (std::string problem = inputFileProblem(*path); !problem.empty()) problems.push_back(problem);
        }
    }
    if (const auto path = options.get("--truth")) {
        std::string error = inputFileProblem(*path);
        if (error.empty()) truth = loadTruth(*path, error);
        if (!truth) problems.push_back(error);
    }
    for (const char* name : {"--out", "--plot"}) {
        if (const auto path = options.get(name)) {
            if (std::string problem = outputFileProblem(*path); !problem.empty()) problems.push_back(problem);
        }
    }
    return problems;
}

// Prints each problem; the exit status of bad input when there is any, 0 otherwise.
int reportProblems(const std::vector<std::string>& problems, std::ostream& err) {
    for (const std::string& problem : problems) err << "velnora: " << problem << "\n";
    return problems.empty() ? 0 : 1;
}

// Loads every described property and building of the venue directory at `path` through the engine, in an
// engine session of its own, and prints the listing (with `files`, every file's check) to `listing` when
// given. The files all read as their messages by now, so what the engine still refuses lacks something
// it needs. Returns 0 when the engine takes all of it, 1 (each refusal on `err`) otherwise.
int checkWithEngine(const std::string& path, VenueDirectory& directory,
                    const std::vector<VenueFileCheck>& files, std::ostream* listing, std::ostream& err) {
    std::ostringstream discarded;
    std::ostream& out = listing != nullptr ? *listing : discarded;
    std::map<std::string, std::vector<const VenueFileCheck*>> filesByFolder;
    for (const VenueFileCheck& check : files)
        filesByFolder[check.file.substr(0, check.file.find('/'))].push_back(&check);
    const auto printFiles = [&](const std::string& folder, const char* indent) {
        for (const VenueFileCheck* check : filesByFolder[folder]) {
            out << indent << check->file.substr(folder.size() + 1) << " " << check->content << ", "
                << check->bytes << " bytes\n";
        }
    };

    const VenueListing& contents = directory.listing();
    TrackRecorder track;
    SessionOptions session;
    session.pace = Pace::Fast;
    EngineSession engine(directory, track, session);
    VelnoraCpp::MapDataManager* maps = VelnoraCpp::MapDataManager::getInstance();
    int status = 0;
    const auto fail = [&](const std::string& what) {
        err << "velnora: " << (std::filesystem::path(path) / what).string() << "\n";
        status = 1;
    };
    const auto refused = [&](const std::string& folder, const char* what) {
        fail(folder + "/: the engine refuses the " + what +
             " (the DataValidation line above names what is missing)");
    };
    if (contents.descriptions.empty()) fail("properties.json: lists no property");
    std::set<int32_t> describedBuildings;
    for (const std::string& text : contents.descriptions) {
        const std::optional<int32_t> id = descriptionPropertyId(text);
        if (!id) {
            fail("properties.json: a property description has no \"propertyId\"");
            continue;
        }
        const std::shared_ptr<VelnoraCpp::PropertyInfo> info = maps->getPropertyInfo(*id);
        if (!info) {
            fail("properties.json: the description of property " + std::to_string(*id) + " does not parse");
            continue;
        }
        const std::string propertyFolder = "property-" + std::to_string(*id);
        out << "property " << *id << " \"" << info->getName() << "\"";
        const auto stored = contents.properties.find(*id);
        if (stored == contents.properties.end()) {
            out << ": no map data\n";
            fail(propertyFolder + "/: missing");
        } else {
            out << ": map data version " << stored->second.version << ", " << stored->second.files
                << " items\n";
            printFiles(propertyFolder, "    ");
            if (!maps->getOrDownloadPropertyData(*id)) refused(propertyFolder, "property's map data");
        }
        std::map<int32_t, std::shared_ptr<VelnoraCpp::BuildingInfo>> buildings;
        for (const auto& [buildingId, building] : info->getBuildingInfoMap()) {
            if (building) buildings.emplace(buildingId, building);
        }
        for (const auto& [buildingId, building] : buildings) {
            describedBuildings.insert(buildingId);
            const std::string buildingFolder = "building-" + std::to_string(buildingId);
            out << "  building " << buildingId << " \"" << building->getName() << "\": floors";
            // Floors by number, each with its number in brackets.
            std::map<int32_t, int32_t> floorsByNumber;
            for (const int32_t floorId : building->getFloorIds()) {
                const auto floor = building->getFloorInfoMap().get(floorId);
                floorsByNumber.emplace(floor ? floor->getFloorNumber() : floorId, floorId);
            }
            for (const auto& [number, floorId] : floorsByNumber)
                out << " " << floorId << " (" << number << ")";
            const auto data = contents.buildings.find(buildingId);
            if (data == contents.buildings.end()) {
                out << "; no map data\n";
                fail(buildingFolder + "/: missing");
                continue;
            }
            out << "; map data version " << data->second.version << ", " << data->second.files << " items\n";
            printFiles(buildingFolder, "      ");
            if (!maps->getOrDownloadBuildingDataUi(buildingId) ||
                !maps->getOrDownloadBuildingDataPos(buildingId))
                refused(buildingFolder, "building's map data");
        }
    }
    for (const auto& [buildingId, data] : contents.buildings) {
        if (!describedBuildings.contains(buildingId))
            fail("building-" + std::to_string(buildingId) + "/: belongs to no described property");
    }
    return status;
}

// Before a run: whether the engine takes the venue's map data (checkWithEngine, errors on `err`), after
// which the engine holds nothing of it, as at start-up. A venue directory is local, so a refusal cannot get
// better by waiting, and the engine, refused a building's data, would retry its download on the run's
// clock without end.
// The loaded venue as the engine's store and downloads: read again from its files on request when it came
// from a venue directory (--venue), its bytes held when it came from a sandbox's map-data store (--store).
VenueDirectory venueDirectoryOf(const Options& options, VenueContents contents) {
    if (const auto folder = options.get("--venue")) return VenueDirectory(std::move(contents), *folder);
    return VenueDirectory(std::move(contents));
}

bool engineTakesVenue(const std::string& path, VenueDirectory& directory, std::ostream& err) {
    const bool taken = checkWithEngine(path, directory, {}, nullptr, err) == 0;
    VelnoraCpp::MapDataManager::getInstance()->reset();
    // The check built the whole building data once, on the threads it ran on; glibc keeps what those
    // threads freed in their own malloc arenas, where the run's engine threads would not reuse it, so
    // the pages go back to the system before the run loads the map data again.
    VelnoraCpp::FreedMemory::release();
    return taken;
}

}  // namespace

int runVelnora(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usageError(err, "no command given");
    const std::string& command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    // Standard output carries the command's results: the engine's log keeps its errors, on stderr.
    VelnoraCpp::DebugLogOutput::setErrorsOnly(true);
    VelnoraCpp::DebugLogOutput::setStream(stderr);
    if (command == "venue") return venueCommand(rest, out, err);
    if (command == "replay") return replayCommand(rest, out, err);
    if (command == "simulate") return simulateCommand(rest, out, err);
    return usageError(err, "unknown command '" + command + "'");
}

int venueCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1) return usageError(err, "venue takes one directory");
    // Every file is checked before the engine sees any: a bad one fails the check at once.
    std::vector<std::string> problems;
    std::vector<VenueFileCheck> checks;
    std::optional<VenueContents> venue = loadCheckedVenue(args[0], problems, &checks);
    if (!venue) return reportProblems(problems, err);
    VenueDirectory directory(std::move(*venue), args[0]);
    return checkWithEngine(args[0], directory, checks, &out, err);
}

int replayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseOptions(args,
                      {"--venue", "--store", "--sensors", "--radio", "--peers", "--truth", "--out", "--plot",
                       "--speed", "--seed", "--threads"},
                      options, error))
        return usageError(err, error);
    if (options.help) {
        out << kUsage;
        return 0;
    }
    if (options.get("--venue") && options.get("--store"))
        return usageError(err, "give only one of --venue and --store");
    if (!options.get("--venue") && !options.get("--store"))
        return usageError(err, "replay needs one of --venue and --store");
    for (const char* required : {"--sensors", "--radio"}) {
        if (!options.get(required)) return usageError(err, std::string("replay needs ") + required);
    }
    SessionOptions session;
    if (!sessionOptions(options, session, error)) return usageError(err, error);
    std::optional<VenueContents> venue;
    std::optional<std::vector<TruthRow>> truth;
    if (reportProblems(readInputs(options, {"--sensors", "--radio", "--peers"}, venue, truth), err) != 0)
        return 1;

    RecordingFiles files{*options.get("--sensors"), *options.get("--radio"), options.get("--peers")};
    VenueDirectory directory = venueDirectoryOf(options, std::move(*venue));
    if (!engineTakesVenue(options.get("--venue").value_or(options.get("--store").value_or("")), directory,
                          err))
        return 1;
    TrackRecorder track;
    std::string counts;
    uint64_t sensorRows = 0;
    bool sensorsStarted = false;
    {
        // The engine runs through the host bridge as a phone's testing build runs it: the testing bridge
        // replays the recordings through the bridge's intake.
        EngineSession engine(directory, track, session, files);
        ReplaySources sources(*engine.testingBridge(), files);
        const double start_ms = EngineSession::now_ms();
        engine.startPositioning();
        // The replay ends a few seconds after every started reader reached its recording's end, so the
        // engine can publish what it got.
        constexpr double kTail_ms = 3000.0;
        constexpr double kClockWait_ms = 30000.0;
        std::optional<double> finished_ms;
        bool clockNeverSet = false;
        const auto end = [&](double now_ms) {
            if (!sources.recordingOffset_ms() && now_ms > start_ms + kClockWait_ms) {
                clockNeverSet = true;
                return true;
            }
            if (!finished_ms && sources.finished(now_ms)) finished_ms = now_ms;
            return finished_ms && now_ms >= *finished_ms + kTail_ms;
        };
        const auto progress = [&] {
            const std::optional<double> offset_ms = sources.recordingOffset_ms();
            // The sensor recording is read as it plays, so its end is known only when it is reached.
            const std::optional<double> first_ms = sources.firstSensorRow_ms();
            char line[96];
            if (offset_ms && first_ms) {
                std::snprintf(line, sizeof line, "replayed %.0f s of the recording",
                              std::max(0.0, (EngineSession::now_ms() - *offset_ms - *first_ms) / 1000.0));
            } else {
                std::snprintf(line, sizeof line, "waiting for the replay clock");
            }
            return std::string(line);
        };
        // A recording of up to a day; a longer one is cut there.
        engine.runUntil(end, std::chrono::hours(24), progress);
        engine.stop();
        if (const std::optional<double> offset_ms = sources.recordingOffset_ms())
            track.setRecordingOffset_ms(*offset_ms);
        counts = sources.summary();
        sensorRows = sources.sensorRowsDelivered();
        sensorsStarted = sources.sensorReplayStarted();
        // Without a location fix the engine never starts the sensor replay, so its rows are not read:
        // the radio recording's want of a GPS row (below) is the reason then.
        if (clockNeverSet && sensorsStarted) {
            err << counts << "velnora: neither " << files.sensors << " nor " << files.radio
                << " has a row with a time (a sensor, GPS or CONNECTWIFI row), so the replay clock was never "
                   "set\n";
            return 1;
        }
    }
    if (sensorRows == 0) {
        err << counts;
        if (sensorsStarted) {
            err << "velnora: " << files.sensors << ": no sensor row reached the engine\n";
        } else {
            // The engine asks for motion and Wi-Fi data only once a location fix has placed it on a property.
            err << "velnora: no sensor row reached the engine: it asks for motion data once a location fix "
                   "places it on the venue's property, and "
                << files.radio << " gave none there (no usable GPS row)\n";
        }
        return 1;
    }
    if (track.rows().empty()) {
        // The sensor replay started, so a fix placed the engine on the property; inside, the blue dot
        // comes from Wi-Fi and beacon scans.
        err << counts << "velnora: the engine showed no position: a location fix of " << files.radio
            << " placed it on the venue's property, but no Wi-Fi or beacon scan of it placed the blue dot\n";
        return 1;
    }
    // Positions were stamped with engine time: the recorder subtracts the offset on reading.
    return finishRun(track, directory.listing(), options, truth, counts, out, err);
}

int simulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseOptions(args,
                      {"--venue", "--path", "--walk-speed", "--truth", "--out", "--plot", "--speed", "--seed",
                       "--threads"},
                      options, error))
        return usageError(err, error);
    if (options.help) {
        out << kUsage;
        return 0;
    }
    for (const char* required : {"--venue", "--path"}) {
        if (!options.get(required)) return usageError(err, std::string("simulate needs ") + required);
    }
    SessionOptions session;
    if (!sessionOptions(options, session, error)) return usageError(err, error);
    double modifier = 1.0;
    if (const auto text = options.get("--walk-speed")) {
        const std::optional<double> value = strictNumber(*text);
        if (!value || *value <= 0.0 || *value > 100.0)
            return usageError(err, "--walk-speed needs a number above 0");
        modifier = *value;
    }
    std::optional<VenueContents> venue;
    std::optional<std::vector<TruthRow>> truth;
    std::vector<std::string> problems = readInputs(options, {}, venue, truth);
    std::string pathError = inputFileProblem(*options.get("--path"));
    std::optional<std::vector<VelnoraCpp::MercatorZone>> path;
    if (pathError.empty()) path = loadSimulatorPath(*options.get("--path"), pathError);
    if (!path) problems.push_back(pathError);
    if (reportProblems(problems, err) != 0) return 1;
    VenueDirectory directory = venueDirectoryOf(options, std::move(*venue));
    if (!engineTakesVenue(options.get("--venue").value_or(options.get("--store").value_or("")), directory,
                          err))
        return 1;
    TrackRecorder track;
    {
        EngineSession engine(directory, track, session);
        const double start_ms = EngineSession::now_ms();
        track.setRecordingOffset_ms(start_ms);
        engine.startSimulator(*path, static_cast<float>(modifier));
        // The walk: 3.5 s of preliminaries, then each segment at 1.1 m/s times the modifier.
        const double walk_ms = 3500.0 + simulatorWalk_ms(*path, modifier) + 3000.0;
        const auto limit = std::chrono::seconds(static_cast<int64_t>(walk_ms / 1000.0) + 60);
        engine.runUntil([&](double now_ms) { return now_ms >= start_ms + walk_ms; }, limit, {});
        engine.stop();
    }
    return finishRun(track, directory.listing(), options, truth, "", out, err);
}

}  // namespace Velnora::Tools
