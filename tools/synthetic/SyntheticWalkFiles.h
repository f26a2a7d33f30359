#pragma once

// Writers of a synthetic walk in the recorded file formats that the replay harness reads, so that replay
// tests can play generated walks. Both files are comma-separated text without a header line, one row per
// line, each line ended by a line feed.
//
// Sensor file, one sample per line (fields by position):
//   0 the type's name ("Accelerometer", ...; not read by the replay)
//   1 the type code: 1 accelerometer, 2 gyroscope, 3 magnetometer, 4 barometer, 5 gravity
//   2 the accuracy code 3 (not read)
//   3 the time in Unix milliseconds (not read)
//   4 the time in Unix nanoseconds
//   5, 6, 7 the values x, y, z in engine units; the barometer has the pressure in field 5 alone
// Radio file, one reading per line; the scans of both kinds are merged in time order and the readings of
// one scan stand on consecutive lines with the scan's time (a scan that heard nothing has no line):
//   WIFI,<time ms>,0,<SSID>,<BSSID>,<RSS dBm>
//   BLE,<time ms>,0,<SSID>,<BSSID>,<proximity UUID>,<major>,<minor>,<RSS dBm>
// Times count from the Unix epoch in both files: nanoseconds in the sensor file, milliseconds in the
// radio file. Times are integers; values are written in the shortest fixed-point form that reads back
// as the same 32-bit float (never with an exponent, since the readers take the longest numeric prefix).
// The format has no quoting, so a comma or a line break in a name is written as a space.
//
// Encoding: the replay reads UTF-16 by default. The files are UTF-16 little-endian with a byte-order
// mark (FF FE), so a reader that honours the mark reads them whatever byte order it assumes for unmarked
// text. The text functions return UTF-8, which is what the radio replay reads when told to.

#include <string>
#include <string_view>

#include "tools/synthetic/SyntheticWalk.h"

namespace VelnoraCpp::Synthetic {

// The sensor file of `walk` as UTF-8 text.
std::string sensorFileText(const SyntheticWalk& walk);

// The radio file of `walk` as UTF-8 text.
std::string radioFileText(const SyntheticWalk& walk);

// `utf8` as the bytes of a UTF-16 little-endian file with a byte-order mark. A byte that does not belong
// to valid UTF-8 becomes U+FFFD.
std::string utf16FileBytes(std::string_view utf8);

// Writes utf16FileBytes(utf8) to `path`, replacing the file; false when it cannot be written.
bool writeUtf16File(const std::string& path, std::string_view utf8);

}  // namespace VelnoraCpp::Synthetic
