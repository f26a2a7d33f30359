#pragma once

// A walk recorded on a phone, fed to the SDK as the phone's sensors would feed it: what this example
// host does in place of an app's sensor, location and scan callbacks.
//
// The recordings are the files `velnora replay` reads: the sensor file (rows "name,type,accuracy,time
// ms,time ns,values...") and the radio file ("GPS", "WIFI" and "BLE" rows), UTF-16 little-endian after a
// byte-order mark or UTF-8, in the Android platform's units and accuracy codes.

#include <optional>
#include <string>
#include <vector>

namespace VelnoraExample {

// One recorded row: a motion sample (the engine's sensor type, its values and accuracy code), a location
// fix (latitude, longitude, accuracy in m) or one reading of a Wi-Fi or beacon scan (the readings of one
// scan share its time and kind).
struct RecordedRow {
    enum Kind { sensor, fix, wifi, beacon };
    double time_ms = 0.0;
    Kind kind = sensor;
    int32_t type = 0;
    int32_t accuracy = 0;
    std::vector<double> values;
    std::string ssid, bssid, uuid;
};

// The rows of both files in time order; rows that do not read are left out.
std::vector<RecordedRow> readRecordedWalk(const std::string& sensorsPath, const std::string& radioPath);

// Hands `rows` to the bridge's public intake at their recorded pace on the wall clock, as an app hands
// over its sensors' samples and scans, then waits 3 s for the last positions. Returns the wall clock's
// Unix time (ms) minus the recording's time of the first row: what turns a position's arrival time into
// the recording's time.
double feedLive(const std::vector<RecordedRow>& rows);

// The comma-separated fields of `line`.
std::vector<std::string> fieldsOf(const std::string& line);
// The finite number that `text` starts with, or nothing.
std::optional<double> numberOf(const std::string& text);

}  // namespace VelnoraExample
