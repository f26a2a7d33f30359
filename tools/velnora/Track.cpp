/*
 * Collects what the engine reports during a replay and measures it against a truth file. The
 * recorder's callbacks pass on to `record...` methods that append under one mutex in engine time;
 * `rows` later joins headings to positions and converts to recording time. `compareWithTruth`
 * takes those rows with the output of `loadTruth`, whose checks for order and at least one row are
 * what `truthAt` depends on. It also fills the errors in the rows, so it has to run before
 * `writeTrackCsv` is asked for the error column.
 */
#include "tools/velnora/Track.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>

#include "engine/core/models/Position.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tools/velnora/RecordedText.h"

namespace Velnora::Tools {

void TrackRecorder::setRecordingOffset_ms(double offset_ms) {
    VelnoraCpp::MutexLock lock(mutex_);
    // Only stored here and applied in `rows`, so the last offset set holds for all rows, including
    // those recorded before it.
    offset_ms_ = offset_ms;
}

void TrackRecorder::onPositionChange(std::shared_ptr<VelnoraCpp::Position> position) {
    if (!position) return;
    recordPosition(position->getX(), position->getY(), position->getFloorId(), position->getBuildingId(),
                   position->getAccuracy());
}

void TrackRecorder::recordPosition(double x, double y, int32_t floorId, int32_t buildingId,
                                   double accuracy_m) {
    TrackRow row;
    row.x = x;
    row.y = y;
    // The map's x and y are taken as Mercator coordinates.
    const VelnoraCpp::LatLng latLng = VelnoraCpp::MapCalc::toLatLng(VelnoraCpp::Mercator(row.x, row.y));
    row.latitude = latLng.getLatitude();
    row.longitude = latLng.getLongitude();
    row.floorId = floorId;
    row.buildingId = buildingId;
    row.accuracy_m = accuracy_m;
    // The moment the host is handed the position: a dot that the engine moves along the path between
    // estimates keeps the estimate's timestamp, but it is seen at the time of the callback.
    row.time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    VelnoraCpp::MutexLock lock(mutex_);
    // The visibility known so far; `recordVisibility` may still correct this row right afterwards.
    row.shown = visible_;
    rows_.push_back(row);
}

void TrackRecorder::setPositionVisibility(bool visible) { recordVisibility(visible); }

void TrackRecorder::recordVisibility(bool visible) {
    const double time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    VelnoraCpp::MutexLock lock(mutex_);
    // Holds for the rows to come; the last row changes only if it is recent enough. For a row at
    // 1000.0 ms, a change at 1000.4 also alters that row, one at 1001.0 does not.
    visible_ = visible;
    // The engine hands over a position first and decides its visibility right after, in the same task: a
    // host shows (or hides) that position from then on, so a change within the callback's millisecond is
    // the row's own visibility.
    if (!rows_.empty() && time_ms - rows_.back().time_ms < 1.0) rows_.back().shown = visible;
}

void TrackRecorder::onFusedUserHeadingChange(float heading) { recordFusedHeading(heading); }

void TrackRecorder::recordFusedHeading(double heading_rad) {
    const double time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    VelnoraCpp::MutexLock lock(mutex_);
    // `rows` finds headings by binary search, which relies on this list ascending in time.
    headings_.emplace_back(time_ms, static_cast<float>(heading_rad));
}

void TrackRecorder::onSuccess() { recordInitialisation("success"); }

void TrackRecorder::onFailure(VelnoraCpp::SdkErrorType error) {
    recordInitialisation("failure " + std::to_string(static_cast<int>(error)));
}

void TrackRecorder::recordInitialisation(const std::string& outcome) {
    VelnoraCpp::MutexLock lock(mutex_);
    // The first outcome stays: a failure reported after a success is not recorded. An empty string
    // means that nothing has been reported yet.
    if (initialisation_.empty()) initialisation_ = outcome;
}

std::vector<TrackRow> TrackRecorder::rows() const {
    VelnoraCpp::MutexLock lock(mutex_);
    // Headings and offset are applied to a copy, so repeated calls do not subtract the offset
    // twice.
    std::vector<TrackRow> rows(rows_.begin(), rows_.end());
    for (TrackRow& row : rows) {
        // The first heading of the row's moment or later; the one before it is the row's.
        const auto at = std::lower_bound(headings_.begin(), headings_.end(), row.time_ms,
                                         [](const auto& heading, double t) { return heading.first < t; });
        // With headings at 100 and 200 ms, a row at 200 finds the one at 200 and takes the one
        // before it, from 100.
        row.heading_rad = at == headings_.begin() ? 0.0 : std::prev(at)->second;
        // Has to follow the heading search, since the headings are in engine time.
        row.time_ms -= offset_ms_;
    }
    return rows;
}

std::string TrackRecorder::initialisation() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return initialisation_;
}

std::optional<std::vector<TruthRow>> loadTruth(const std::string& path, std::string& error) {
    const std::optional<std::vector<NumberRow>> lines =
        readNumberRows(path, 4, "time ms,x,y,floor id", error);
    if (!lines) return std::nullopt;
    std::vector<TruthRow> rows;
    for (const NumberRow& line : *lines) {
        const std::vector<double>& v = line.values;
        // Checked before the cast below: converting a double outside the range of int32_t is
        // undefined in C++.
        if (!isInt32(v[3])) {
            error = path + ":" + std::to_string(line.line) + ": expected \"time ms,x,y,floor id\"";
            return std::nullopt;
        }
        // Equal times are accepted; only a step back is refused, because `truthAt` searches by
        // time.
        if (!rows.empty() && v[0] < rows.back().time_ms) {
            error = path + ":" + std::to_string(line.line) + ": time goes backwards";
            return std::nullopt;
        }
        rows.push_back({v[0], v[1], v[2], static_cast<int32_t>(v[3])});
    }
    // `truthAt` reads the first row without a check, so an empty truth must not get past here.
    if (rows.empty()) {
        error = path + ": no truth rows";
        return std::nullopt;
    }
    return rows;
}

TruthRow truthAt(const std::vector<TruthRow>& truth, double time_ms) {
    // Finds the first row later than `time_ms`, so a row at exactly that time becomes `a`. Of
    // several rows with the same time the last one is used.
    const auto after = std::upper_bound(truth.begin(), truth.end(), time_ms,
                                        [](double t, const TruthRow& row) { return t < row.time_ms; });
    // Outside the span the row is returned as it is, with its own time rather than `time_ms`.
    if (after == truth.begin()) return truth.front();
    if (after == truth.end()) return truth.back();
    const TruthRow& a = *(after - 1);
    const TruthRow& b = *after;
    const double span = b.time_ms - a.time_ms;
    // For rows at 0 and 1000 ms with x 0 and 10, a time of 250 gives f = 0.25 and x = 2.5.
    const double f = span > 0.0 ? (time_ms - a.time_ms) / span : 0.0;
    return {time_ms, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.floorId};
}

namespace {

// Picks the value of the nearest rank without interpolating. For ten values and q = 0.9, 0.9 * 9 +
// 0.5 = 8.6 gives index 8, the ninth smallest. The median of four values is the third, not the
// mean of the middle two. Sorting works on the parameter's copy, so the caller's order stays.
double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::floor(q * (values.size() - 1) + 0.5)));
    return values[index];
}

// Inside a building only the floor ids are compared; a truth row carries no building.
bool onTheRightFloor(const TrackRow& row, const TruthRow& at) {
    // A truth outside every building (floor id -1) is matched by a dot outside every building.
    return at.floorId < 0 ? row.buildingId <= 0 : row.floorId == at.floorId;
}

// The share of the truth's samples, from the first counted callback to the last one, at which the dot
// last called back stood on the truth's floor: a share of time, whatever the rate of the callbacks (a
// dot outdoors calls back twice a step, one indoors about once). Empty when no truth sample falls in
// that span.
std::optional<double> rightFloorTimeShare(const std::vector<TrackRow>& rows, size_t first,
                                          const std::vector<TruthRow>& truth) {
    const double from = rows[first].time_ms;
    const double to = rows.back().time_ms;
    // Moves only forward, to the last callback at or before each sample, so one pass is enough as
    // long as both lists are in time order. With callbacks at 0, 100 and 1000 ms, of which only
    // the second is on the wrong floor, samples at 0, 500 and 1000 give 2 of 3.
    size_t shown = first;
    size_t samples = 0;
    size_t right = 0;
    for (const TruthRow& at : truth) {
        if (at.time_ms < from || at.time_ms > to) continue;
        while (shown + 1 < rows.size() && rows[shown + 1].time_ms <= at.time_ms) ++shown;
        ++samples;
        if (onTheRightFloor(rows[shown], at)) ++right;
    }
    if (samples == 0) return std::nullopt;
    return static_cast<double>(right) / static_cast<double>(samples);
}

}  // namespace

// Needs a truth with at least one row, and rows in time order.
Summary compareWithTruth(std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth, double mapToReal) {
    Summary summary;
    summary.positions = rows.size();
    std::vector<double> errors;
    size_t rightFloor = 0;
    // Turned on by the first row in a building and never off again, so the counted rows are an
    // unbroken tail of `rows`, later outdoor rows included.
    bool counting = false;
    int32_t lastFloor = 0, lastBuilding = 0;
    for (TrackRow& row : rows) {
        const TruthRow at = truthAt(truth, row.time_ms);
        // Filled for the rows before the first indoor fix too, though the summary leaves those
        // out.
        row.error_m = std::hypot(row.x - at.x, row.y - at.y) * mapToReal;
        if (!counting && row.buildingId > 0) {
            counting = true;
            // Starting from the first fix's own values keeps that fix from counting as a change.
            lastFloor = row.floorId;
            lastBuilding = row.buildingId;
        }
        if (!counting) continue;
        ++summary.counted;
        errors.push_back(*row.error_m);
        if (onTheRightFloor(row, at)) ++rightFloor;
        // A new building counts as a building change only, even if the floor id differs as well.
        if (row.buildingId > 0 && row.buildingId != lastBuilding)
            ++summary.buildingChanges;
        else if (row.buildingId > 0 && row.floorId != lastFloor)
            ++summary.floorChanges;
        // Outdoor rows leave the last floor and building alone: going out and back in to the same
        // floor counts as no change.
        if (row.buildingId > 0) {
            lastBuilding = row.buildingId;
            lastFloor = row.floorId;
        }
    }
    // Without any fix in a building, the figures stay 0.
    if (!errors.empty()) {
        summary.median_m = percentile(errors, 0.5);
        summary.p90_m = percentile(errors, 0.9);
        summary.mean_m =
            std::accumulate(errors.begin(), errors.end(), 0.0) / static_cast<double>(errors.size());
        // The counted rows are the tail, so this difference is the index of the first: 100 rows
        // with 80 counted start at 20.
        const std::optional<double> timeShare =
            rightFloorTimeShare(rows, rows.size() - summary.counted, truth);
        summary.rightFloorShare =
            timeShare ? *timeShare : static_cast<double>(rightFloor) / static_cast<double>(errors.size());
    }
    return summary;
}

void writeTrackCsv(std::ostream& out, const std::vector<TrackRow>& rows, bool withError) {
    // The column names must keep the order of the values in the format below.
    out << "time_ms,x,y,latitude,longitude,floor_id,building_id,accuracy_m,heading_rad,shown"
        << (withError ? ",error_m" : "") << '\n';
    char line[320];
    for (const TrackRow& r : rows) {
        int n =
            std::snprintf(line, sizeof line, "%.0f,%.3f,%.3f,%.8f,%.8f,%" PRId32 ",%" PRId32 ",%.2f,%.4f,%d",
                          r.time_ms, r.x, r.y, r.latitude, r.longitude, r.floorId, r.buildingId, r.accuracy_m,
                          r.heading_rad, r.shown ? 1 : 0);
        out.write(line, n);
        if (withError) {
            // A row without an error prints as "nan", so each line has as many columns as the
            // header.
            n = std::snprintf(line, sizeof line, ",%.3f", r.error_m.value_or(NAN));
            out.write(line, n);
        }
        out << '\n';
    }
}

// The share is kept as a fraction and becomes a percentage only here: 0.873 prints as "87.3 %".
std::string summaryText(const Summary& s) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "positions: %zu (%zu from the first fix in a building)\n"
                  "horizontal error: median %.2f m, mean %.2f m, 90th percentile %.2f m\n"
                  "right floor: %.1f %% of the time\n"
                  "floor changes: %zu, building changes: %zu\n",
                  s.positions, s.counted, s.median_m, s.mean_m, s.p90_m, 100.0 * s.rightFloorShare,
                  s.floorChanges, s.buildingChanges);
    return text;
}

}  // namespace Velnora::Tools
