// velnora-stages: replays one recorded walk as `velnora replay --fast` does and writes what each stage of
// the engine published along the way (Wi-Fi fingerprint positions, steps, the particle filter's estimates,
// location statuses) beside the blue-dot track, as CSV files in one folder. `stage_table.py` turns the
// folders of many walks into the table of where the error comes from.
//
//   velnora-stages --venue DIR --sensors FILE --radio FILE --out-dir DIR [--seed N] [--threads N]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/DebugLogOutput.h"
#include "tools/stages/StageRecorder.h"
#include "tools/velnora/EngineSession.h"
#include "tools/velnora/ReplaySources.h"
#include "tools/velnora/Track.h"
#include "tools/velnora/VenueCheck.h"
#include "tools/velnora/VenueDirectory.h"

namespace {

constexpr char kUsage[] =
    "usage: velnora-stages --venue DIR --sensors FILE --radio FILE --out-dir DIR [--seed N] [--threads N]\n";

bool writeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write) {
    std::ofstream out(path);
    if (!out) return false;
    write(out);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Velnora::Tools;
    using Velnora::VenueContents;
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    for (const char* required : {"--venue", "--sensors", "--radio", "--out-dir"}) {
        if (!options.contains(required) || argc % 2 == 0) {
            std::cerr << kUsage;
            return 2;
        }
    }
    VelnoraCpp::DebugLogOutput::setErrorsOnly(true);
    VelnoraCpp::DebugLogOutput::setStream(stderr);

    std::vector<std::string> problems;
    std::optional<VenueContents> venue = loadCheckedVenue(options["--venue"], problems);
    if (!venue) {
        for (const std::string& problem : problems) std::cerr << "velnora-stages: " << problem << "\n";
        return 1;
    }
    SessionOptions session;
    session.pace = Pace::Fast;
    session.seed = options.contains("--seed") ? std::stoull(options["--seed"]) : 1;
    session.threads = options.contains("--threads") ? std::stoul(options["--threads"]) : 1;

    VenueDirectory directory(std::move(*venue), options["--venue"]);
    TrackRecorder track;
    StageRecorder stages;
    double offset_ms = 0.0;
    {
        EngineSession engine(directory, track, session);
        ReplaySources sources(engine.facade(), RecordingFiles{options["--sensors"], options["--radio"], {}});
        engine.setSources(sources.inertial(), sources.wireless(), sources.peers());
        const double start_ms = EngineSession::now_ms();
        engine.startPositioning();
        if (!stages.attach(engine.facade())) {
            std::cerr << "velnora-stages: the engine's location services did not start\n";
            return 1;
        }
        // As the replay command: a few seconds past the end of every recording.
        std::optional<double> finished_ms;
        engine.runUntil(
            [&](double now_ms) {
                if (!sources.recordingOffset_ms() && now_ms > start_ms + 30000.0) return true;
                if (!finished_ms && sources.finished(now_ms)) finished_ms = now_ms;
                return finished_ms && now_ms >= *finished_ms + 3000.0;
            },
            std::chrono::hours(24), {});
        stages.detach();
        engine.stop();
        if (const std::optional<double> offset = sources.recordingOffset_ms()) offset_ms = *offset;
        track.setRecordingOffset_ms(offset_ms);
    }

    const std::filesystem::path out = options["--out-dir"];
    std::filesystem::create_directories(out);
    const bool written =
        writeFile(out / "track.csv", [&](std::ostream& s) { writeTrackCsv(s, track.rows(), false); }) &&
        writeFile(out / "wifi.csv", [&](std::ostream& s) { stages.writeWifi(s, offset_ms); }) &&
        writeFile(out / "steps.csv", [&](std::ostream& s) { stages.writeSteps(s, offset_ms); }) &&
        writeFile(out / "fused.csv", [&](std::ostream& s) { stages.writeFused(s, offset_ms); }) &&
        writeFile(out / "status.csv", [&](std::ostream& s) { stages.writeStatuses(s, offset_ms); }) &&
        writeFile(out / "cloud.csv", [&](std::ostream& s) { stages.writeCloud(s, offset_ms); });
    if (!written) {
        std::cerr << "velnora-stages: cannot write into " << out << "\n";
        return 1;
    }
    return 0;
}
