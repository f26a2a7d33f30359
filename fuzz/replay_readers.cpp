// Recordings come from files that anyone can hand to the replay. Arbitrary bytes are the sensor, radio and
// peer recordings (input layout: one byte of switches, then the three recordings separated by the byte
// 0x1E), read in the encodings the switches pick, through the loader and the readers into a counting
// intake, with the time driven by a manual engine clock (nothing sleeps for real). Nothing may crash or
// hang, and the counts hold together: a replay never delivers more rows than its recording has lines,
// every started reader reaches its end once the clock is set and moved past the last row, and the pure
// loader splits the same text the same way twice.
// Switches: bit 0 radio recording read as UTF-8, bit 1 "VLDebugReadAsIOS", bits 2 to 5 start GPS,
// Wi-Fi, connectivity and BLE, bit 6 start the peer replay, bit 7 start the sensor replay.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLReplayResource.h"
#include "bridge/testing/VLVelnoraBleAdsHocTest.h"
#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/TextFile.h"
#include "platform/UserDefaults.h"

namespace {

using namespace Velnora;

// Bounds the work per input: a few thousand lines at most.
constexpr size_t kMaxInput = 8192;
constexpr std::chrono::minutes kMaxReplay{10};

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "replay_readers: check failed at line %d\n", line);
        std::abort();
    }
}
#define CHECK(condition) checkAt((condition), __LINE__)

class CountingIntake : public VLReplayIntake {
  public:
    void addGpsCellularData(const VLGPSLoc&) override { ++calls; }
    void addWifiData(const std::vector<VLWifiDataBridge>& scan) override {
        CHECK(!scan.empty());
        ++calls;
    }
    void addBleData(const std::vector<VLBleDataBridge>& scan) override {
        CHECK(!scan.empty());
        ++calls;
    }
    void onWifiConnectivityStateChange(bool, const std::string&, const std::string&) override { ++calls; }
    void onBleAdHocDataReady(const std::string&, int64_t, int64_t, const std::vector<uint8_t>&) override {
        ++calls;
    }
    void addSensorData(VelnoraCpp::Common::SensorType type, double, const std::vector<float>& values,
                       int32_t accuracy) override {
        CHECK(type >= 1 && type <= 5);
        CHECK(!values.empty() && values.size() <= 3);
        CHECK(accuracy == VLVelnoraSensorsTest::kReplayAccuracy);
        ++calls;
    }
    std::atomic<uint64_t> calls{0};
};

std::string writeFile(const std::string& name, std::string_view bytes) {
    static const std::filesystem::path directory = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("velnora_replay_readers_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::filesystem::path path = directory / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The lines of a recording file, read as the readers read a named file: in the encoding its bytes show.
size_t lineCount(std::string_view bytes, TextEncoding encoding) {
    return VLReplayResource::splitLines(decodeText(bytes, encodingShownBy(bytes, encoding))).size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const uint8_t switches = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view parts[3];
    size_t start = 0;
    for (size_t part = 0; part < 3; ++part) {
        const size_t end = part < 2 ? input.find('\x1E', start) : std::string_view::npos;
        parts[part] = input.substr(std::min(start, input.size()),
                                   end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const TextEncoding radioEncoding = (switches & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::Utf16;

    // The pure loader: the same text splits the same way twice.
    for (const std::string_view part : parts) {
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16}) {
            const std::string text = decodeText(part, encoding);
            const std::vector<std::string_view> lines = VLReplayResource::splitLines(text);
            CHECK(lines == VLReplayResource::splitLines(decodeText(part, encoding)));
            for (const std::string_view line : lines) {
                for (const std::string_view field : VLReplayResource::splitFields(line)) {
                    VLReplayResource::time_ns(field, 1e6);
                    VLReplayResource::time_ns(field, 1.0);
                    VLReplayResource::integer(field);
                }
            }
        }
    }

    UserDefaults::standard().reset();
    UserDefaults::standard().setBool(kTestFileIOSEncodingKey, (switches & 1) != 0);
    UserDefaults::standard().setBool(kDebugReadAsIOSKey, (switches & 2) != 0);
    VLVelnoraTestingKey::reset();
    const std::string sensorPath = writeFile("sensors.csv", parts[0]);
    const std::string radioPath = writeFile("radio.csv", parts[1]);
    const std::string peerPath = writeFile("peers.csv", parts[2]);
    {
        VelnoraCpp::ManualClock clock(1796083200000.0);
        CountingIntake intake;
        VLVelnoraWirelessTest radio(&intake, radioPath);
        VLVelnoraBleAdsHocTest peers(&intake, peerPath);
        VLVelnoraSensorsTest sensors(&intake, sensorPath);
        if ((switches & 0x80) != 0) sensors.startListening();
        if ((switches & 0x04) != 0) radio.startListeningGpsCellular();
        if ((switches & 0x08) != 0) radio.startListeningWifi();
        if ((switches & 0x10) != 0) radio.startListeningWifiConnectivity();
        if ((switches & 0x20) != 0) radio.startListeningBle();
        if ((switches & 0x40) != 0) peers.startListeningBleAdHoc();
        // The setting readers set the clock 0.5 s in; a clock still unset after 1 s is never set here.
        clock.advance(std::chrono::seconds(1));
        if (VLVelnoraTestingKey::isSet()) {
            // The latest row time the readers have read: the radio and peer readers read their whole
            // recordings first, the sensor reader reads as it plays (up to the row it waits for).
            const auto lastRead_ns = [&]() -> std::optional<int64_t> {
                std::optional<int64_t> last;
                for (const VLReplayStatus* replay :
                     {static_cast<const VLReplayStatus*>(&radio), static_cast<const VLReplayStatus*>(&peers),
                      static_cast<const VLReplayStatus*>(&sensors)}) {
                    const std::optional<int64_t> time = replay->lastRowTime_ns();
                    if (time && (!last || *time > *last)) last = time;
                }
                return last;
            };
            // The engine's time keeps what a manual clock gained, so each input moves it by 10 minutes
            // at most; a recording that lasts longer is cut there.
            const VelnoraCpp::EngineClock::time_point cap = clock.now() + kMaxReplay;
            // On a manual clock a row whose moment has passed still waits a nanosecond, so the rows that
            // follow the latest one in a recording out of time order need a little beyond its moment.
            constexpr std::chrono::milliseconds kBeyondLastRow{1};
            const VelnoraCpp::EngineClock::time_point start = clock.now();
            VelnoraCpp::EngineClock::time_point end = start;
            // Each advance reaches the latest row read; the sensor reader then reads on to its next row.
            for (;;) {
                const std::optional<int64_t> last_ns = lastRead_ns();
                const VelnoraCpp::EngineClock::time_point last =
                    last_ns ? VLVelnoraTestingKey::momentOf(*last_ns) : start;
                const VelnoraCpp::EngineClock::time_point next =
                    last < cap - kBeyondLastRow ? last + kBeyondLastRow : cap;
                if (next <= end) break;
                end = next;
                clock.advanceTo(end);
                if (end == cap) break;
            }
            if (end < cap) {
                // Every started reader has delivered its last row: once the clock is set, none waits.
                CHECK(!radio.anyReaderStarted() || radio.readersFinished());
                CHECK(!peers.anyReaderStarted() || peers.readersFinished());
                CHECK(!sensors.anyReaderStarted() || sensors.readersFinished());
            }
        }
        const uint64_t delivered = radio.rowsDelivered() + peers.rowsDelivered() + sensors.rowsDelivered();
        CHECK(intake.calls.load() <= delivered);
        CHECK(radio.rowsDelivered() + radio.rowsPassedOver() <= lineCount(parts[1], radioEncoding));
        CHECK(peers.rowsDelivered() + peers.rowsPassedOver() <= lineCount(parts[2], TextEncoding::Utf16));
        CHECK(sensors.rowsDelivered() + sensors.rowsPassedOver() <= lineCount(parts[0], TextEncoding::Utf16));
    }
    VLVelnoraTestingKey::reset();
    UserDefaults::standard().reset();
    return 0;
}
