/*
 * Keeps recent evidence in one bounded buffer per data source, fuses the buffers into a
 * probability per location state, and lets a replaceable state object decide between locked and
 * unlocked. Each inserted event first goes into the buffers and then, estimate by estimate, to the
 * state object, whose answer may replace that object. Fusing is cached on two levels, per source
 * and for the combined map, and each change to a buffer has to reach both. Until reset or
 * changeBufferState has created a state object, evidence is buffered but no state is updated.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateLocked.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateUnlocked.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

const char* yesNo(bool flag) { return flag ? "Yes" : "No"; }

// Sorts the estimates by descending probability, equal ones keeping their order. An event names a few
// candidates, which an insertion sort orders without the scratch buffer of std::stable_sort.
void sortByDescendingProb(std::vector<LocationStateEstimate>& estimates) {
    constexpr size_t kInsertionSortLimit = 16;
    const auto higher = [](const LocationStateEstimate& a, const LocationStateEstimate& b) {
        return a.prob > b.prob;
    };
    if (estimates.size() > kInsertionSortLimit) {
        std::stable_sort(estimates.begin(), estimates.end(), higher);
        return;
    }
    for (size_t i = 1; i < estimates.size(); ++i) {
        // The strict comparison stops at an equal neighbour, so this gives the same order as the
        // stable sort above: 0.2, 0.5a, 0.5b becomes 0.5a, 0.5b, 0.2.
        for (size_t j = i; j > 0 && higher(estimates[j], estimates[j - 1]); --j)
            std::swap(estimates[j], estimates[j - 1]);
    }
}

}  // namespace

// Creates no state object, so reset has to run before evidence can move the location state. The
// weights may be null, and are looked up again at each fusion instead of being copied here.
DetectorBufferManager::DetectorBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio,
                                             std::optional<int32_t> bufferSize, LocStateIdNameFcn idNameFcn,
                                             bool detailedDebug)
    : locStateChangeRatio_(locStateChangeRatio),
      defaultBufferSize_(bufferSize.value_or(kDefaultBufferSize)),
      dataSourceWeights_(weights),
      idNameFcn_(std::move(idNameFcn)),
      detailedDebug_(detailedDebug) {}

DetectorBufferManager::~DetectorBufferManager() = default;

// Reorders the caller's event in place, and returns the most likely id as it stands after the
// event, which is the previous one if nothing moved it.
int32_t DetectorBufferManager::insert(LocationStateUpdateEvent& event) {
    const DataSources source = event.dataSource;
    const double time_ms = event.timestamp;
    if (!std::isfinite(time_ms)) {
        // An item without a usable time would never age out of its buffer.
        debugLog.e("%s PROBLEM!! evidence from %s refused: its time (%f) is not finite", getLogTag().c_str(),
                   DetectorUtils::debugDataSources(source).c_str(), time_ms);
        return mostLikelyLocStateId_;
    }
    std::vector<LocationStateEstimate>& estimates = event.estimates;
    sortByDescendingProb(estimates);
    // All estimates are buffered before the first state update, so a fusion made during an update
    // sees the whole event and not just its first candidates.
    for (const LocationStateEstimate& estimate : estimates) {
        updateBufferContents(source, estimate.id, time_ms, estimate.prob);
    }
    // An update can swap the state object, in which case the remaining estimates of the same event
    // go to the new one.
    for (const LocationStateEstimate& estimate : estimates) {
        updateBufferState(source, estimate.id, estimate.prob, time_ms);
    }
    return mostLikelyLocStateId_;
}

DetectorBufferManager::BufferState DetectorBufferManager::getBufferState() const {
    return bufferState_ == nullptr ? DetectorBufferState::UNLOCKED : bufferState_->getBufferState();
}

// Recomputes from the buffers on each call and leaves the caches alone, which lets it be const;
// fusedProbMap is the cached route.
LocStateProbMap DetectorBufferManager::getProbMap() const {
    return DetectorUtils::calcProbMap(dataSourceBuffers_, currentWeights(), detailedDebug_, getLogTag(),
                                      idNameFcn_);
}

void DetectorBufferManager::reset() {
    bufferState_.reset();
    std::unique_ptr<DetectorBufferStateUnlocked> unlocked = newBufferStateUnlocked();
    // Both values are read before the move below, which leaves this pointer null; they serve only
    // the log line.
    const bool allowLocking = unlocked != nullptr && unlocked->isAllowLocking();
    const double lockProb = unlocked != nullptr ? unlocked->getLockProb().get() : 1.0;
    bufferState_ = std::move(unlocked);
    dataSourceBuffers_.clear();
    sharesCache_.clear();
    // Needed besides clearing the buffers: with no buffers left, the loop in fusedProbMap finds no
    // change and would return the map from before the reset.
    fusedProbMapValid_ = false;
    updateLocState(-1, Prob(0.0), TimeHelper::unixTime_ms());
    debugLog.v("%s locStateChangeRatio: %.2f, allowLocking: %s, LockProb: %.2f, detailed_debug: %s",
               getLogTag().c_str(), static_cast<double>(locStateChangeRatio_), yesNo(allowLocking), lockProb,
               yesNo(detailedDebug_));
}

// Destroys the current state object, so a state method calling this would carry on in a deleted
// object. updateBufferState therefore calls it only after update has returned.
void DetectorBufferManager::changeBufferState(BufferState state) {
    debugLog.v("%s changeBufferState => %s", getLogTag().c_str(),
               DetectorBufferState::getBufferStateName(state).c_str());
    bufferState_.reset();
    if (state == DetectorBufferState::LOCKED) {
        bufferState_ = newBufferStateLocked();
    } else {
        bufferState_ = newBufferStateUnlocked();
    }
    // Falls back to unlocked when the factory for the requested state returns null, as a missing
    // object would make updateBufferState drop evidence.
    if (bufferState_ == nullptr) bufferState_ = newBufferStateUnlocked();
}

void DetectorBufferManager::updateLocState(int32_t id, Prob prob, double time_ms) {
    mostLikelyLocStateId_ = id;
    mostLikelyLocStateProb_ = prob;
    locStateChangeTime_ = time_ms;
}

void DetectorBufferManager::debugLogBufferStatus() const {
    const LocStateProbMap probMap = getProbMap();
    std::vector<std::pair<int32_t, Prob>> entries(probMap.begin(), probMap.end());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Equal probabilities are ordered by smaller id, so the log does not depend on the map's
        // iteration order.
        return a.second > b.second || (!(a.second < b.second) && a.first < b.first);
    });
    std::ostringstream text;
    text << std::setprecision(3) << getLogTag() << " Fused State: ("
         << DetectorUtils::debugIdName(idNameFcn_, mostLikelyLocStateId_) << ", "
         << DetectorBufferState::getBufferStateName(getBufferState()) << "): \n"
         << "Sources: ";
    for (const auto& entry : dataSourceBuffers_) text << DetectorUtils::debugDataSources(entry.first) << ", ";
    text << "\nLocStates: ";
    if (probMap.empty()) text << "\n    perLocStateProbMap is empty";
    for (const auto& [id, prob] : entries) {
        if (prob.get() < 0.02) continue;
        text << "\n"
             << "[" << DetectorUtils::debugIdName(idNameFcn_, id) << ", " << prob.get() << "], ";
    }
    debugLog.d("%s", text.str().c_str());
}

// Leaves the cache flags untouched; fusedProbMap notices removed items by the changed buffer size.
double DetectorBufferManager::filterBuffers(float window_ms, double time_ms) {
    return DetectorUtils::filterOutOldValuesByTime(dataSourceBuffers_, window_ms, time_ms);
}

// The returned reference points to a member that a later call may overwrite, so copy the map to
// keep it. Shares are recalculated just for sources whose buffer changed.
const LocStateProbMap& DetectorBufferManager::fusedProbMap(bool detailedDebug, const std::string& logTag,
                                                           const LocStateIdNameFcn& idName) {
    bool changed = !fusedProbMapValid_;
    shareRefs_.clear();
    for (const auto& [source, buffer] : dataSourceBuffers_) {
        CachedShares& cached = sharesCache_[source];
        // An add marks the entry stale; trimming by age shows as a smaller buffer.
        if (!cached.valid || cached.size != buffer.size()) {
            // A buffer emptied by age still counts as a change, so the map is rebuilt without that
            // source.
            if (buffer.empty()) {
                cached.shares.clear();
            } else {
                DetectorUtils::calcSourceShares(buffer, cached.shares);
            }
            cached.size = buffer.size();
            cached.valid = true;
            changed = true;
        }
        if (!buffer.empty()) shareRefs_.push_back({source, &cached.shares});
    }
    // Detailed debugging forces a rebuild, because a cached map would bypass the call that
    // receives the debug flag.
    if (changed || detailedDebug) {
        fusedProbMap_ =
            DetectorUtils::combineSourceShares(shareRefs_, currentWeights(), detailedDebug, logTag, idName);
        fusedProbMapValid_ = true;
    }
    return fusedProbMap_;
}

void DetectorBufferManager::updateBufferState(DataSources source, int32_t id, Prob prob, double time_ms) {
    if (bufferState_ == nullptr) {
        debugLog.i("%s bufferState is null, for input: %s", getLogTag().c_str(),
                   DetectorUtils::debugDataSources(source).c_str());
        return;
    }
    const BufferState next = bufferState_->update(source, id, prob, time_ms);
    if (next != bufferState_->getBufferState()) changeBufferState(next);
}

const DetectorBufferManager::BufferSizes& DetectorBufferManager::getCustomDetectorBufferSize() const {
    // A capacity of 1 makes a new user input displace the previous one; sources not listed here
    // get the default size.
    static const BufferSizes kSizes = {{USER_INPUT, 1}};
    return kSizes;
}

// The buffer is created at a source's first evidence, and its capacity is settled then.
void DetectorBufferManager::updateBufferContents(DataSources source, int32_t id, double time_ms, Prob prob) {
    auto buffer = dataSourceBuffers_.find(source);
    if (buffer == dataSourceBuffers_.end()) {
        const BufferSizes& sizes = getCustomDetectorBufferSize();
        const auto custom = sizes.find(source);
        const int32_t capacity = custom != sizes.end() ? custom->second : defaultBufferSize_;
        buffer = dataSourceBuffers_.emplace(source, CircularBuffer<IntTimeWeight>(capacity)).first;
    }
    buffer->second.add(IntTimeWeight(id, time_ms, static_cast<float>(prob.get())));
    // The size check alone would miss this add once the buffer is full: with capacity 1, the size
    // is 1 before and after.
    sharesCache_[source].valid = false;
    fusedProbMapValid_ = false;
}

const DataSourceWeightMap& DetectorBufferManager::currentWeights() const {
    // Static, so that the returned reference stays valid when there are no weights.
    static const DataSourceWeightMap kNoWeights;
    return dataSourceWeights_ != nullptr ? dataSourceWeights_->getDataSourceWeights() : kNoWeights;
}

}  // namespace VelnoraCpp
