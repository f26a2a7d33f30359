/*
 * Keeps the index from blocked entity and node ids to alert ids in step as alerts come and go.
 * Both directions run the same helper over the entity index and then the node index. Removal looks
 * only at the ids in the record it is given, so that record must name the same ids as the one used
 * for adding.
 */
#include "engine/triggers/models/AlertBlacklist.h"

#include <memory>
#include <unordered_set>

namespace VelnoraCpp {

namespace {

void listAlert(HashMap<int32_t, AlertBlacklist::AlertIds>& blacklist, const std::vector<int32_t>& ids,
               const std::string& alertId) {
    // An id named twice is listed twice: ids {5, 5} for alert A leave [A, A] under 5.
    for (const int32_t id : ids) {
        std::shared_ptr<AlertBlacklist::AlertIds> alerts = blacklist.get(id);
        if (alerts == nullptr) {
            alerts = std::make_shared<AlertBlacklist::AlertIds>();
            blacklist.set(id, alerts);
        }
        alerts->push_back(alertId);
    }
}

void unlistAlert(HashMap<int32_t, AlertBlacklist::AlertIds>& blacklist, const std::vector<int32_t>& ids,
                 const std::string& alertId) {
    // Every listing of the alert goes in one pass per id, so ids named many times cost no more.
    std::unordered_set<int32_t> done;
    for (const int32_t id : ids) {
        if (!done.insert(id).second) continue;
        const std::shared_ptr<AlertBlacklist::AlertIds> alerts = blacklist.get(id);
        if (alerts == nullptr) continue;
        for (size_t i = 0; i < alerts->size();) {
            // The index stays put after a removal because the element moved in has not been tested
            // yet. Removing A from [A, B, A, C] gives [C, B, A], then [C, B], so the order of the
            // remaining alerts can change.
            if ((*alerts)[i] == alertId) {
                (*alerts)[i] = alerts->back();
                alerts->pop_back();
            } else {
                ++i;
            }
        }
        // Dropping the emptied list keeps the rule that an id present in the index has at least
        // one alert.
        if (alerts->empty()) blacklist.remove(id);
    }
}

}  // namespace

void AlertBlacklist::add(const std::string& alertId, const AlertBlacklistDAO& blocked) {
    listAlert(entityBlacklist_, blocked.entityIds, alertId);
    listAlert(nodeBlacklist_, blocked.nodeIds, alertId);
}

void AlertBlacklist::remove(const std::string& alertId, const AlertBlacklistDAO& blocked) {
    unlistAlert(entityBlacklist_, blocked.entityIds, alertId);
    unlistAlert(nodeBlacklist_, blocked.nodeIds, alertId);
}

}  // namespace VelnoraCpp
