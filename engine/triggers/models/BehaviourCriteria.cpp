/*
 * Matches the user's searches against a keyword list and reports each hit to the owning trigger.
 * Reading the JSON fills the keywords and then registers with the manager, whose search events
 * drive the matching. Found keywords gather in a set, and its size is copied to an atomic count
 * from which the state is derived. The plot and debug text present the same data, sorted.
 */
#include "engine/triggers/models/BehaviourCriteria.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/analytics/models/MobileSearchEvent.h"
#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/helpers/StringHelper.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The set's strings in a stable order, for the plot and the debug text.
std::vector<std::string> sorted(const HashSet<std::string>& set) {
    // A hash set promises no iteration order, so the copy is sorted to give the same output for
    // the same contents.
    std::vector<std::string> values(set.begin(), set.end());
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

BehaviourCriteria::BehaviourCriteria(TriggerManager* manager, ITriggerCriteriaChange* owner)
    : manager_(manager), owner_(owner) {}

BehaviourCriteria::~BehaviourCriteria() {
    beingDestroyed_ = true;
    // Only a criterion that registered has anything to undo, and a manager that is itself being
    // destroyed is not called.
    if (registered_ && manager_ != nullptr && !manager_->isBeingDestroyed()) {
        manager_->unRegisterListener(static_cast<MobileSearchEventListener*>(this));
    }
}

bool BehaviourCriteria::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) return false;
    for (const auto& member : obj.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        // Keywords are lower-cased here and searches in matches, so "Coffee" in the JSON is found
        // by a search for "COFFEE". Entries that are not strings are skipped, and duplicates fall
        // together in the set.
        if (name == "keywordList") {
            if (!member.value.IsArray()) continue;
            for (const rapidjson::Value& keyword : member.value.GetArray()) {
                if (!keyword.IsString()) continue;
                std::string text(keyword.GetString(), keyword.GetStringLength());
                StringHelper::toLower(text);
                keywords_.insert(text);
            }
        } else if (name == "userVisitsMax") {
            if (member.value.IsInt()) maxVisits_ = member.value.GetInt();
        } else if (name == "userVisitsMin") {
            if (member.value.IsInt()) minVisits_ = member.value.GetInt();
        }
    }
    // Visit bounds alone don't make a usable criterion: without a keyword this returns false even
    // when both bounds were read.
    if (!isKeywordsSet() || manager_ == nullptr) return false;
    // Registration comes last, so the keywords are complete before the first search event can
    // arrive.
    manager_->registerListener(static_cast<MobileSearchEventListener*>(this));
    registered_ = true;
    return true;
}

bool BehaviourCriteria::serializeToWriter(Writer* /*writer*/) const { return false; }

bool BehaviourCriteria::isTriggered() const {
    if (!isKeywordsSet()) return true;
    // The count is of distinct keywords, as searching for the same one again leaves the set's size
    // unchanged. With one match required, a count of 0 gives false and 1 gives true.
    return foundCount_.load() >= static_cast<uint64_t>(requiredMatches_);
}

bool BehaviourCriteria::matches(std::string text) {
    StringHelper::toLower(text);
    // The whole text must equal a keyword: with the keyword "shoes", a search for "red shoes" does
    // not match.
    if (!keywords_.containsKey(text)) return false;
    foundKeywords_.insert(text);
    foundCount_.store(foundKeywords_.size());
    return true;
}

void BehaviourCriteria::onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) {
    if (event == nullptr) return;
    // The search string is tried only when the selected string is no keyword, so one event adds at
    // most one found keyword.
    if (!matches(event->getSelectedString()) && !matches(event->getSearchString())) return;
    triggered_ = isTriggered();
    debugLog.d("%s notifyTriggerState: %s", kLogTag, triggered_ ? "Triggered" : "NOT triggered");
    // The owner is told on every matching search, also when the state was already true; a search
    // without a match returns earlier and reports nothing.
    if (owner_ != nullptr) owner_->onTriggerStateChange(TRIGGER_CRITERIA_BEHAVIOUR, triggered_);
}

std::shared_ptr<PlotTrigger::PlotBehaviourCriteria> BehaviourCriteria::getPlotCriteria() const {
    if (!isKeywordsSet() && !isNumVisitsSet()) return nullptr;
    auto plot = std::make_shared<PlotTrigger::PlotBehaviourCriteria>();
    if (isKeywordsSet()) {
        plot->keywords = sorted(keywords_);
        plot->foundKeywords = sorted(foundKeywords_);
        plot->minKeywords = requiredMatches_;
    }
    // Both bounds must be zero or more to count as set: a minimum of 2 with the maximum left at -1
    // leaves the visit fields of the plot untouched.
    if (isNumVisitsSet()) {
        plot->minVisit = minVisits_;
        plot->maxVisit = maxVisits_;
    }
    return plot;
}

void BehaviourCriteria::debugCriteria(std::ostringstream& out, const std::string& prefix) const {
    if (!isKeywordsSet() && !isNumVisitsSet()) return;
    out << "BehaviourCriteria:\n";
    if (isKeywordsSet()) {
        out << prefix << "Keywords:\n" << prefix << prefix << "{ ";
        const std::vector<std::string> keywords = sorted(keywords_);
        for (size_t i = 0; i < keywords.size(); ++i) out << (i > 0 ? ", " : "") << keywords[i];
        out << " }\n" << prefix << "NumMatchesReq: " << requiredMatches_ << "\n";
    }
    if (isNumVisitsSet()) out << prefix << "NumVisits: [ " << minVisits_ << ", " << maxVisits_ << " ]\n";
}

}  // namespace VelnoraCpp
