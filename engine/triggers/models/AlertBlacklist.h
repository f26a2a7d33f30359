#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// What one alert blocks in one building key (a building id, or -1 for the property level): the ids of
// the blocked map entities and of their routing nodes, in the order the alert named them, duplicates
// kept. Filled while the alert is read, read-only afterwards.
class AlertBlacklistDAO {
  public:
    explicit AlertBlacklistDAO(int32_t buildingKey) : buildingKey_(buildingKey) {}
    virtual ~AlertBlacklistDAO() = default;

    int32_t getBuildingKey() const { return buildingKey_; }

    std::vector<int32_t> entityIds;
    std::vector<int32_t> nodeIds;

  private:
    int32_t buildingKey_;
};

// What all alerts of a property block in one building key, indexed for routing's look-ups: entity id and
// node id to the ids of the alerts that block it, one entry per time an alert blocked it, in the order the
// alerts were added. No lock: the alert manager guards it.
class AlertBlacklist {
  public:
    using AlertIds = std::vector<std::string>;

    explicit AlertBlacklist(int32_t buildingKey) : buildingKey_(buildingKey) {}
    virtual ~AlertBlacklist() = default;

    int32_t getBuildingKey() const { return buildingKey_; }

    // Lists `alertId` once more for every entity and node of `blocked`.
    void add(const std::string& alertId, const AlertBlacklistDAO& blocked);
    // Removes every listing of `alertId` for the entities and nodes of `blocked` (the last id of a list
    // takes the freed place); an entity or node left without alert is forgotten.
    void remove(const std::string& alertId, const AlertBlacklistDAO& blocked);

    // Entity or node id to the ids of the alerts that block it.
    const HashMap<int32_t, AlertIds>& getEntityBlacklist() const { return entityBlacklist_; }
    const HashMap<int32_t, AlertIds>& getNodeBlacklist() const { return nodeBlacklist_; }

  private:
    int32_t buildingKey_;
    HashMap<int32_t, AlertIds> entityBlacklist_;
    HashMap<int32_t, AlertIds> nodeBlacklist_;
};

}  // namespace VelnoraCpp
