#pragma once

// A user's tag as a plain value: a name and one map point with its property, building and floor. It
// answers the questions asked of a searchable item; a tag has no category, keywords or category tags,
// so those answers are empty, and its match word is always empty.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/utils/data-structures/HashSet.h"

namespace Velnora {

class Tag {
  public:
    Tag(std::string name, VelnoraCpp::MercatorZone zone);

    int32_t getPropertyId() const { return zone.getPropertyId(); }
    int32_t getBuildingId() const { return zone.getBuildingId(); }
    std::string getName() const { return name; }
    std::string getCategoryName() const { return {}; }
    std::vector<std::string> getKeywords() const { return {}; }
    std::string getCategoryUid() const { return {}; }
    VelnoraCpp::HashSet<std::string> getCategoryTags() const { return {}; }
    VelnoraCpp::HashSet<std::string> getCategoryTagUIDs() const { return {}; }
    // A new list on every call, holding one copy of the tag's zone.
    std::shared_ptr<std::vector<VelnoraCpp::MercatorZone>> getLocations() const;
    // Tags keep no match word: the word is ignored.
    void setMatchWord(const std::string& word);
    std::string getMatchWord() const { return {}; }

    // Declared in this order, so the name is destroyed before the zone.
    VelnoraCpp::MercatorZone zone;
    std::string name;
};

}  // namespace Velnora
