// velnora-host: the smallest host application, doing what an app does first with the SDK. It states its
// sandbox folder and its information dictionary (the licence key, the platform whose conventions its
// sensor samples follow), chooses where map data comes from (the servers' roots, or venue files it
// already has), registers a position listener, starts the SDK, feeds its sensors live and stops.
//
// It has no phone sensors, so it feeds a recorded walk at the recording's pace; each position the
// listener hears is written to a CSV file, at the recording's time.
//
// usage: velnora-host --sandbox DIR (--venue DIR | --server URL) --sensors FILE --radio FILE --out FILE
//                     [--licence KEY]
//   --venue   a venue directory, or a sandbox folder holding a store an earlier start downloaded
//   --server  the base address of the servers: positioning data at URL/, file storage at URL/api/v1/,
//             content at URL/cms/
//   --out     rows "time ms,x,y,building id,floor id,accuracy m" (Web Mercator x and y)
// Exit status 0 after a walk fed whole, 1 when the SDK does not start, 2 on bad usage.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostListeners.h"
#include "RecordedWalk.h"
#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLSdkBridgeServices.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: velnora-host --sandbox DIR (--venue DIR | --server URL) --sensors FILE --radio FILE "
                 "--out FILE [--licence KEY]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 == argc) return usage();
        options[argv[i]] = argv[i + 1];
    }
    for (const char* required : {"--sandbox", "--sensors", "--radio", "--out"}) {
        if (!options.count(required)) return usage();
    }
    if (options.count("--venue") == options.count("--server")) return usage();

    // 1. Where the SDK keeps its files, and the app's information dictionary: the licence key, and the
    //    platform whose units, axes and accuracy codes the samples below follow.
    const std::filesystem::path sandbox = options["--sandbox"];
    std::filesystem::create_directories(sandbox / "app");
    Velnora::PlatformSandbox::setRoot(sandbox.string());
    {
        std::ofstream info(sandbox / "app" / "Info.json");
        info << "{\"VLPlatform\": \"Android\"";
        if (options.count("--licence")) info << ", \"VLLicenceId\": \"" << options["--licence"] << "\"";
        info << "}\n";
    }
    Velnora::PlatformResources::setResourceDirectory((sandbox / "app").string());
    Velnora::VLSdkBridgeServices::install();

    // 2. Where map data comes from.
    if (options.count("--venue")) {
        std::vector<std::string> problems;
        if (!Velnora::CoreApi::useLocalVenue(options["--venue"], problems)) {
            for (const std::string& problem : problems)
                std::fprintf(stderr, "velnora-host: %s\n", problem.c_str());
            return 1;
        }
    } else {
        const std::string base = options["--server"];
        Velnora::VLServerRoots roots;
        roots.productionPositioningRoot = base + "/";
        roots.productionFilterDataRoot = base + "/api/v1/";
        roots.cmsProductionRoot = base + "/cms/";
        Velnora::VLUrlManager::setServerRoots(roots);
    }

    // 3. The blue dot's listener, then the start. Location services start once the callback has
    //    heard of success.
    const auto listener = std::make_shared<VelnoraExample::PositionListener>();
    Velnora::CoreApi::LocationManager()->addPositionChangeListener(listener);
    const auto callback = std::make_shared<VelnoraExample::StartCallback>();
    Velnora::CoreApi::initialize(callback);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!callback->succeeded && callback->failure == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!callback->succeeded) {
        std::fprintf(stderr, "velnora-host: the SDK did not start (failure code %lld)\n",
                     static_cast<long long>(callback->failure.load()));
        return 1;
    }

    // 4. The sensors, live.
    const std::vector<VelnoraExample::RecordedRow> rows =
        VelnoraExample::readRecordedWalk(options["--sensors"], options["--radio"]);
    if (rows.empty()) {
        std::fprintf(stderr, "velnora-host: no recorded rows\n");
        return 1;
    }
    const double offset_ms = VelnoraExample::feedLive(rows);

    // 5. Stop.
    Velnora::VLVelnoraLib::sharedInstance()->stopLocationServices();
    Velnora::CoreApi::LocationManager()->removePositionChangeListener(listener);

    std::ofstream out(options["--out"]);
    out << "time ms,x,y,building id,floor id,accuracy m\n";
    for (const VelnoraExample::PositionListener::Row& row : listener->rows()) {
        char line[160];
        std::snprintf(line, sizeof line, "%.0f,%.3f,%.3f,%lld,%lld,%.2f\n", row.time_ms - offset_ms, row.x,
                      row.y, static_cast<long long>(row.buildingId), static_cast<long long>(row.floorId),
                      row.accuracy_m);
        out << line;
    }
    std::printf("velnora-host: %zu positions\n", listener->rows().size());
    return out ? 0 : 1;
}
