/*
 * Replays the GPS, Wi-Fi, connectivity and beacon rows of one recording into the intake, each kind
 * from its own reader. The constructor first scans the whole recording: it counts the usable rows
 * of each kind, reports the others, and keeps the first time, the first GPS position and the lines
 * left out for their time. Each reader then streams the recording again through forEachRow, picks
 * out its own kind and waits for each row's or scan's moment. The scan's results are not changed
 * after construction, so the readers share them without a lock. Stopping GPS or beacons only
 * closes a flag, and the replay runs on behind it.
 */
#include "bridge/testing/VLVelnoraWirelessTest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// Radio rows count in milliseconds: a time of 1500 becomes 1,500,000,000 ns.
constexpr double kMs_ns = 1e6;
// Used in place of the row's own accuracy, which the initial position does not need.
constexpr double kInitialFixAccuracy_m = 16.0;

bool readAsIOS() { return UserDefaults::standard().boolForKey(kDebugReadAsIOSKey); }

std::string upperCase(std::string text) {
    // std::toupper is undefined for negative values other than EOF, hence the unsigned char.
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
    // Both spans point into the static arrays of fieldsOf, so they stay valid after it returns.
    std::span<const size_t> numbers;
    std::span<const size_t> texts;
};

// The positions must agree with fieldsNeeded: a beacon row reads up to position 8 and so needs 9
// fields. Kinds not served here get empty spans, so readNumbers finds nothing to read or reject in
// them.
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

// Stops quietly at the row's end: a GPS row of five fields yields fields 3 and 4, and values[2]
// stays 0. Callers must therefore check the row's length themselves before they rely on every
// value.
RowNumbers readNumbers(Kind kind, const std::vector<std::string_view>& fields) {
    RowNumbers numbers;
    const std::span<const size_t> numbered = fieldsOf(kind).numbers;
    for (size_t k = 0; k < numbered.size() && numbered[k] < fields.size(); ++k) {
        const std::optional<double> value = VLReplayResource::finiteNumber(fields[numbered[k]]);
        if (!value) {
            // Keeps the field's position in the row, not the index k, so that the caller can quote
            // the offending text.
            numbers.notFinite = numbered[k];
            break;
        }
        numbers.values[k] = *value;
    }
    return numbers;
}

// The rows of one scan: consecutive rows of a kind with one time, gathered as the recording is read and
// handed over together at their moment. `Fields` holds what a row keeps of its line.
template <typename Fields>
class ScanRows {
  public:
    // Adds a row of time `time_ns`; first delivers the scan gathered so far (after waiting for its moment)
    // when the row begins another. False when the reader was stopped.
    template <typename Deliver>
    bool add(VLReplayReader& reader, int64_t time_ns, Fields fields, Deliver deliver) {
        // With rows timed 100, 100 and 200, the third one first delivers the two rows of 100 at
        // their moment and then starts the next scan. A scan is thus complete only once a later
        // row or the final flush shows that it has ended.
        if (!rows_.empty() && time_ns != time_ns_ && !flush(reader, deliver)) return false;
        time_ns_ = time_ns;
        rows_.push_back(std::move(fields));
        return true;
    }
    // Delivers the scan gathered, if any; false when the reader was stopped.
    template <typename Deliver>
    bool flush(VLReplayReader& reader, Deliver deliver) {
        if (rows_.empty()) return true;
        // On a stop the gathered rows stay undelivered, and the false passes up through `add` to
        // end the reading.
        if (!reader.waitForMoment(time_ns_)) return false;
        deliver(rows_);
        rows_.clear();
        return true;
    }

  private:
    int64_t time_ns_ = 0;
    std::vector<Fields> rows_;
};

// What a scan keeps of a Wi-Fi or beacon row until the scan is delivered.
struct WifiFields {
    // Owned copies, because the fields of a row are views into its line while a scan is held over
    // several lines.
    std::string ssid;
    std::string bssid;
    double rss;
};

struct BleFields {
    std::string ssid;
    std::string bssid;
    std::string proximityUUID;
    int64_t major;
    int64_t minor;
    double rss;
};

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

// The base is built before the members, so the readers whose addresses it receives do not exist
// yet; its constructor may keep the pointers but must not use them.
VLVelnoraWirelessTest::VLVelnoraWirelessTest(VLReplayIntake* intake, std::optional<std::string> path)
    : VLReplayStatus({&gpsReader_, &wifiReader_, &connectivityReader_, &bleReader_}),
      intake_(intake),
      path_(std::move(path)) {
    // Must be set before the scan, which passes it to readText; forEachRow later reads with the
    // same setting.
    encoding_ = UserDefaults::standard().boolForKey(kTestFileIOSEncodingKey) ? TextEncoding::Utf8
                                                                             : TextEncoding::Utf16;
    // Runs to its end here, so the counts and left-out lines are complete before a reader can be
    // launched.
    scanRecording();
}

// The reader threads use this object's members through `this`, so they are stopped before those
// members are destroyed.
VLVelnoraWirelessTest::~VLVelnoraWirelessTest() {
    gpsReader_.stop();
    wifiReader_.stop();
    connectivityReader_.stop();
    bleReader_.stop();
}

// Takes the first time and the initial position before the checks that reject a row, so a rejected
// row can still supply them. The checks then run in a fixed order (kind, time, length, numbers,
// time noted), and a rejected row is reported with the first reason that applies.
void VLVelnoraWirelessTest::scanRecording() {
    std::vector<std::string_view> fields;
    const auto scan = [&](std::string_view line, size_t number) {
        // Guards the reads of fields[0] and fields[1] below. Empty lines are skipped without being
        // counted.
        if (!VLReplayResource::hasRadioFields(line)) {
            if (!line.empty()) countPassedOver(number, VLReplayResource::kShortRadioLine);
            return;
        }
        VLReplayResource::splitFields(line, fields);
        // Tried again on later lines until one has a readable time. Rows of every kind qualify,
        // including those of the peer replay and unknown ones; awaitClock uses the result as the
        // clock's origin.
        if (!firstLineTime_ns_) firstLineTime_ns_ = VLReplayResource::time_ns(fields[1], kMs_ns);
        const Kind kind = VLReplayResource::radioKind(fields[0]);
        if (kind == Kind::AdHocBle) return;  // the peer replay's rows
        const RowNumbers numbers = readNumbers(kind, fields);
        // Five fields are enough, as only latitude and longitude (fields 3 and 4) are used. An
        // accuracy that is present but not finite still rules the row out.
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
            return;
        }
        if (!time) {
            countPassedOver(number, VLReplayResource::noTimeReason(1, fields[1]));
            return;
        }
        if (fields.size() < fieldsNeeded(kind)) {
            countPassedOver(
                number, VLReplayResource::shortRowReason(kindName(kind), fieldsNeeded(kind), fields.size()));
            return;
        }
        if (const std::optional<size_t> bad = numbers.notFinite) {
            countPassedOver(number, VLReplayResource::notFiniteReason(*bad, fields[*bad]));
            return;
        }
        // Whether a row is refused here is not worked out again when the readers stream the
        // recording, so its line number is kept for forEachRow to skip. The numbers are stored in
        // reading order, which the search there relies on.
        if (!noteRowTime(*time, number)) {
            leftOutLines_.push_back(number);
            return;
        }
        // Counts just the rows that passed all the checks; a reader uses its kind's count to tell
        // whether it has anything to wait for.
        ++rowCounts_[static_cast<size_t>(kind)];
    };
    VLReplayResource::LineStream lines;
    std::optional<TextEncoding> encodingRead;
    loaded_ = VLReplayResource::readText(
        path_, VLReplayResource::getWirelessFileName(), encoding_, "WIFITT|||",
        [&](std::string_view piece) { lines.feed(piece, scan); }, encodingRead);
    if (!loaded_) return;
    lines.finish(scan);
    if (encodingRead) noteEncoding(*encodingRead);
    // The reading's buffers go back to the system rather than wait in this thread's arena.
    VelnoraCpp::FreedMemory::release();
}

// Streams the recording again and visits the rows of one kind that the scan accepted, so its
// conditions must stay in step with those of scanRecording. The texts of a Row are views that hold
// only during the visit. Returns true only when the recording was read to its end and no visit
// asked to stop.
bool VLVelnoraWirelessTest::forEachRow(Kind kind, const std::function<bool(const Row&)>& visit) const {
    std::vector<std::string_view> fields;
    size_t nextLeftOut = 0;
    bool stopped = false;
    const auto read = [&](std::string_view line, size_t number) {
        // No kind's text holds a comma, so a line begins with one exactly when its field 0 does: the
        // lines of other kinds are passed by unsplit.
        if (stopped || VLReplayResource::radioKind(line) != kind || !VLReplayResource::hasRadioFields(line))
            return;
        VLReplayResource::splitFields(line, fields);
        // The scan passed over the rest of these lines, and counted them.
        const std::optional<int64_t> time = VLReplayResource::time_ns(fields[1], kMs_ns);
        if (!time || fields.size() < fieldsNeeded(kind)) return;
        const RowNumbers numbers = readNumbers(kind, fields);
        if (numbers.notFinite) return;
        while (nextLeftOut < leftOutLines_.size() && leftOutLines_[nextLeftOut] < number) ++nextLeftOut;
        if (nextLeftOut < leftOutLines_.size() && leftOutLines_[nextLeftOut] == number) return;
        // The reading itself is not cut short: later lines still arrive and are ignored.
        if (!visit(Row{fields, *time, numbers.values})) stopped = true;
    };
    VLReplayResource::LineStream lines;
    std::optional<TextEncoding> encodingRead;
    if (!VLReplayResource::readText(
            path_, VLReplayResource::getWirelessFileName(), encoding_, "WIFITT|||",
            [&](std::string_view piece) { lines.feed(piece, read); }, encodingRead))
        return false;
    lines.finish(read);
    return !stopped;
}

// Holds a reader until the replay clock is set; false means that it should end without reading.
// GPS and connectivity may set the clock and do so even without rows of their own, so that Wi-Fi
// and beacon readers, which only wait, can proceed.
bool VLVelnoraWirelessTest::awaitClock(VLReplayReader& reader, bool hasRows, bool setsClock) const {
    // Uses the recording's first time rather than the reader's own first row. If the recording
    // begins at 1000 ms and the first GPS row is at 4000 ms, that row comes 3 s after the clock
    // starts.
    if (setsClock && firstLineTime_ns_) return reader.waitForClock(firstLineTime_ns_);
    // Nothing to deliver, and this reader cannot set the clock for the others: no reason to wait.
    if (!hasRows) return false;
    return reader.waitForClock(std::nullopt);
}

void VLVelnoraWirelessTest::startListeningGpsCellular() {
    // Opened before the launch, so that the reader cannot reach its first row while delivery is
    // still closed. A start after a stop opens delivery again for the rows still to come.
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
    // When reading as iOS, the call ends here: the filter, the flag and the reader are left as
    // they were.
    if (readAsIOS()) return;
    // isRanged puts the recorded identifier in upper case too, so the comparison ignores case.
    for (std::string& uuid : proximityUuids) uuid = upperCase(uuid);
    {
        // A reader that is already running may be in isRanged on its own thread, so the list is
        // replaced under the lock.
        VelnoraCpp::MutexLock lock(bleFilterMutex_);
        bleUuids_ = std::move(proximityUuids);
    }
    // Opened after the new list is in place, so a replay that was closed resumes with the new
    // filter.
    bleOpen_.store(true);
    bleReader_.launch([this](VLReplayReader& reader) { readBle(reader); });
}

// An empty list lets every beacon through; this is what the start without arguments sets.
bool VLVelnoraWirelessTest::isRanged(std::string_view proximityUuid) const {
    VelnoraCpp::MutexLock lock(bleFilterMutex_);
    return bleUuids_.empty() || std::find(bleUuids_.begin(), bleUuids_.end(),
                                          upperCase(std::string(proximityUuid))) != bleUuids_.end();
}

// Rows that fall due while delivery is closed are dropped, not held back for the next start.
void VLVelnoraWirelessTest::stopListeningGpsCellular() { gpsOpen_.store(false); }

void VLVelnoraWirelessTest::stopListeningWifi() {}

void VLVelnoraWirelessTest::stopListeningWifiConnectivity() {}

void VLVelnoraWirelessTest::stopListeningBle() { bleOpen_.store(false); }

void VLVelnoraWirelessTest::readGps(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("GPSTT|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, rowCounts_[static_cast<size_t>(Kind::Gps)] > 0, /*setsClock=*/true)) return;
    forEachRow(Kind::Gps, [&](const Row& row) {
        // Returning false ends the visits once the reader has been stopped.
        if (!reader.waitForMoment(row.time_ns)) return false;
        const double latitude = row.numbers[0];
        const double longitude = row.numbers[1];
        debugLog.d("GPSTT|||Get %s data: Latitude: %f, longitude: %f", std::string(row.fields[0]).c_str(),
                   latitude, longitude);
        // Checked after the wait, so a stop made during it already applies to this row. Returning
        // true keeps the replay moving at its pace.
        if (!gpsOpen_.load()) return true;
        intake_->addGpsCellularData(*VLGPSLoc::initWithLatLng_lng_acc(latitude, longitude, row.numbers[2]));
        countDelivered();
        return true;
    });
}

// Gathers Wi-Fi rows of equal time into one scan. Rows of other kinds lying between them do not
// split it, because forEachRow never visits those.
void VLVelnoraWirelessTest::readWifi(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("WIFITT|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, rowCounts_[static_cast<size_t>(Kind::Wifi)] > 0, /*setsClock=*/false)) return;
    const auto deliver = [this](const std::vector<WifiFields>& rows) {
        std::vector<VLWifiDataBridge> scan;
        for (const WifiFields& row : rows) {
            scan.push_back(VLWifiDataBridge::initWithBssid(row.bssid, row.ssid, row.rss));
            debugLog.d("WIFITT|||create Wifi Data: BSSID: %s, ssid: %s, rss: %f", row.bssid.c_str(),
                       row.ssid.c_str(), row.rss);
        }
        intake_->addWifiData(scan);
        // Counts readings, not scans: a scan of three access points adds 3.
        countDelivered(scan.size());
    };
    ScanRows<WifiFields> scan;
    const bool read = forEachRow(Kind::Wifi, [&](const Row& row) {
        return scan.add(reader, row.time_ns,
                        {std::string(row.fields[3]), std::string(row.fields[4]), row.numbers[0]}, deliver);
    });
    // No later row follows the last scan to push it out, so it is delivered here; after a stop or
    // a failed reading it is not.
    if (read) scan.flush(reader, deliver);
}

void VLVelnoraWirelessTest::readConnectivity(VLReplayReader& reader) {
    if (!loaded_) {
        debugLog.i("WIFCONN|||%s", kNoLinesWarning);
        return;
    }
    if (!awaitClock(reader, rowCounts_[static_cast<size_t>(Kind::ConnectWifi)] > 0, /*setsClock=*/true))
        return;
    forEachRow(Kind::ConnectWifi, [&](const Row& row) {
        if (!reader.waitForMoment(row.time_ns)) return false;
        const std::string flag(row.fields[3]);
        // The order differs from the Wi-Fi scan rows: here field 4 is the BSSID and field 5 the
        // SSID, while there field 3 is the SSID and field 4 the BSSID.
        const std::string bssid(row.fields[4]);
        const std::string ssid(row.fields[5]);
        // Only the exact text FALSE means disconnected.
        const bool connected = flag != "FALSE";
        debugLog.d("WIFCONN|||OnWifiConnectivityChanged: connected: %s, ssid: %s, bssid: %s", flag.c_str(),
                   ssid.c_str(), bssid.c_str());
        intake_->onWifiConnectivityStateChange(connected, bssid, ssid);
        countDelivered();
        return true;
    });
}

void VLVelnoraWirelessTest::readBle(VLReplayReader& reader) {
    if (!awaitClock(reader, rowCounts_[static_cast<size_t>(Kind::Ble)] > 0, /*setsClock=*/false)) return;
    const auto deliver = [this](const std::vector<BleFields>& rows) {
        // Checked when the scan falls due, not while it is gathered. A scan due while delivery is
        // closed is dropped whole.
        if (!bleOpen_.load()) return;
        std::vector<VLBleDataBridge> scan;
        for (const BleFields& row : rows) {
            // Filtering at delivery means that a list changed by a later start also applies to a
            // scan already gathered.
            if (!isRanged(row.proximityUUID)) continue;
            scan.push_back(VLBleDataBridge::initWithBssid(row.bssid, row.ssid, row.rss, row.proximityUUID,
                                                          row.major, row.minor));
        }
        // A scan with no beacon left after the filter is not reported, so the intake gets no empty
        // scan from here.
        if (scan.empty()) return;
        intake_->addBleData(scan);
        countDelivered(scan.size());
    };
    ScanRows<BleFields> scan;
    const bool read = forEachRow(Kind::Ble, [&](const Row& row) {
        // Major and minor were parsed as doubles along with the level, hence the conversion back
        // to integers.
        return scan.add(reader, row.time_ns,
                        {std::string(row.fields[3]), std::string(row.fields[4]), std::string(row.fields[5]),
                         VLReplayResource::toInt64(row.numbers[0]), VLReplayResource::toInt64(row.numbers[1]),
                         row.numbers[2]},
                        deliver);
    });
    if (read) scan.flush(reader, deliver);
}

}  // namespace Velnora
