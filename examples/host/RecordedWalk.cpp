/*
 * Turns two recorded text files into one time-ordered list of rows, then replays that list into
 * the SDK bridge in real time. Each file is decoded to bytes and split into lines and
 * comma-separated fields; a line whose required fields are missing or unreadable is skipped.
 * Reader and replay share two conventions: the meaning of each position in `values` depends on the
 * row's kind, and the readings of one scan must be neighbours, because the replay looks only one
 * row ahead to find a scan's end.
 */
#include "RecordedWalk.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "bridge/wrapper/VLVelnoraLib.h"

namespace VelnoraExample {
namespace {

double unixTimeNow_ms() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The text of a recorded file: UTF-16 little-endian after a byte-order mark (the recordings' own text is
// ASCII wherever the feed reads it), else UTF-8 as it stands.
std::string recordedText(const std::string& path) {
    // Binary mode keeps newline translation from disturbing the two-byte units. A file that cannot
    // be opened gives empty text, and so no rows.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The casts matter where char is signed: there the byte 0xFF would read as -1 and never match
    // the mark.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return bytes;
    std::string text;
    text.reserve(bytes.size() / 2);
    // Starts after the mark and takes the low byte of each unit: 41 00 gives "A", while AC 20 has
    // a high byte and gives "?". An odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
}

}  // namespace

// Empty fields inside a line keep their place, but a trailing comma adds none: "a,,b" gives three
// fields, "a,b," two, and an empty line none.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    return fields;
}

// Text after the number is ignored, so "12\r" reads as 12, which lets the last field of a CRLF
// line through. Overflowing values become infinite and are refused along with NaN.
std::optional<double> numberOf(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<RecordedRow> readRecordedWalk(const std::string& sensorsPath, const std::string& radioPath) {
    std::vector<RecordedRow> rows;
    std::stringstream sensors(recordedText(sensorsPath));
    for (std::string line; std::getline(sensors, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        // Six fields are the least that leave room for one value, at index 5.
        if (f.size() < 6) continue;
        const auto type = numberOf(f[1]), accuracy = numberOf(f[2]), time_ns = numberOf(f[4]);
        if (!type || !accuracy || !time_ns) continue;
        RecordedRow row;
        row.time_ms = *time_ns / 1e6;
        row.type = static_cast<int32_t>(*type);
        row.accuracy = static_cast<int32_t>(*accuracy);
        for (size_t k = 5; k < f.size(); ++k) {
            if (const auto value = numberOf(f[k])) row.values.push_back(*value);
        }
        if (row.type == 4 && row.values.size() > 1)  // the pressure alone
            row.values.erase(row.values.begin() + 1, row.values.end());
        if (!row.values.empty()) rows.push_back(std::move(row));
    }
    std::stringstream radio(recordedText(radioPath));
    for (std::string line; std::getline(radio, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 6) continue;
        const auto time_ms = numberOf(f[1]);
        if (!time_ms) continue;
        RecordedRow row;
        row.time_ms = *time_ms;
        if (f[0] == "GPS") {
            const auto lat = numberOf(f[3]), lng = numberOf(f[4]), accuracy = numberOf(f[5]);
            if (!lat || !lng || !accuracy) continue;
            row.kind = RecordedRow::fix;
            row.values = {*lat, *lng, *accuracy};
        } else if (f[0] == "WIFI") {
            const auto rss = numberOf(f[5]);
            if (!rss) continue;
            row.kind = RecordedRow::wifi;
            row.ssid = f[3];
            row.bssid = f[4];
            row.values = {*rss};
        } else if (f[0] == "BLE" && f.size() >= 9) {
            const auto major = numberOf(f[6]), minor = numberOf(f[7]), rss = numberOf(f[8]);
            if (!major || !minor || !rss) continue;
            row.kind = RecordedRow::beacon;
            row.ssid = f[3];
            row.bssid = f[4];
            row.uuid = f[5];
            row.values = {*rss, *major, *minor};
        } else {
            continue;
        }
        rows.push_back(std::move(row));
    }
    // Stability keeps rows of equal time in file order, with sensor rows ahead of radio rows.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RecordedRow& a, const RecordedRow& b) { return a.time_ms < b.time_ms; });
    return rows;
}

// `rows` must not be empty, since the first row sets both the pace and the offset.
double feedLive(const std::vector<RecordedRow>& rows) {
    const auto bridge = Velnora::VLVelnoraLib::sharedInstance();
    const auto start = std::chrono::steady_clock::now();
    const double offset_ms = unixTimeNow_ms() - rows.front().time_ms;
    std::vector<Velnora::VLWifiDataBridge> wifi;
    std::vector<Velnora::VLBleDataBridge> beacons;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RecordedRow& row = rows[i];
        // Each deadline is counted from the start, so delays do not add up: a row 20 ms after the
        // first is due at start + 20000 µs, and an overdue row goes out at once.
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(
                                                  (row.time_ms - rows.front().time_ms) * 1e3)));
        // With Wi-Fi rows at 1000, 1000 and 4000 ms, the second row closes a scan of two and the
        // third a scan of one. The size test comes first so that the last row never looks past the
        // end.
        const bool lastOfScan =
            i + 1 == rows.size() || rows[i + 1].kind != row.kind || rows[i + 1].time_ms != row.time_ms;
        switch (row.kind) {
            case RecordedRow::sensor:
                bridge->addSensorData_values_accuracy(row.type, row.values, row.accuracy);
                break;
            case RecordedRow::fix:
                bridge->addGpsCellularData(
                    *Velnora::VLGPSLoc::initWithLatLng_lng_acc(row.values[0], row.values[1], row.values[2]));
                break;
            case RecordedRow::wifi:
                wifi.push_back(Velnora::VLWifiDataBridge::initWithBssid(row.bssid, row.ssid, row.values[0]));
                // The exchange hands over the whole scan and leaves an empty list for the next
                // one.
                if (lastOfScan) bridge->addWifiData(std::exchange(wifi, {}));
                break;
            case RecordedRow::beacon:
                beacons.push_back(Velnora::VLBleDataBridge::initWithBssid(
                    row.bssid, row.ssid, row.values[0], row.uuid, static_cast<int64_t>(row.values[1]),
                    static_cast<int64_t>(row.values[2])));
                if (lastOfScan) bridge->addBleData(std::exchange(beacons, {}));
                break;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return offset_ms;
}

}  // namespace VelnoraExample
