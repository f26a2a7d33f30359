#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/MapDataSeeding.h"
#include "tools/velnora/DemoFiles.h"
#include "tools/velnora/EngineSession.h"
#include "tools/velnora/ReplaySources.h"
#include "tools/velnora/Track.h"
#include "tools/velnora/VenueDirectory.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

// The blue dot that a fast, seeded replay of the demonstration's short walk hands the host, with the
// engine driven through the testing bridge (as the command drives it) or on the facade alone.
std::vector<TrackRow> replayShortWalk(const fs::path& dir, bool throughBridge) {
    std::vector<std::string> problems;
    std::optional<VenueContents> contents = loadVenueDirectory((dir / "venue").string(), problems);
    EXPECT_TRUE(contents) << (problems.empty() ? "" : problems.front());
    if (!contents) return {};
    VenueDirectory venue(std::move(*contents));
    const RecordingFiles files{(dir / "sensors.csv").string(), (dir / "radio.csv").string(), std::nullopt};
    SessionOptions options;
    options.seed = 1;
    options.threads = 1;
    TrackRecorder track;
    {
        std::optional<EngineSession> engine;
        std::optional<ReplaySources> sources;
        if (throughBridge) {
            engine.emplace(venue, track, options, files);
            sources.emplace(*engine->testingBridge(), files);
        } else {
            engine.emplace(venue, track, options);
            sources.emplace(engine->facade(), files);
            engine->setSources(sources->inertial(), sources->wireless(), sources->peers());
        }
        engine->startPositioning();
        std::optional<double> finished_ms;
        engine->runUntil(
            [&](double now_ms) {
                if (!finished_ms && sources->finished(now_ms)) finished_ms = now_ms;
                return finished_ms && now_ms >= *finished_ms + 3000.0;
            },
            std::chrono::minutes(10), {});
        engine->stop();
        if (const std::optional<double> offset = sources->recordingOffset_ms())
            track.setRecordingOffset_ms(*offset);
        sources.reset();
    }
    VelnoraCpp::TestSupport::resetMapData();
    return track.rows();
}

// The bridge adds conversions and queues between the engine and the host; none of them may change what
// the host sees: every position, its moment, its heading and its visibility are the same as on the facade.
TEST(ReplayDriveTest, TheTestingBridgeHandsTheHostTheSameTrackAsTheFacade) {
    const fs::path dir = fs::temp_directory_path() / ("velnora-drive-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(writeDemoFiles(dir.string(), DemoWalk::Short, 3, error)) << error;
    const std::vector<TrackRow> facade = replayShortWalk(dir, false);
    const std::vector<TrackRow> bridge = replayShortWalk(dir, true);
    fs::remove_all(dir);
    ASSERT_GT(facade.size(), 100u);
    ASSERT_EQ(bridge.size(), facade.size());
    size_t shown = 0;
    for (size_t i = 0; i < facade.size(); ++i) {
        const TrackRow& a = facade[i];
        const TrackRow& b = bridge[i];
        ASSERT_EQ(b.time_ms, a.time_ms) << "row " << i;
        ASSERT_EQ(b.x, a.x) << "row " << i;
        ASSERT_EQ(b.y, a.y) << "row " << i;
        ASSERT_EQ(b.floorId, a.floorId) << "row " << i;
        ASSERT_EQ(b.buildingId, a.buildingId) << "row " << i;
        ASSERT_EQ(b.accuracy_m, a.accuracy_m) << "row " << i;
        ASSERT_EQ(b.heading_rad, a.heading_rad) << "row " << i;
        ASSERT_EQ(b.shown, a.shown) << "row " << i;
        shown += a.shown ? 1 : 0;
    }
    EXPECT_GT(shown, 0u);
}

}  // namespace
}  // namespace Velnora::Tools
