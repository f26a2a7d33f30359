// Parsing of recorded replays with no pacing, on generated recordings of 300k lines (a ten-minute walk),
// written once per run as UTF-8 files:
//   ReplayParseRadio: constructing the radio replay on a recording of Wi-Fi, BLE and GPS rows (its scan of
//     the recording: every line split, its time and its kind's numbers read and checked, the rows of
//     each kind counted and the first fix kept; no reader is started, and the readers read their rows
//     as they play), against reading the file whole in one sized read, splitting it at "\n" and "," with
//     std::string_view and parsing the same numbers with std::from_chars, counting the same rows.
//   ReplayParseSensor: the sensor recording loaded and decoded with the replay's field readers (the work
//     the sensor reader does before its first sample), against the same split and std::from_chars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLReplayResource.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"

namespace {

using namespace Velnora;
namespace fs = std::filesystem;

// Writes a radio and a sensor recording to a temporary directory on first use and times two ways
// of parsing each: the replay's own code and a plain reference built from readWhole, forEachRow
// and parse. The benchmarks fetch the shared recordings() before their timed loop, so generating
// the files is not measured, while loading them in the references is. kLines is both the number of
// rows written to each file and the item count per iteration, so the reported rates are lines per
// second.
constexpr int kLines = 300000;

// Receiver that drops whatever it is given, so the replay's constructor gets a valid intake that
// adds no work of its own.
class NullIntake : public VLReplayIntake {
  public:
    void addGpsCellularData(const VLGPSLoc&) override {}
    void addWifiData(const std::vector<VLWifiDataBridge>&) override {}
    void addBleData(const std::vector<VLBleDataBridge>&) override {}
    void onWifiConnectivityStateChange(bool, const std::string&, const std::string&) override {}
    void onBleAdHocDataReady(const std::string&, int64_t, int64_t, const std::vector<uint8_t>&) override {}
    void addSensorData(VelnoraCpp::Common::SensorType, double, const std::vector<float>&, int32_t) override {}
};

// Owns the directory and both files for the life of the object. Members initialise in declaration
// order, so dir has to stay ahead of the two paths built from it.
struct Recordings {
    // The process id keeps two runs at the same time from writing to, or deleting, each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("velnora-bench-replay-parse-" + std::to_string(getpid()));
    fs::path radio = dir / "radio.csv";
    fs::path sensor = dir / "sensor.csv";

    // Both streams are locals, so they are flushed and closed when the constructor ends, before a
    // benchmark can open the files.
    Recordings() {
        fs::create_directories(dir);
        std::ofstream r(radio, std::ios::binary);
        // The longest row, a BLE one, takes 97 characters. A row that outgrew the buffer would be
        // cut by snprintf, lose its newline and run into the next.
        char line[160];
        for (int i = 0; i < kLines; ++i) {
            // The integer division comes first, so eight rows in a row share one time: rows 0 to 7
            // have the base time, rows 8 to 15 have 250 ms more.
            const long long time_ms = 1700000000000LL + i / 8 * 250;
            // Out of eight rows one is GPS, three are WIFI and four are BLE, which makes 37500,
            // 112500 and 150000 rows of the 300000.
            switch (i % 8) {
                case 0:
                    // Both moduli are below 100000, so the padded number is always five digits
                    // wide: row 40 gives 51.5000040, -0.1200040 and 3.5.
                    std::snprintf(line, sizeof line, "GPS,%lld,0,51.50%05d,-0.12%05d,%d.5\n", time_ms,
                                  i % 99991, i % 99989, 3 + i % 20);
                    break;
                case 1:
                case 2:
                case 3:
                    // Row 257, for example, becomes venue-7, aa:bb:cc:01:01:05 and -47.
                    std::snprintf(line, sizeof line, "WIFI,%lld,0,venue-%d,aa:bb:cc:%02x:%02x:%02x,-%d\n",
                                  time_ms, i % 50, i % 256, (i / 256) % 256, i % 7, 40 + i % 50);
                    break;
                default:
                    // Nine fields, with the three numbers at indexes 6 to 8, where the reference
                    // reads them.
                    std::snprintf(line, sizeof line,
                                  "BLE,%lld,0,beacon,11:22:33:%02x:%02x:%02x,"
                                  "F7826DA6-4FA2-4E98-8024-BC5B71E0893E,%d,%d,-%d.25\n",
                                  time_ms, i % 256, (i / 256) % 256, i % 5, 100 + i % 9, i % 300,
                                  60 + i % 30);
                    break;
            }
            r << line;
        }
        std::ofstream s(sensor, std::ios::binary);
        for (int i = 0; i < kLines; ++i) {
            // Eight fields: the type at index 1, the time at 4 and the values from 5 on. Row 7 has
            // type 3, time 1700000000023333331 and values 1.007, -1.049 and 9.091.
            std::snprintf(line, sizeof line, "0,%d,0,0,%lld,%d.%03d,-%d.%03d,9.%03d\n", 1 + i % 5,
                          1700000000000000000LL + i * 3333333LL, i % 3, i % 1000, i % 2, (i * 7) % 1000,
                          (i * 13) % 1000);
            s << line;
        }
    }
    ~Recordings() { fs::remove_all(dir); }
};

// Being a static, the instance lasts until the process exits, and its destructor then removes the
// directory.
const Recordings& recordings() {
    static const Recordings instance;
    return instance;
}

// The file's bytes in one sized read.
std::string readWhole(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Trims the string to what was really read, so a short read leaves no zero bytes at the end to
    // be parsed as a row.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Calls `row` with the fields of every line of `text`.
template <typename Row>
void forEachRow(std::string_view text, Row row) {
    // One vector serves all rows, and its views point into the caller's text. A callback must not
    // keep the vector past its call, nor the views past the life of the text.
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still delivered, and a newline at the very end does not
        // produce an extra empty row.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        fields.clear();
        // Cuts off one field per comma and leaves the rest in line, which is pushed last. Thus
        // "a,,b" gives "a", "" and "b", and an empty line gives one empty field, so fields[0]
        // always exists.
        for (size_t comma; (comma = line.find(',')) != std::string_view::npos; line.remove_prefix(comma + 1))
            fields.push_back(line.substr(0, comma));
        fields.push_back(line);
        row(fields);
    }
}

// A field that from_chars cannot convert leaves value at zero, and characters after the number are
// ignored; the caller is not told of either.
template <typename T>
T parse(std::string_view field) {
    T value{};
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

void ReplayParseRadio_Ours(benchmark::State& state) {
    const Recordings& files = recordings();
    NullIntake intake;
    for (auto _ : state) {
        // The replay is built and destroyed inside the loop, so the time covers both.
        VLVelnoraWirelessTest replay(&intake, files.radio.string());
        benchmark::DoNotOptimize(replay.initialGpsLoc());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ReplayParseRadio_Ours)->Unit(benchmark::kMillisecond);

void ReplayParseRadio_RefStringViewFromChars(benchmark::State& state) {
    const Recordings& files = recordings();
    for (auto _ : state) {
        std::array<uint64_t, 3> rows{};  // GPS, Wi-Fi and BLE rows
        std::optional<std::array<double, 3>> firstFix;
        const std::string text = readWhole(files.radio);
        forEachRow(text, [&](const std::vector<std::string_view>& f) {
            if (f.size() < 3) return;
            // Milliseconds become nanoseconds: 1700000000000 turns into 1.7e18, which still fits
            // in an int64_t.
            const auto time_ns = static_cast<int64_t>(parse<double>(f[1]) * 1e6);
            benchmark::DoNotOptimize(time_ns);
            if (f[0].starts_with("GPS") && f.size() >= 6) {
                // Parsed for every GPS row although just the first fix is kept, so later rows cost
                // the same conversions.
                const std::array<double, 3> fix = {parse<double>(f[3]), parse<double>(f[4]),
                                                   parse<double>(f[5])};
                if (!firstFix) firstFix = fix;
                ++rows[0];
            } else if (f[0].starts_with("WIFI") && f.size() >= 6) {
                benchmark::DoNotOptimize(parse<double>(f[5]));
                ++rows[1];
            } else if (f[0].starts_with("BLE") && f.size() >= 9) {
                benchmark::DoNotOptimize(parse<double>(f[6]));
                benchmark::DoNotOptimize(parse<double>(f[7]));
                benchmark::DoNotOptimize(parse<double>(f[8]));
                ++rows[2];
            }
        });
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(firstFix);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ReplayParseRadio_RefStringViewFromChars)->Unit(benchmark::kMillisecond);

// valueCount tells how many entries of values were filled; the others stay 0.
struct SensorRow {
    int64_t time_ns;
    int64_t type;
    std::array<float, 3> values;
    uint8_t valueCount;
};

void ReplayParseSensor_Ours(benchmark::State& state) {
    const Recordings& files = recordings();
    for (auto _ : state) {
        const auto recording =
            VLReplayResource::loadLines(files.sensor.string(), "", TextEncoding::Utf16, "SENSORBENCH|||");
        std::vector<SensorRow> rows;
        rows.reserve(recording->lines.size());
        std::vector<std::string_view> fields;
        for (const std::string_view line : recording->lines) {
            VLReplayResource::splitFields(line, fields);
            // The first value sits at index 5, so a row with five fields or fewer has nothing to
            // store.
            if (fields.size() <= 5) continue;
            const std::optional<int64_t> time = VLReplayResource::time_ns(fields[4], 1.0);
            if (!time) continue;
            SensorRow row{*time, VLReplayResource::integer(fields[1]), {}, 0};
            // Takes at most three values and ignores further fields. One that yields no number is
            // stored as 0 and still counted, so the values after it keep their places.
            for (size_t field = 5; field < fields.size() && row.valueCount < 3; ++field)
                row.values[row.valueCount++] = VLReplayResource::finiteFloat(fields[field]).value_or(0.0f);
            rows.push_back(row);
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ReplayParseSensor_Ours)->Unit(benchmark::kMillisecond);

void ReplayParseSensor_RefStringViewFromChars(benchmark::State& state) {
    const Recordings& files = recordings();
    for (auto _ : state) {
        const std::string text = readWhole(files.sensor);
        std::vector<SensorRow> rows;
        forEachRow(text, [&](const std::vector<std::string_view>& f) {
            if (f.size() <= 5) return;
            // The time passes through a double, whose step near 1.7e18 is 256, so it is held to
            // within 128 ns.
            SensorRow row{static_cast<int64_t>(parse<double>(f[4])), parse<int64_t>(f[1]), {}, 0};
            for (size_t field = 5; field < f.size() && row.valueCount < 3; ++field)
                row.values[row.valueCount++] = static_cast<float>(parse<double>(f[field]));
            rows.push_back(std::move(row));
        });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ReplayParseSensor_RefStringViewFromChars)->Unit(benchmark::kMillisecond);

}  // namespace
