#pragma once

// The blue-dot track of a replay: every position the engine hands the host, with the heading and the
// visibility current at that moment; the ground truth it is compared with; and the summary of the errors.

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/PositioningCallback.h"
#include "engine/swig-bridge/VelnoraInitializationCallback.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace Velnora::Tools {

// One blue-dot callback.
struct TrackRow {
    double time_ms = 0.0;     // recording time, milliseconds
    double x = 0.0, y = 0.0;  // map metres
    double latitude = 0.0, longitude = 0.0;
    int32_t floorId = -1;
    int32_t buildingId = -1;
    double accuracy_m = 0.0;
    // The last fused user heading reported before the callback's moment, 0 before the first. A heading
    // of the same moment comes from another engine queue, before or after the position, so it is left
    // for the next callback: the column is the same in every run.
    double heading_rad = 0.0;
    // The last visibility the engine asked for, a change within the callback's millisecond included.
    bool shown = false;
    std::optional<double> error_m;  // horizontal distance to the truth, when a truth is given
};

// Records the host side of the blue dot. Engine threads call the callbacks; `rows` may be read after the
// engine stopped. Positions keep the engine's time; `rows` gives them in recording time (engine time
// minus the offset set last).
class TrackRecorder : public VelnoraCpp::PositioningCallback,
                      public VelnoraCpp::BearingCallback,
                      public VelnoraCpp::VelnoraInitializationCallback {
  public:
    void setRecordingOffset_ms(double offset_ms);

    // What the host is handed, from whichever layer hands it (the engine's callbacks below, or the SDK's
    // handlers when the engine is driven through the host bridge): a position at the current engine time,
    // the blue dot's visibility, a fused user heading, the outcome of the start-up.
    void recordPosition(double x, double y, int32_t floorId, int32_t buildingId, double accuracy_m);
    void recordVisibility(bool visible);
    void recordFusedHeading(double heading_rad);
    void recordInitialisation(const std::string& outcome);

    void onPositionChange(std::shared_ptr<VelnoraCpp::Position> position) override;
    void onPositionAnimationEvent(std::shared_ptr<VelnoraCpp::Position>, bool) override {}
    void setPositionVisibility(bool visible) override;

    void onPhoneHeadingChange(float) override {}
    void onPhoneHeadingAccuracyChange(VelnoraCpp::Confidence) override {}
    void onUserHeadingChange(float) override {}
    void onFusedUserHeadingChange(float heading) override;

    void onSuccess() override;
    void onStatusUpdate(VelnoraCpp::SdkUpdateType) override {}
    void onFailure(VelnoraCpp::SdkErrorType error) override;

    std::vector<TrackRow> rows() const;
    // "success", "failure <code>" or empty while the engine has not reported its initialisation.
    std::string initialisation() const;

  private:
    mutable VelnoraCpp::Mutex mutex_;  // guards the members below
    // Deques: a long replay's lists grow in blocks, never copied whole into a larger array (which holds
    // the old and the new array at once).
    std::deque<TrackRow> rows_ VL_GUARDED_BY(mutex_);
    double offset_ms_ VL_GUARDED_BY(mutex_) = 0.0;
    // Each fused user heading with the engine time it came at, in that order.
    std::deque<std::pair<double, float>> headings_ VL_GUARDED_BY(mutex_);
    bool visible_ VL_GUARDED_BY(mutex_) = false;
    std::string initialisation_ VL_GUARDED_BY(mutex_);
};

// One ground-truth row: recording time (ms), map point, floor.
struct TruthRow {
    double time_ms = 0.0;
    double x = 0.0, y = 0.0;
    int32_t floorId = -1;
};

// Reads a truth file (rows "time ms,x,y,floor id"; empty lines and lines starting with "#" skipped).
// Rows must be in time order. On failure returns nothing with `error` naming the file and line.
std::optional<std::vector<TruthRow>> loadTruth(const std::string& path, std::string& error);

// The truth at `time_ms`: positions between rows interpolated, the floor of the row before; the first or
// last row outside their span. `truth` must not be empty.
TruthRow truthAt(const std::vector<TruthRow>& truth, double time_ms);

// The error figures of a track against its truth, over the rows from the first fix in a building on.
struct Summary {
    size_t positions = 0;  // every callback
    size_t counted = 0;    // from the first indoor fix on
    double median_m = 0.0, mean_m = 0.0, p90_m = 0.0;
    // The share of time (the truth's samples) at which the dot shown stood on the truth's floor; the
    // share of the counted callbacks when no truth sample falls between the first and the last of them.
    double rightFloorShare = 0.0;
    size_t floorChanges = 0;
    size_t buildingChanges = 0;
};

// Fills each row's error (scaled by `mapToReal`, ground metres per map metre) and returns the summary.
Summary compareWithTruth(std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth, double mapToReal);

// Writes the track as CSV: a header line, then one line per row; the error column only when `withError`.
void writeTrackCsv(std::ostream& out, const std::vector<TrackRow>& rows, bool withError);

// The summary as the lines the command prints.
std::string summaryText(const Summary& summary);

}  // namespace Velnora::Tools
