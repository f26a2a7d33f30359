// Two costs of the analytics packages.
//
// PosAnalyticsAdd: the records of a two-minute walk (positions, steps, Wi-Fi and BLE scans, fixes, height
// changes, location status; 2,000 or 5,000 records) added to the positioning-analytics package with the
// debug log off, against the same records appended directly to the protocol-buffer message
// (RefDirectAppend) and against that append followed by the package-size computation on every add
// (RefSizeEachAdd), the cost that the package's size log line would bring if it were computed always.
// Items are records, so the per-add cost is the time per item.
//
// Gzip: our package compressor (deflate at zlib's default level 6 in a gzip wrapper) on 10 KB, 1 MB and
// 16 MB of package-like bytes against zlib's one-call `compress2` at the same level into a buffer of
// `compressBound` size (a zlib wrapper around the same deflate data).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/analytics/models/PosAnalyticsContainer.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "sdk/analytics/CompressData.h"

namespace {

using namespace VelnoraCpp;

using WifiScan = std::vector<std::shared_ptr<WifiData>>;
using BleScan = std::vector<std::shared_ptr<BleData>>;

// One event of the walk: its kind and what it carries.
struct Event {
    // The kind decides which one of the members below is set, and both `addTo` and `appendTo`
    // dereference that member without a check. `kHeight` uses none of them, only `time`.
    enum Kind { kPosition, kStep, kWifi, kBle, kGps, kHeight, kStatus } kind;
    // Unix time in milliseconds. Positions, steps and fixes also carry a copy of it inside their
    // own object, because their container calls take no separate time.
    double time = 0.0;
    std::shared_ptr<const IPosition> position;
    std::shared_ptr<const Step> step;
    std::shared_ptr<const WifiScan> wifi;
    std::shared_ptr<const BleScan> ble;
    std::optional<GpsPosition> gps;
    std::shared_ptr<const LocationStatus> status;
};

// `count` events spread over two minutes: 40 % fused positions, 20 % steps, 10 % Wi-Fi scans of 12
// access points, 10 % BLE scans of 6 beacons, 5 % fixes, 10 % height changes, 5 % status changes.
const std::vector<Event>& walk(size_t count) {
    // Lists already built, keyed by count, so that the benchmarks asking for the same count replay
    // the very same events. A returned reference points into `made` and holds until a call with a
    // new count, which may move the elements; each benchmark therefore asks once, before its loop.
    static std::vector<std::pair<size_t, std::vector<Event>>> made;
    for (const auto& [known, events] : made) {
        if (known == count) return events;
    }
    // The fixed seed restarts for each count, and the draws do not depend on the count. The
    // 2,000-event walk thus has the same kinds and values as the first 2,000 events of the
    // 5,000-event one, and only the times differ.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 200.0);
    std::vector<Event> events;
    for (size_t i = 0; i < count; ++i) {
        Event event{};
        // Even spacing from a fixed start: 2,000 events lie 60 ms apart and 5,000 lie 24 ms apart.
        // The last one falls one step short of the two minutes, at 119,940 ms for 2,000.
        event.time = 1.7671392e12 + 120000.0 * static_cast<double>(i) / static_cast<double>(count);
        // A draw from 0 to 19, so each value is worth 5 %. The thresholds below are cumulative: 16
        // alone gives a fix, 17 and 18 a height change, 19 a status. The shares are expected
        // values, not exact counts.
        const int pick = static_cast<int>(random() % 20);
        if (pick < 8) {
            event.kind = Event::kPosition;
            event.position = std::make_shared<const Position>(
                1, 11, 110, coordinate(random), coordinate(random), 0.0, 2.0F, 2.5F, 0.1F, event.time);
        } else if (pick < 12) {
            event.kind = Event::kStep;
            // Built as a mutable `Step` so that its fields can be filled in, then stored through
            // the pointer to const. `deltaGyro` is not set here, yet `appendTo` copies it as it
            // stands.
            auto step = std::make_shared<Step>();
            step->unixTime_ms = event.time;
            step->stepLength = 0.7F;
            step->gyroHeading = 1.2F;
            step->isStepVerified = true;
            event.step = step;
        } else if (pick < 14) {
            event.kind = Event::kWifi;
            auto scan = std::make_shared<WifiScan>();
            // Every scan names the same twelve access points, with suffixes 10 to 21; only the
            // signal strength varies, from -50 down to -89.
            for (int ap = 0; ap < 12; ++ap)
                scan->push_back(std::make_shared<WifiData>("aa:bb:cc:dd:ee:" + std::to_string(10 + ap),
                                                           "mall", -50.0F - static_cast<float>(random() % 40),
                                                           1.0F, 1));
            event.wifi = scan;
        } else if (pick < 16) {
            event.kind = Event::kBle;
            auto scan = std::make_shared<BleScan>();
            // The six beacons share every argument but the last, which runs from 0 to 5 and tells
            // them apart.
            for (int beacon = 0; beacon < 6; ++beacon)
                scan->push_back(std::make_shared<BleData>("", "", -70.0F, 2.0F, 3,
                                                          "f7826da6-4fa2-4e98-8024-bc5b71e0893e", 1, beacon));
            event.ble = scan;
        } else if (pick < 17) {
            event.kind = Event::kGps;
            event.gps.emplace(
                MercatorTime(coordinate(random), coordinate(random), 0.0, 400.0F, 400.0F, 0.0F, event.time),
                std::nullopt);
        } else if (pick < 19) {
            // Nothing more to store: the change itself is the constant 0.1 written in both `addTo`
            // and `appendTo`, and the two must stay equal for the records to match.
            event.kind = Event::kHeight;
        } else {
            event.kind = Event::kStatus;
            event.status = std::make_shared<const LocationStatus>(1, 11, INSIDE_BUILDING, 0.9F);
        }
        events.push_back(std::move(event));
    }
    // `events` is moved from here, so the result has to be taken from `made`, not from the local.
    made.emplace_back(count, std::move(events));
    return made.back().second;
}

// Feeds one event to the container through the callback for its kind. The switch has no default: a
// new kind needs a case here and in `appendTo`, otherwise the event adds nothing but is still
// counted as an item.
void addTo(PosAnalyticsContainer& container, const Event& event) {
    switch (event.kind) {
        case Event::kPosition:
            container.onPositionChange(event.position);
            break;
        case Event::kStep:
            container.onRealTimeStep(event.step);
            break;
        case Event::kWifi:
            container.onRssRawWifi(event.wifi, event.time);
            break;
        case Event::kBle:
            container.onRssRawBle(event.ble, event.time);
            break;
        case Event::kGps:
            container.onProcessedGpsCellularEvent(*event.gps);
            break;
        case Event::kHeight:
            // The barometer source corresponds to the barometer list that `appendTo` fills; change
            // both together.
            container.onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 0.1F, event.time);
            break;
        case Event::kStatus:
            container.onLocationStatusChange(event.time, event.status);
            break;
    }
}

// The same records as the container writes, appended straight to the message.
void appendTo(AnalyticsProto::PosAnalyticsPackage& package, const Event& event) {
    switch (event.kind) {
        case Event::kPosition: {
            // The `add_` call appends an empty record to the repeated field and returns a pointer
            // that the package owns, so it is filled in place and must not be deleted. The other
            // cases work the same way.
            AnalyticsProto::Position* record = package.add_fusedpositionevents();
            const IPosition& p = *event.position;
            record->set_propertyid(p.getPropertyId());
            record->set_buildingid(p.getBuildingId());
            record->set_floorid(p.getFloorId());
            record->set_x(p.getX());
            record->set_y(p.getY());
            record->set_varx(p.getVarX());
            record->set_vary(p.getVarY());
            record->set_covxy(p.getCovXY());
            record->set_unixtime_ms(p.getTimestamp());
            break;
        }
        case Event::kStep: {
            AnalyticsProto::StepEvent* record = package.add_stepevents();
            record->set_unixtime_ms(event.step->unixTime_ms);
            record->set_steplength(event.step->stepLength);
            record->set_deltagyro(event.step->deltaGyro);
            record->set_gyroheading(event.step->gyroHeading);
            record->set_isstepverified(event.step->isStepVerified);
            // A constant, not a value read from the event.
            record->set_posechangedetected(false);
            break;
        }
        case Event::kWifi: {
            AnalyticsProto::WifiEvent* record = package.add_wifievents();
            record->set_unixtime_ms(event.time);
            // One scan is one record with a nested entry per access point, so a Wi-Fi event writes
            // twelve entries but counts as a single item.
            for (const auto& scan : *event.wifi) {
                AnalyticsProto::WifiData* data = record->add_wifidataset();
                data->set_bssid(scan->getBssid());
                data->set_ssid(scan->getSsid());
                data->set_rssmean(scan->getRssMean());
                data->set_rssvariance(scan->getRssVariance());
                data->set_numpts(scan->getNumPts());
                data->set_frequency(scan->getFrequency());
                data->set_centerfreq0(scan->getCenterFreq0());
                data->set_centerfreq1(scan->getCenterFreq1());
                data->set_channelwidth(scan->getChannelWidth());
            }
            break;
        }
        case Event::kBle: {
            AnalyticsProto::BleEvent* record = package.add_bleevents();
            record->set_unixtime_ms(event.time);
            for (const auto& scan : *event.ble) {
                AnalyticsProto::BleData* data = record->add_bledataset();
                data->set_bssid(scan->getBssid());
                data->set_ssid(scan->getSsid());
                data->set_rssmean(scan->getRssMean());
                data->set_rssvariance(scan->getRssVariance());
                data->set_numpts(scan->getNumPts());
                data->set_major(scan->getMajor());
                data->set_minor(scan->getMinor());
                data->set_proximityuuid(scan->getProximityUUID());
            }
            break;
        }
        case Event::kGps: {
            // `mutable_raw` creates the nested message on first use. Only this part of the fix is
            // written; the event itself was built with `std::nullopt` as its second part.
            AnalyticsProto::MercatorAccuracyTime* raw = package.add_gpsevents()->mutable_raw();
            raw->set_unixtime_ms(event.gps->mercatorTime.getTimestamp());
            raw->set_accuracy(event.gps->mercatorTime.getAccuracy());
            raw->set_x(event.gps->mercatorTime.getX());
            raw->set_y(event.gps->mercatorTime.getY());
            break;
        }
        case Event::kHeight: {
            AnalyticsProto::RelativeHeightChangeEvent* record =
                package.add_barometerrelativeheightchangeevents();
            record->set_relativeheight(0.1F);
            record->set_unixtime_ms(event.time);
            break;
        }
        case Event::kStatus: {
            AnalyticsProto::LocationStatusEvent* record = package.add_locationstatusevents();
            record->set_unixtime_ms(event.time);
            record->set_propertyid(event.status->getPropertyId());
            record->set_buildingid(event.status->getBuildingId());
            // Written by hand to match the `INSIDE_BUILDING` that `walk` gives every status,
            // rather than converted from the event.
            record->set_state(AnalyticsProto::LOCATION_STATE_INSIDE_BUILDING);
            record->set_buildingprob(event.status->getBuildingProb());
            break;
        }
    }
}

// The walk is fetched and the log switched before the loop, so neither is timed. The log setting
// outlives this function, so it is put back after the loop for the benchmarks that follow.
void PosAnalyticsAdd_Ours(benchmark::State& state) {
    const std::vector<Event>& events = walk(static_cast<size_t>(state.range(0)));
    DebugLogOutput::setErrorsOnly(true);
    for (auto _ : state) {
        // A new container per iteration keeps records from piling up across iterations. Its
        // construction and destruction are timed, as are those of the package in the two
        // references.
        PosAnalyticsContainer container;
        for (const Event& event : events) addTo(container, event);
        benchmark::DoNotOptimize(&container);
    }
    DebugLogOutput::setErrorsOnly(false);
    // `walk` returns exactly `range(0)` events, so this product is the number of records added.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void PosAnalyticsAdd_RefDirectAppend(benchmark::State& state) {
    const std::vector<Event>& events = walk(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        AnalyticsProto::PosAnalyticsPackage package;
        for (const Event& event : events) appendTo(package, event);
        benchmark::DoNotOptimize(&package);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void PosAnalyticsAdd_RefSizeEachAdd(benchmark::State& state) {
    const std::vector<Event>& events = walk(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        AnalyticsProto::PosAnalyticsPackage package;
        size_t sizes = 0;
        for (const Event& event : events) {
            appendTo(package, event);
            // `ByteSizeLong` goes through the whole message each time, so the work grows with the
            // square of the record count: 2,000 adds visit 1 + 2 + ... + 2,000 = 2,001,000
            // records, 5,000 adds about 12.5 million. The time per item therefore rises with the
            // argument.
            sizes += package.ByteSizeLong();
        }
        // Using the sum keeps the compiler from dropping the size computations.
        benchmark::DoNotOptimize(sizes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Package-like bytes: short varint fields, repeated identifiers and texts, a little noise.
const std::vector<uint8_t>& packageBytes(size_t size) {
    // Same cache as in `walk`, with the same limit on how long a returned reference holds.
    static std::vector<std::pair<size_t, std::vector<uint8_t>>> made;
    for (const auto& [known, bytes] : made) {
        if (known == size) return bytes;
    }
    std::mt19937 random(3);
    // The words are copied up to their terminating zero, so none may contain a zero byte. The
    // first is split into two literals because a hex escape would otherwise swallow the letters
    // `aa` after it. The count must agree with the `% 4` below.
    const char* words[] = {
        "\x0a\x11"
        "aa:bb:cc:dd:ee:ff",
        "\x12\x04mall", "\x1d\x01\x02\x86\xc2", "\x28\x01"};
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        const char* word = words[random() % 4];
        for (const char* c = word; *c != 0; ++c) bytes.push_back(static_cast<uint8_t>(*c));
        // One random byte after each word, the low byte of the draw, keeps the input from being
        // pure repetition.
        bytes.push_back(static_cast<uint8_t>(random()));
    }
    // The loop appends whole words and can overshoot: the longest word is 19 bytes plus the random
    // one, so up to 19 bytes are cut off here to reach the exact size.
    bytes.resize(size);
    made.emplace_back(size, std::move(bytes));
    return made.back().second;
}

void Gzip_Ours(benchmark::State& state) {
    const std::vector<uint8_t>& input = packageBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::optional<std::vector<uint8_t>> packed = Velnora::CompressData().compress(input);
        // A failed compression ends the run instead of being reported as a fast one.
        if (!packed) std::abort();
        benchmark::DoNotOptimize(packed->data());
    }
    // Counts input bytes, so the rate is that of uncompressed data and does not depend on how well
    // either side compresses.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Gzip_RefZlibCompress2(benchmark::State& state) {
    const std::vector<uint8_t>& input = packageBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Allocated and zero-filled inside the timed loop, so the reference also pays for a new
        // output buffer on each pass. `compressBound` gives the worst-case size, which lets a
        // single call finish.
        std::vector<uint8_t> packed(compressBound(static_cast<uLong>(input.size())));
        // Goes in as the buffer's capacity and comes back as the compressed length, so it has to
        // be set again before each call.
        uLongf length = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &length, input.data(), static_cast<uLong>(input.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            std::abort();
        // Shrinks the vector to the real length without reallocating.
        packed.resize(length);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// The argument is the record count read as `range(0)`. All three registrations need the same
// arguments for their times to be comparable.
BENCHMARK(PosAnalyticsAdd_Ours)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PosAnalyticsAdd_RefDirectAppend)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PosAnalyticsAdd_RefSizeEachAdd)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
// The sizes are 10,240, 1,048,576 and 16,777,216 bytes, the same for the reference below, which so
// compresses the same cached input.
BENCHMARK(Gzip_Ours)->Arg(10 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gzip_RefZlibCompress2)->Arg(10 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);
