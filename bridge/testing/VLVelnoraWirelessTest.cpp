#include "bridge/testing/VLVelnoraWirelessTest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/testing/VLReplayGroups.h"
#include "bridge/testing/VLReplayResource.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/FreedMemory.h"
#include "platform/UserDefaults.h"

namespace Velnora {

namespace {

using VelnoraCpp::debugLog;
using Kind = VLReplayResource::RadioKind;

constexpr char kNoLinesWarning[] =
    "does not read from files and store VLVelnoraWirelessTest::allLines in constructor";
constexpr double kMs_ns = 1e6;
constexpr double kInitialFixAccuracy_m = 16.0;

bool readAsIOS() { return UserDefaults::standard().boolForKey(kDebugReadAsIOSKey); }

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Fields each served kind needs (the last position read, plus one).
size_t fieldsNeeded(Kind kind) { return kind == Kind::Ble ? 9 : 6; }

// Where a row of a kind holds the fields read as numbers (the GPS row's latitude, longitude and accuracy;
// the Wi-Fi reading's level; the beacon's major, minor and level) and those kept as texts, in the order
// of the row's members.
struct KindFields {
    std::span<const size_t> numbers;
    std::span<const size_t> texts;
};

KindFields fieldsOf(Kind kind) {
    static constexpr size_t kGpsNumbers[] = {3, 4, 5};
    static constexpr size_t kWifiNumbers[] = {5};
    static constexpr size_t kBleNumbers[] = {6, 7, 8};
    static constexpr size_t kGpsTexts[] = {0};
    static constexpr size_t kWifiTexts[] = {3, 4};
    static constexpr size_t kThreeTexts[] = {3, 4, 5};
    switch (kind) {
        case Kind::Gps:
            return {kGpsNumbers, kGpsTexts};
        case Kind::Wifi:
            return {kWifiNumbers, kWifiTexts};
        case Kind::ConnectWifi:
            return {{}, kThreeTexts};
        case Kind::Ble:
            return {kBleNumbers, kThreeTexts};
        default:
            return {};
    }
}

// A row's number fields, each read once.
struct RowNumbers {
    // values[k] is the number of field fieldsOf(kind).numbers[k] (0 for a field past the row's end).
    std::array<double, 3> values{};
    // The first of them that names NaN or infinity or lies beyond the float range; the values from it on
    // are not read.
    std::optional<size_t> notFinite;
};

RowNumbers readNumbers(Kind kind, const std::vector<std::string_view>& fields) {
    RowNumbers numbers;
    const std::span<const size_t> numbered = fieldsOf(kind).numbers;
    for (size_t k = 0; k < numbered.size() && numbered[k] < fields.size(); ++k) {
        const std::optional<double> value = VLReplayResource::finiteNumber(fields[numbered[k]]);
        if (!value) {
            numbers.notFinite = numbered[k];
            break;
        }
        numbers.values[k] = *value;
    }
    return numbers;
}

using Text = VLReplayTextStore::Text;
constexpr size_t kKinds = static_cast<size_t>(Kind::Other) + 1;
// For each kind, the texts of the latest row of that kind kept, column by column (nothing before one).
using LastTexts = std::array<std::array<std::optional<Text>, 3>, kKinds>;

// A line's fields and kind, and (when it has the fields of its kind) its texts made ready for keeping:
// each either equal to its column's text in the latest row of its kind kept when the line is split (a
// beacon's UUID, a venue's name, repeated row after row), and then taken from there without hashing, or
// hashed. Equal texts are one Text, so either way the row gets the Text that keeping its bytes gives.
struct SplitLine {
    std::vector<std::string_view> fields;
    Kind kind = Kind::Other;
    std::array<std::optional<Text>, 3> repeated;
    std::array<VLReplayTextStore::Hashed, 3> hashed{};
};

void splitLine(std::string_view line, const VLReplayTextStore& store, const LastTexts& last,
               SplitLine& split) {
    VLReplayResource::splitFields(line, split.fields);
    split.kind = VLReplayResource::radioKind(split.fields[0]);
    if (split.fields.size() < fieldsNeeded(split.kind)) return;
    const std::span<const size_t> texted = fieldsOf(split.kind).texts;
    const std::array<std::optional<Text>, 3>& before = last[static_cast<size_t>(split.kind)];
    for (size_t k = 0; k < texted.size(); ++k) {
        const std::string_view text = split.fields[texted[k]];
        split.repeated[k].reset();
        if (before[k] && before[k]->view() == text) {
            split.repeated[k] = before[k];
        } else {
            split.hashed[k] = store.hashed(text);
        }
    }
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Gps:
            return "GPS";
        case Kind::Wifi:
            return "WIFI";
        case Kind::ConnectWifi:
            return "CONNECTWIFI";
        case Kind::Ble:
            return "BLE";
        default:
            return "radio";
    }
}

}  // namespace

VLVelnoraWirelessTest::VLVelnoraWirelessTest(VLReplayIntake* intake, std::optional<std::string> path)
    : VLReplayStatus({&gpsReader_, &wifiReader_, &connectivityReader_, &bleReader_}), intake_(intake) {
    const TextEncoding encoding = UserDefaults::standard().boolForKey(kTestFileIOSEncodingKey)
                                      ? TextEncoding::Utf8
                                      : TextEncoding::Utf16;
    std::vector<size_t> shortLines;
    std::optional<VLReplayResource::Recording> recording =
        VLReplayResource::loadRadioLines(path, encoding, "WIFITT|||", shortLines);
    for (const size_t line : shortLines) countPassedOver(line, VLReplayResource::kShortRadioLine);
    if (!recording) return;
    loaded_ = true;
    if (recording->encoding) noteEncoding(*recording->encoding);
    firstLineTime_ns_ = VLReplayResource::firstLineTime_ns(recording->lines);
    parseLines(*recording);
    // Only the rows stay: the text's pages go back to the system rather than wait in this thread's arena.
    recording.reset();
    VelnoraCpp::FreedMemory::release();
}

VLVelnoraWirelessTest::~VLVelnoraWirelessTest() {
    gpsReader_.stop();
    wifiReader_.stop();
    connectivityReader_.stop();
    bleReader_.stop();
}

void VLVelnoraWirelessTest::parseLines(const VLReplayResource::Recording& recording) {
    // The rows of an hour-long recording take tens of megabytes: each kind's list is sized once, to at
    // most its count of lines, rather than doubled as it grows.
    size_t lines[static_cast<size_t>(Kind::Other) + 1] = {};
    // No kind's text holds a comma, so a line begins with one exactly when its field 0 does.
    for (const std::string_view line : recording.lines)
        ++lines[static_cast<size_t>(VLReplayResource::radioKind(line))];
    gpsRows_.reserve(lines[static_cast<size_t>(Kind::Gps)]);
    wifiRows_.reserve(lines[static_cast<size_t>(Kind::Wifi)]);
    connectivityRows_.reserve(lines[static_cast<size_t>(Kind::ConnectWifi)]);
    bleRows_.reserve(lines[static_cast<size_t>(Kind::Ble)]);

    // Each line is split one line ahead of its reading, and its texts hashed then: the index entries that
    // keeping them reads (scattered over megabytes when a recording holds many distinct identifiers) are
    // fetched while the line before is read.
    LastTexts last;
    std::array<SplitLine, 2> split;
    const auto keep = [&](const SplitLine& row, size_t k) {
        const Text kept = row.repeated[k] ? *row.repeated[k] : texts_.keep(row.hashed[k]);
        last[static_cast<size_t>(row.kind)][k] = kept;
        return kept;
    };
    const std::vector<std::string_view>& all = recording.lines;
    if (!all.empty()) splitLine(all[0], texts_, last, split[0]);
    for (size_t i = 0; i < all.size(); ++i) {
        const SplitLine& row = split[i % 2];
        if (i + 1 < all.size()) splitLine(all[i + 1], texts_, last, split[(i + 1) % 2]);
        const size_t number = recording.lineNumbers[i];
        const std::vector<std::string_view>& fields = row.fields;
        const Kind kind = row.kind;
        if (kind == Kind::AdHocBle) continue;  // the peer replay's rows
        const RowNumbers numbers = readNumbers(kind, fields);
        if (!initialGpsLoc_ && fields[0] == "GPS" && fields.size() >= 5 && !numbers.notFinite) {
            const double latitude = numbers.values[0];
            const double longitude = numbers.values[1];
            initialGpsLoc_ =
                readAsIOS() ? *VLGPSLoc::initWithLatLng_lng_acc(longitude, latitude, kInitialFixAccuracy_m)
                            : *VLGPSLoc::initWithLatLng_lng_acc(latitude, longitude, kInitialFixAccuracy_m);
        }
        const std::optional<int64_t> time = VLReplayResource::time_ns(fields[1], kMs_ns);
        if (kind == Kind::Other) {
            countPassedOver(number, VLReplayResource::unknownKindReason(fields[0]));
            continue;
        }
        if (!time) {
            countPassedOver(number, VLReplayResource::noTimeReason(1, fields[1]));
            continue;
        }
        if (fields.size() < fieldsNeeded(kind)) {
            countPassedOver(
                number, VLReplayResource::shortRowReason(kindName(kind), fieldsNeeded(kind), fields.size()));
            continue;
        }
        if (const std::optional<size_t> bad = numbers.notFinite) {
            countPassedOver(number, VLReplayResource::notFiniteReason(*bad, fields[*bad]));
            continue;
        }
        if (!noteRowTime(*time, number)) continue;
        const std::array<double, 3>& value = numbers.values;
        switch (kind) {
            case Kind::Gps:
                gpsRows_.push_back({*time, keep(row, 0), value[0], value[1], value[2]});
                break;
            case Kind::Wifi:
                wifiRows_.push_back({*time, keep(row, 0), keep(row, 1), value[0]});
                break;
            case Kind::ConnectWifi:
                connectivityRows_.push_back({*time, keep(row, 0), keep(row, 1), keep(row, 2)});
                break;
            case Kind::Ble:
                bleRows_.push_back({*time, keep(row, 0), keep(row, 1), keep(row, 2),
                                    VLReplayResource::toInt64(value[0]), VLReplayResource::toInt64(value[1]),
                                    value[2]});
                break;
            default:
                break;
        }
    }
}

bool VLVelnoraWirelessTest::awaitClock(VLReplayReader& reader, bool hasRows, bool setsClock) const {
    if (setsClock && firstLineTime_ns_) return reader.waitForClock(firstLineTime_ns_);
    // Nothing to deliver, and this reader cannot set the clock for the others: no reason to wait.
    if (!hasRows) return false;
    return reader.waitForClock(std::nullopt);
}

void VLVelnoraWirelessTest::startListeningGpsCellular() {
    gpsOpen_.store(true);
    gpsReader_.launch([this](VLReplayReader& reader) { readGps(reader); });
}

void VLVelnoraWirelessTest::startListeningWifi() {
    wifiReader_.launch([this](VLReplayReader& reader) { readWifi(reader); });
}

void VLVelnoraWirelessTest::startListeningWifiConnectivity() {
    connectivityReader_.launch([this](VLReplayReader& reader) { readConnectivity(reader); });
}

void VLVelnoraWirelessTest::startListeningBle() { startListeningBle(std::vector<std::string>()); }

void VLVelnoraWirelessTest::startListeningBle(std::vector<std::string> proximityUuids) {
    if (readAsIOS()) return;
    for (std::string& uuid : proximityUuids) uuid = upperCase(uuid);
    {
        VelnoraCpp::MutexLock lock(bleFilterMutex_);
        bleUuids_ = std::move(proximityUuids);
    }
    bleOpen_.store(true);
    bleReader_.launch([this](VLReplayReader& reader) { readBle(reader); });
}

bool VLVelnoraWirelessTest::isRanged(std::string_view proximityUuid) const {
    VelnoraCpp::MutexLock lock(bleFilterMutex_);
    return bleUuids_.empty() || std::find(bleUuids_.begin(), bleUuids_.end(),
                                          upperCase(std::string(proximityUuid))) != bleUuids_.end();
}

void VLVelnoraWirelessTest::stopListeningGpsCellular() { gpsOpen_.store(false); }

void VLVelnoraWirelessTest::stopListeningWifi() {}

void VLVelnoraWirelessTest::stopListeningWifiConnectivity() {}

void VLVelnoraWirelessTest::stopListeningBle() { bleOpen_.store(false); }

void VLVelnoraWirelessTest::readGps(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("GPSTT|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, !gpsRows_.empty(), /*setsClock=*/true)) return;
    for (const GpsRow& row : gpsRows_) {
        if (!reader.waitForMoment(row.time_ns)) return;
        debugLog.d("GPSTT|||Get %s data: Latitude: %f, longitude: %f", row.kind.c_str(), row.latitude,
                   row.longitude);
        if (!gpsOpen_.load()) continue;
        intake_->addGpsCellularData(
            *VLGPSLoc::initWithLatLng_lng_acc(row.latitude, row.longitude, row.accuracy));
        countDelivered();
    }
}

void VLVelnoraWirelessTest::readWifi(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("WIFITT|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, !wifiRows_.empty(), /*setsClock=*/false)) return;
    forEachGroup(reader, wifiRows_, [this](const WifiRow* first, const WifiRow* last) {
        std::vector<VLWifiDataBridge> scan;
        for (const WifiRow* row = first; row != last; ++row) {
            scan.push_back(VLWifiDataBridge::initWithBssid(row->bssid.str(), row->ssid.str(), row->rss));
            debugLog.d("WIFITT|||create Wifi Data: BSSID: %s, ssid: %s, rss: %f", row->bssid.c_str(),
                       row->ssid.c_str(), row->rss);
        }
        intake_->addWifiData(scan);
        countDelivered(scan.size());
    });
}

void VLVelnoraWirelessTest::readConnectivity(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("WIFCONN|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, !connectivityRows_.empty(), /*setsClock=*/true)) return;
    for (const ConnectivityRow& row : connectivityRows_) {
        if (!reader.waitForMoment(row.time_ns)) return;
        const bool connected = row.flag.view() != "FALSE";
        debugLog.d("WIFCONN|||OnWifiConnectivityChanged: connected: %s, ssid: %s, bssid: %s",
                   row.flag.c_str(), row.ssid.c_str(), row.bssid.c_str());
        intake_->onWifiConnectivityStateChange(connected, row.bssid.str(), row.ssid.str());
        countDelivered();
    }
}

void VLVelnoraWirelessTest::readBle(VLReplayReader& reader) {
    if (!awaitClock(reader, !bleRows_.empty(), /*setsClock=*/false)) return;
    forEachGroup(reader, bleRows_, [this](const BleRow* first, const BleRow* last) {
        if (!bleOpen_.load()) return;
        std::vector<VLBleDataBridge> scan;
        for (const BleRow* row = first; row != last; ++row) {
            if (!isRanged(row->proximityUUID.view())) continue;
            scan.push_back(VLBleDataBridge::initWithBssid(row->bssid.str(), row->ssid.str(), row->rss,
                                                          row->proximityUUID.str(), row->major, row->minor));
        }
        if (scan.empty()) return;
        intake_->addBleData(scan);
        countDelivered(scan.size());
    });
}

}  // namespace Velnora
