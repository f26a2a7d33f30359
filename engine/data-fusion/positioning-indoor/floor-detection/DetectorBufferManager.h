#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/IDataSourceWeights.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateUpdateEvent.h"
#include "engine/utils/helpers/EnumCompare.h"
#include "engine/utils/helpers/EnumHash.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/ILogTag.h"

namespace VelnoraCpp {

class DetectorBufferStateLocked;
class DetectorBufferStateUnlocked;

// The evidence of one detector and its decision: per source a bounded buffer of (id, time, probability)
// items, fused with a weight per source into one probability per id, and a two-state machine (unlocked,
// locked) that holds the decided id, replaces it only when a rival is clearly more probable, and locks it
// once it has been stable. The floor and the building detectors each own one of the two kinds.
//
// Invariants: after the kind's construction there is always a state object; the decided id is -1 (none)
// or an id that some source reported; no fused probability is NaN (a source's weight counts only when
// finite and above 0, an item only with a finite probability above 0, and evidence with a time that is
// not finite is refused).
//
// Threads: no lock. A manager and its states are used only on the owning fusion's serial queue, and the
// weights provider is read there too.
class DetectorBufferManager : public ILogTag {
  public:
    static constexpr char kLogTag[] = "DetectorBufferManager:";
    // The capacity of a source buffer unless the kind gives another one.
    static constexpr int32_t kDefaultBufferSize = 40;

    using BufferState = DetectorBufferState::BufferState;
    using BufferSizes = std::unordered_map<DataSources, int32_t, EnumHash, EnumCompare>;

    DetectorBufferManager(const DetectorBufferManager&) = delete;
    DetectorBufferManager& operator=(const DetectorBufferManager&) = delete;
    ~DetectorBufferManager() override;

    std::string getLogTag() const override { return kLogTag; }

    // Adds every estimate of `event` to its source's buffer, then runs the state machine once per
    // estimate, most probable first; returns the decided id afterwards. Sorts `event.estimates` by
    // descending probability in place. Evidence whose time is not finite is refused (logged, nothing
    // changes).
    int32_t insert(LocationStateUpdateEvent& event);

    // The decided id; -1 for none.
    int32_t getMostLikelyLocStateId() const { return mostLikelyLocStateId_; }
    // The decided id's probability at its last confirmation.
    Prob getMostLikelyLocStateProb() const { return mostLikelyLocStateProb_; }
    // When the decided id was last set (Unix milliseconds); a confirmation of the same id leaves it.
    double getLocStateChangeTime() const { return locStateChangeTime_; }
    // How many times more probable a rival must be to replace the decided id while unlocked.
    float getLocStateChangeRatio() const { return locStateChangeRatio_; }
    // The current state; UNLOCKED when there is no state object.
    BufferState getBufferState() const;

    // The fused probability per id over the buffers as they stand (no trimming by age).
    LocStateProbMap getProbMap() const;

    // Back to the start: an unlocked state, no buffers, no decided id (probability 0, change time now).
    void reset();
    // Replaces the state object with a new one of `state` (a new object even for the same state).
    void changeBufferState(BufferState state);
    // Sets the decided id, its probability and its change time (Unix milliseconds).
    void updateLocState(int32_t id, Prob prob, double time_ms);
    // Sets the decided id's probability; the id and its change time stay.
    void setMostLikelyLocStateProb(Prob prob) { mostLikelyLocStateProb_ = prob; }

    // Writes the decided id, the state, the sources with a buffer and the ids of fused probability 0.02
    // or more at debug level.
    void debugLogBufferStatus() const;

    // The buffers as they stand, oldest item first.
    const DataSourceBuffers& getDataSourceBuffers() const { return dataSourceBuffers_; }

    // For the states' updates: trims every buffer to `window_ms` at `time_ms` and returns the oldest
    // remaining item time (0 when every buffer is empty).
    double filterBuffers(float window_ms, double time_ms);
    // For the states' updates: the fused map of the buffers as they stand, with the provider's weights
    // (the same map as calcProbMap gives). Only what changed since the last call is recomputed (the
    // estimates of one event share one map); the map lives until the buffers next change. With
    // `detailedDebug` it is combined and traced anew.
    const LocStateProbMap& fusedProbMap(bool detailedDebug, const std::string& logTag,
                                        const LocStateIdNameFcn& idName);

  protected:
    // A manager fusing with `weights` (not owned, may be null: every source then weighs 0), replacing the
    // decided id when a rival is `locStateChangeRatio` times as probable, with source buffers of
    // `bufferSize` items (kDefaultBufferSize when absent), naming ids in logs with `idNameFcn`, and
    // tracing its own probability maps when `detailedDebug`. The state stays empty until `reset`, which
    // the kinds call at the end of their construction.
    DetectorBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio,
                          std::optional<int32_t> bufferSize, LocStateIdNameFcn idNameFcn, bool detailedDebug);

    virtual std::unique_ptr<DetectorBufferStateUnlocked> newBufferStateUnlocked() = 0;
    virtual std::unique_ptr<DetectorBufferStateLocked> newBufferStateLocked() = 0;
    // Runs the current state's update and changes to the state it returns, when that differs.
    virtual void updateBufferState(DataSources source, int32_t id, Prob prob, double time_ms);
    // The capacities of the sources whose buffers differ from the default: USER_INPUT holds one item.
    virtual const BufferSizes& getCustomDetectorBufferSize() const;

  private:
    // Appends an item to the source's buffer, creating the buffer on the source's first item.
    void updateBufferContents(DataSources source, int32_t id, double time_ms, Prob prob);
    // The provider's weights, or an empty map without a provider.
    const DataSourceWeightMap& currentWeights() const;

    float locStateChangeRatio_;
    int32_t defaultBufferSize_;
    const IDataSourceWeights* dataSourceWeights_;
    std::unique_ptr<DetectorBufferState> bufferState_;
    int32_t mostLikelyLocStateId_ = -1;
    Prob mostLikelyLocStateProb_;
    double locStateChangeTime_ = 0.0;
    LocStateIdNameFcn idNameFcn_;
    bool detailedDebug_;
    DataSourceBuffers dataSourceBuffers_;
    // The state updates' fusion, kept while the buffers stay unchanged: per source its shares and the
    // buffer size they were computed at (an add marks them stale, trimming shows as a smaller size), and
    // the fused map, stale after any change to a buffer. One event changes one source's buffer, so an
    // update recomputes one source's shares and combines the others' kept ones, in the same order and
    // with the same arithmetic as calcProbMap.
    struct CachedShares {
        DetectorUtils::IdShares shares;
        uint64_t size = 0;
        bool valid = false;
    };
    std::map<DataSources, CachedShares> sharesCache_;
    std::vector<DetectorUtils::SourceSharesRef> shareRefs_;
    LocStateProbMap fusedProbMap_;
    bool fusedProbMapValid_ = false;
};

}  // namespace VelnoraCpp
