#include "engine/data-processing/dead-reckoning/TurnDetector.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/data-processing/dead-reckoning/OnTurnDetectedListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design: `steps_` and `motion_type_` belong to the tasks on `executor_`; the listener pointer is an
// atomic because it is set from the owner's thread. Bounding the step list: only the newest smoothed
// value changes when a step arrives, so while the search finds no turn event, every run before the one
// holding the last settled value (the open run) is closed below 30° and can never yield one. The steps
// before the open run are dropped, but for the one just before it, which smooths the run's first value;
// only when that leaves the search's result unchanged. A hard limit caps the list in any case.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kStepTaskTag[] = "2311";
constexpr char kPlacementChangeTaskTag[] = "766";

constexpr float kRadToDeg = 57.295776F;
constexpr float kDegToRad = 0.017453292F;
constexpr float kMinTurnDeg = 30.0F;
constexpr float kMaxSingleTurnDeg = 180.0F;
constexpr float kSplitDeg = 90.0F;
// No turn takes this many steps; a list that reaches it keeps its newest half.
constexpr size_t kMaxSteps = 200;

using Steps = std::vector<std::shared_ptr<const Step>>;

struct Run {
    std::vector<int32_t> indices;
    float sum = 0.0F;
    int32_t sign = 0;
};

// The smoothed heading changes: the first window / 2 copied, then the window means, then the means of the
// last k values for k = window / 2 down to 1.
std::vector<float> smooth(const std::vector<float>& d, int32_t window) {
    std::vector<float> m;
    m.reserve(d.size());
    const auto n = static_cast<int32_t>(d.size());
    const int32_t half = window / 2;
    for (int32_t i = 0; i < half; ++i) m.push_back(d[i]);
    for (int32_t i = 0; i + window <= n; ++i) {
        float total = 0.0F;
        for (int32_t j = i; j < i + window; ++j) total += d[j];
        m.push_back(total / static_cast<float>(window));
    }
    for (int32_t k = half; k >= 1; --k) {
        float total = 0.0F;
        for (int32_t j = n - k; j < n; ++j) total += d[j];
        m.push_back(total / static_cast<float>(k));
    }
    return m;
}

// One event over run entries `start` to `end` with rotation `r` (degrees), appended to `events`.
void addEvent(const Run& run, size_t start, size_t end, float r, const std::vector<float>& m,
              std::vector<TurnDetector::TurnEvent>& events) {
    if (run.indices.size() < 2 || start == end) return;
    std::vector<float> c;
    float total = 0.0F;
    for (size_t i = start; i <= end; ++i) {
        total += m[run.indices[i]];
        c.push_back(total);
    }
    const float half = r / 2.0F;
    std::optional<size_t> last;
    for (size_t i = 0; i < c.size(); ++i) {
        if (r >= 0.0F ? c[i] <= half : c[i] >= half) last = i;
    }
    size_t k = 0;
    if (last) {
        k = *last;
        if (k + 1 < c.size() && !(std::abs(c[k + 1] - half) > std::abs(c[k] - half))) ++k;
    }
    TurnDetector::TurnEvent event;
    event.stepIndices.assign(run.indices.begin() + static_cast<std::ptrdiff_t>(start),
                             run.indices.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    event.segmentStepCounts[0] = static_cast<int32_t>(k + 1);
    event.segmentStepCounts[1] = static_cast<int32_t>(end - start - k);
    event.points[1] = {std::sin(c[k] * kDegToRad), std::cos(c[k] * kDegToRad)};
    event.points[2] = {std::sin(r * kDegToRad), std::cos(r * kDegToRad)};
    event.rotation = r;
    events.push_back(std::move(event));
}

// Closes a run: one event up to 180°, else one event per 90° (at most round(|s| / 90) of them, except for
// the last run, which sums the unsmoothed values).
void closeRun(const Run& run, bool lastRun, const std::vector<float>& d, const std::vector<float>& m,
              std::vector<TurnDetector::TurnEvent>& events) {
    if (run.indices.empty() || !(std::abs(run.sum) >= kMinTurnDeg)) return;
    if (std::abs(run.sum) <= kMaxSingleTurnDeg) {
        addEvent(run, 0, run.indices.size() - 1, run.sum, m, events);
        return;
    }
    const auto limit = static_cast<size_t>(std::lround(std::abs(run.sum) / kSplitDeg));
    size_t emitted = 0;
    float partial = 0.0F;
    size_t cut = 0;
    for (size_t j = 0; j < run.indices.size(); ++j) {
        if (!lastRun && emitted >= limit) break;
        partial += lastRun ? d[run.indices[j]] : m[run.indices[j]];
        if (std::abs(partial) >= kSplitDeg || j + 1 == run.indices.size()) {
            const size_t before = events.size();
            addEvent(run, cut, j, partial, m, events);
            emitted += events.size() - before;
            partial = 0.0F;
            cut = j + 1;
        }
    }
}

struct Search {
    std::vector<TurnDetector::TurnEvent> events;
    // The first entry and the sign of the run that holds the last settled smoothed value (the one before
    // the newest, which the next step still changes); 0 for fewer steps than the window.
    size_t openRunStart = 0;
    int32_t openRunSign = 0;
};

Search search(const Steps& steps, int32_t window) {
    Search result;
    if (window < 1 || steps.size() < static_cast<size_t>(window)) return result;
    std::vector<float> d;
    d.reserve(steps.size());
    for (const auto& step : steps) {
        const float value = step != nullptr ? step->deltaGyro * kRadToDeg : 0.0F;
        d.push_back(std::isfinite(value) ? value : 0.0F);
    }
    const std::vector<float> m = smooth(d, window);
    Run run;
    for (size_t i = 0; i < m.size(); ++i) {
        const int32_t s = TurnDetector::sign(m[i]);
        if (!run.indices.empty() && s != run.sign) {
            closeRun(run, false, d, m, result.events);
            run = Run();
        }
        if (run.indices.empty()) {
            run.sign = s;
            if (i + 1 < m.size()) {
                result.openRunStart = i;
                result.openRunSign = s;
            }
        }
        run.indices.push_back(static_cast<int32_t>(i));
        run.sum += m[i];
    }
    closeRun(run, true, d, m, result.events);
    return result;
}

}  // namespace

TurnDetector::TurnDetector(Observable<RealTimeStepListener>* stepChannel,
                           Observable<IPlacementChangeListener>* placementChannel)
    : stepChannel_(stepChannel), placementChannel_(placementChannel), executor_(kLogTag) {
    if (stepChannel_ != nullptr) stepChannel_->registerObserver(this);
    if (placementChannel_ != nullptr) placementChannel_->registerObserver(this);
}

TurnDetector::~TurnDetector() {
    debugLog.v("%s destructor", kLogTag);
    is_being_destroyed_ = true;
    if (stepChannel_ != nullptr) stepChannel_->unRegisterObserver(this);
    if (placementChannel_ != nullptr) placementChannel_->unRegisterObserver(this);
    executor_.stopAndEmptyQueue(false);
}

void TurnDetector::setOnTurnDetectedListener(OnTurnDetectedListener* listener) { turn_listener_ = listener; }

int32_t TurnDetector::sign(double value) {
    if (value > 0.0) return 1;
    if (value < 0.0) return -1;
    return 0;
}

std::string TurnDetector::debugMotionType(MotionType motionType) {
    switch (motionType) {
        case STRAIGHT_MOTION:
            return "STRAIGHT_MOTION";
        case TURN_MOTION:
            return "TURN_MOTION";
        default:
            return "UNKNOWN_MOTION";
    }
}

std::vector<TurnDetector::TurnEvent> TurnDetector::turnDetection(const Steps& steps, int32_t window) {
    return search(steps, window).events;
}

size_t TurnDetector::getNumBufferedSteps() {
    return executor_.enqueueAndWait("count", [this] { return steps_.size(); }).value_or(0);
}

void TurnDetector::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (step == nullptr) return;
    executor_.enqueueWork(
        kStepTaskTag,
        [this, step = std::move(step)] {
            steps_.push_back(step);
            isTurningOrHasTurned();
        },
        SerialExecutionQueue::CRITICAL);
}

void TurnDetector::onPlacementChange(std::shared_ptr<const PlacementChange>) {
    executor_.enqueueWork(
        kPlacementChangeTaskTag,
        [this] {
            debugLog.d("%s onPlacementChange", kLogTag);
            notifyMotionTypeChange(UNKNOWN_MOTION);
        },
        SerialExecutionQueue::CRITICAL);
}

void TurnDetector::isTurningOrHasTurned() {
    const Search found = search(steps_, 3);
    if (found.events.empty()) {
        notifyMotionTypeChange(STRAIGHT_MOTION);
        dropStepsOutsideTurns(found.openRunStart, found.openRunSign);
        return;
    }
    auto turn = std::make_shared<Turn>();
    turn->startTime_ms = steps_[found.events.front().stepIndices.front()]->unixTime_ms;
    const int32_t lastIndex = found.events.back().stepIndices.back();
    turn->endTime_ms = steps_[lastIndex]->unixTime_ms;
    turn->halfDuration_ms = (turn->endTime_ms - turn->startTime_ms) / 2.0;
    float totalDeg = 0.0F;
    const Mercator p0(0.0, 0.0);
    for (const TurnEvent& event : found.events) {
        const int32_t first = event.stepIndices.front();
        const int32_t n1 = event.segmentStepCounts[0];
        const int32_t n2 = event.segmentStepCounts[1];
        float distance1 = 0.0F;
        for (int32_t i = first; i < first + n1; ++i) distance1 += steps_[i]->stepLength;
        float distance2 = 0.0F;
        for (int32_t i = first + n1; i <= event.stepIndices.back(); ++i) distance2 += steps_[i]->stepLength;
        const Mercator p1(event.points[1].x, event.points[1].y);
        const Mercator p2(event.points[2].x, event.points[2].y);
        turn->segments.emplace_back(n1, distance1, MathCalc::heading(p0, p1));
        turn->segments.emplace_back(n2, distance2, MathCalc::heading(p1, p2));
        totalDeg += event.rotation;
    }
    turn->rotation = totalDeg * kDegToRad;
    if (turn->endTime_ms < steps_.back()->unixTime_ms) {
        notifyTurnDetected(turn);
        steps_.erase(steps_.begin(), steps_.begin() + lastIndex + 1);
        notifyMotionTypeChange(STRAIGHT_MOTION);
        return;
    }
    debugLog.d("%s Turn In Progress -> Rot: %.1f, NumStep: %d, Duration (s): %.1f", kLogTag,
               static_cast<double>(turn->rotation * kRadToDeg), turn->getNumSteps(),
               (turn->endTime_ms - turn->startTime_ms) / 1000.0);
    notifyMotionTypeChange(TURN_MOTION);
}

void TurnDetector::dropStepsOutsideTurns(size_t openRunStart, int32_t openRunSign) {
    if (steps_.size() >= kMaxSteps) {
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(kMaxSteps / 2));
        return;
    }
    if (openRunStart < 2) return;
    // The step just before the open run stays: the run's first smoothed value is its mean with it. Once
    // first, its value is copied unsmoothed, so it must not have the run's sign (it would join the run).
    const size_t keep = openRunStart - 1;
    const int32_t context = sign(steps_[keep]->deltaGyro);
    if (context != 0 && context == openRunSign) return;
    Steps trimmed(steps_.begin() + static_cast<std::ptrdiff_t>(keep), steps_.end());
    if (!search(trimmed, 3).events.empty()) return;
    steps_ = std::move(trimmed);
}

void TurnDetector::notifyMotionTypeChange(MotionType motionType) {
    if (motionType == motion_type_) return;
    motion_type_ = motionType;
    debugLog.d("%s notify_motion_typeChange: %s", kLogTag, debugMotionType(motionType).c_str());
    OnTurnDetectedListener* listener = turn_listener_.load();
    if (listener != nullptr) listener->onMotionTypeStateChange(motionType);
}

void TurnDetector::notifyTurnDetected(const std::shared_ptr<const Turn>& turn) {
    debugLog.v("%s onTurnDetected -> Rot: %.1f, NumStep: %d, Duration (s): %.1f", kLogTag,
               static_cast<double>(turn->rotation * kRadToDeg), turn->getNumSteps(),
               static_cast<double>(turn->getDuration_ms()) / 1000.0);
    OnTurnDetectedListener* listener = turn_listener_.load();
    if (listener != nullptr) listener->onTurnDetected(turn);
}

}  // namespace VelnoraCpp
