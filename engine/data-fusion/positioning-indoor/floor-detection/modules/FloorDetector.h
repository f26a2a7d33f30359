#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/IDataSourceWeights.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

class IAssistedPositioningRequests;
class IDataProcessingListeners;
class IDataSourceListeners;
class IPointAccuracy;
class OnAlgorithmInitializationListener;
class OnAlgorithmZoneChecker;
class RssData;
class TransitionSequence;

// Floor id to probability: the result of every floor density.
using FloorProbMap = std::unordered_map<int32_t, Prob>;

// The floor detector of one building: what every floor detector needs whatever way it fuses evidence.
// It holds the property and building it works for and the listeners and bundles it talks to (all
// borrowed, any may be null), the fixed weight of each evidence source in the floor fusion, the fixed
// ranking of sources for (re)initialising the particle filter, the naming used by every floor log line,
// and the floor densities of smoothed radio scans. FloorDetectorFusion is the concrete detector; the
// positioning controller owns it through this base and calls the two inputs declared here.
//
// Threads: the static tables are built once on first use and immutable afterwards; the static operations
// may be called from any thread. The densities read only map data and the two ids.
class FloorDetector : public IDataSourceWeights {
  public:
    // The log-probability given to a candidate floor that an access point does not list, and the lower
    // clip of every per-access-point floor log-probability (about ln 0.001); the upper clip.
    static constexpr float MIN_AP_FLOOR_LOG_PROB = -6.91f;
    static constexpr float MAX_AP_FLOOR_LOG_PROB = 0.0f;

    FloorDetector(int32_t pId, int32_t bId, OnAlgorithmInitializationListener* initListener,
                  OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSourceListeners,
                  IDataProcessingListeners* dataProcessingListeners,
                  IAssistedPositioningRequests* assistedRequests);
    ~FloorDetector() override = default;

    FloorDetector(const FloorDetector&) = delete;
    FloorDetector& operator=(const FloorDetector&) = delete;

    // The source weights of the floor fusion (`getWeights`).
    const DataSourceWeightMap& getDataSourceWeights() const override;

    // The user has said which floor they are on; `reliable` says whether `position` may be trusted for
    // initialisation. Returns at once.
    virtual void processUserInput(int32_t floorId, bool reliable,
                                  std::shared_ptr<const IPointAccuracy> position) = 0;
    // The user has passed a building entrance onto `floorId` (0 or less: out of the building). Returns at
    // once.
    virtual void processBuildingEntrance(int32_t floorId, std::shared_ptr<const IPointAccuracy> position) = 0;

    // The weight of each source's normalised floor probabilities in the fused floor probability.
    static const DataSourceWeightMap& getWeights();
    // How strongly each source may take the filter's initialisation over from the source of the last one.
    static const DataSourceWeightMap& getInitializationPriority();
    // Whether `candidate` outranks `current` in the initialisation priorities (or ties, with
    // `allowEqual`); a source without an entry ranks -1.
    static bool checkInitPriority(DataSources current, DataSources candidate, bool allowEqual);
    // The floor-change type of a map transition type: 20 stairs, 30 escalator, 40 elevator, 100 ramp,
    // anything else STABILIZED.
    static FloorChangeType getFloorChangeType(int32_t transitionType);

    // The floor's short name from its building's description in the property description, else the
    // floor id in decimal ("-1" for no floor). For log texts; any thread. Installed as the core's
    // FloorLogNames function when this detector is part of the program.
    static std::string getFloorShortName(int32_t floorId);
    static std::string debugFloorChangeType(FloorChangeType type);
    static std::string debugFloorChangeDirection(int32_t direction);
    // Writes at verbose level the transitions of each sequence from `fromFloorId` to `toFloorId`.
    static void debugTransitionSequence(int32_t fromFloorId, int32_t toFloorId,
                                        const std::vector<std::shared_ptr<TransitionSequence>>& sequences);

    // ---- Floor densities from smoothed radio scans (FloorDetectorDensities.cpp).
    // The floor probabilities of one smoothed scan by maximum likelihood over the building's access-point
    // floor probabilities; readings with a mean below `minRssTh` are ignored; `ignoreAggregatePenalty`
    // skips the aggregate floor priors. Empty when the building's data or no usable reading is there.
    FloorProbMap calcDensityFromRssDataByMaximumLikelihood(const std::vector<std::shared_ptr<RssData>>& rss,
                                                           float minRssTh, bool ignoreAggregatePenalty) const;
    // An alternative density from the strongest access points.
    FloorProbMap calcDensityRssData(const std::vector<std::shared_ptr<RssData>>& rss, int32_t minTopAps,
                                    float minRssTh) const;
    // The verbose trace of the maximum-likelihood density.
    void processDebugLogBssidFloorHits(
        bool isWifi, bool ignoreAggregatePenalty, const FloorProbMap& aggregateFloorProbs,
        const std::vector<std::pair<std::shared_ptr<RssData>, std::unordered_map<int32_t, float>>>& hits,
        const FloorProbMap& result) const;

    int32_t getPropertyId() const { return pId; }
    int32_t getBuildingId() const { return bId; }

  protected:
    const int32_t pId;
    const int32_t bId;
    OnAlgorithmInitializationListener* const initListener_;
    OnAlgorithmZoneChecker* const zoneChecker_;
    IDataSourceListeners* const dataSourceListeners_;
    IDataProcessingListeners* const dataProcessingListeners_;
    IAssistedPositioningRequests* const assistedRequests_;
    // Switches on the detailed text of the radio floor densities.
    bool detailedDebug = false;
};

}  // namespace VelnoraCpp
