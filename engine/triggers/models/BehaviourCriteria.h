#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/analytics/models/MobileSearchEventListener.h"
#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class ITriggerCriteriaChange;
class TriggerManager;

// The behaviour criterion of a campaign or alert trigger: a list of search keywords of which the user
// must have searched for at least one during the criterion's life. Read from the trigger's "behaviour"
// object: "keywordList" (strings, stored in lower case), "userVisitsMin" and "userVisitsMax" (integers,
// shown in the plot and the debug text only). A search matches when its selected string, or else its
// search string, lower-cased, equals a keyword exactly. Found keywords are never forgotten.
//
// Threads: search events arrive on the trigger manager's queue and the owner is told synchronously
// there; the criterion holds no lock. `isTriggered` may be read from any thread (a trigger combines it
// with a location criterion that reports from its delay timer): it reads an atomic count.
class BehaviourCriteria : public JSONBase, public MobileSearchEventListener {
  public:
    static constexpr char kLogTag[] = "BehaviourCriteria:";

    // `manager` (may be null) is where the criterion registers for searches; `owner` the trigger told of
    // every evaluation that a match causes. Neither is owned.
    BehaviourCriteria(TriggerManager* manager, ITriggerCriteriaChange* owner);
    // Unregisters from the manager unless the manager is being destroyed.
    ~BehaviourCriteria() override;

    BehaviourCriteria(const BehaviourCriteria&) = delete;
    BehaviourCriteria& operator=(const BehaviourCriteria&) = delete;

    // Reads the "behaviour" object; true (and registered with the manager) when it names at least one
    // keyword and a manager is set.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Never written back: false.
    bool serializeToWriter(Writer* writer) const override;

    // True when enough keywords were found, or when no keyword is set.
    bool isTriggered() const;
    // Returns `isTriggered()`; announces nothing.
    bool reCheckTriggerState() const { return isTriggered(); }
    bool isKeywordsSet() const { return requiredMatches_ >= 1 && !keywords_.empty(); }
    bool isNumVisitsSet() const { return minVisits_ >= 0 && maxVisits_ >= 0; }

    void onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) override;
    bool isBeingDestroyed() const override { return beingDestroyed_; }

    // The plot record; null when neither keywords nor visit bounds are set.
    std::shared_ptr<PlotTrigger::PlotBehaviourCriteria> getPlotCriteria() const;
    // Appends the criterion's lines, each after `prefix`; nothing when nothing is set.
    void debugCriteria(std::ostringstream& out, const std::string& prefix) const;

    int32_t getMinVisits() const { return minVisits_; }
    int32_t getMaxVisits() const { return maxVisits_; }

  private:
    bool matches(std::string text);

    TriggerManager* const manager_;
    ITriggerCriteriaChange* const owner_;
    const int32_t requiredMatches_ = 1;
    HashSet<std::string> keywords_;
    HashSet<std::string> foundKeywords_;
    // The size of `foundKeywords_`, for readers on other threads.
    std::atomic<uint64_t> foundCount_{0};
    int32_t minVisits_ = -1;
    int32_t maxVisits_ = -1;
    bool triggered_ = false;
    bool registered_ = false;
    bool beingDestroyed_ = false;
};

}  // namespace VelnoraCpp
