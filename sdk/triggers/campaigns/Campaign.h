#pragma once

// One location-marketing campaign as campaign JSON describes it: its creatives, the entities it promotes,
// its triggers, its status and its schedule, with the rules that say whether it is live now.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/search/HomeEntity.h"
#include "sdk/triggers/CodingKeyTexts.h"
#include "sdk/triggers/Creative.h"
#include "sdk/triggers/Trigger.h"
#include "sdk/triggers/campaigns/CampaignDateFormatter.h"
#include "sdk/triggers/campaigns/Schedule.h"

namespace Velnora {

class JsonDecoder;
class JsonWriter;

/// What a campaign asks of the content store; the default answers through `CMSManager` on the calling
/// thread. Tests pass their own.
struct CampaignContentLookup {
    /// Whether a recent of the building holds exactly `name` (search recents only with `forSearch`).
    std::function<bool(int64_t propertyId, int64_t buildingId, const std::string& name, bool forSearch)>
        inRecents;
    /// Whether the entity is stored in the building under the category named `categoryName`.
    std::function<bool(int64_t propertyId, int64_t buildingId, int64_t entityId,
                       const std::string& categoryName)>
        inCategory;

    /// The lookup through the SDK's content store.
    static CampaignContentLookup contentStore();
};

/// An immutable value, except that its creatives are shared: every copy of a campaign holds the same
/// creative objects. Decoding is strict (a missing, null or mistyped required key fails the campaign
/// with the decoder's error); "homeEntities" and "triggers" are optional. Instants are Unix milliseconds.
class Campaign {
  public:
    using Creatives = std::vector<std::shared_ptr<Creative>>;

    /// The campaign's JSON keys in field order. Texts are matched exactly; no integer form.
    enum class CodingKeys {
        id,
        creatives,
        homeEntities,
        triggers,
        status,
        createdAt,
        updatedAt,
        schedule,
        activationDate
    };
    /// The key's text: its name, "_id" for `id`.
    static std::string_view stringValue(CodingKeys key) { return kKeys[key]; }
    /// The key whose text is exactly `text`; nothing otherwise.
    static std::optional<CodingKeys> codingKey(std::string_view text) { return kKeys.key(text); }

    Campaign() = default;
    Campaign(std::string id, Creatives creatives, std::optional<std::vector<HomeEntity>> homeEntities,
             std::optional<std::vector<Trigger>> triggers, std::string status, std::string createdAt,
             std::string updatedAt, Schedule schedule, std::string activationDate);

    const std::string& id() const { return id_; }
    const Creatives& creatives() const { return creatives_; }
    const std::optional<std::vector<HomeEntity>>& homeEntities() const { return homeEntities_; }
    const std::optional<std::vector<Trigger>>& triggers() const { return triggers_; }
    const std::string& status() const { return status_; }
    const std::string& createdAt() const { return createdAt_; }
    const std::string& updatedAt() const { return updatedAt_; }
    const Schedule& schedule() const { return schedule_; }
    const std::string& activationDate() const { return activationDate_; }

    /// Whether the campaign is live now: status "ACTIVE" (any case) and either activation "IMMEDIATE"
    /// (any case) or the present instant within the schedule's inclusive bounds that parse.
    bool isActive() const;
    /// The same at the instant `nowMs`.
    bool isActive(double nowMs) const;

    /// Whether a home entity with property, building and a non-empty name is among the recents by that
    /// name (search recents only with `forSearch`). Asks the store anew on every call.
    bool inRecents(bool forSearch) const;
    bool inRecents(bool forSearch, const CampaignContentLookup& lookup) const;

    /// Whether a home entity with a non-empty name has that name inside `name` (any letter case), or,
    /// with its property, building and entity ids, is stored under the category `name`.
    bool hasHomeEntity(const std::string& name) const;
    bool hasHomeEntity(const std::string& name, const CampaignContentLookup& lookup) const;

    /// A new formatter of the schedule date form in `timeZone` (the device's zone when empty or unknown).
    static CampaignDateFormatter dateFormatter(std::string_view timeZone = "UTC");
    /// The text of `date` in `timeZone`, always ending in the letter Z.
    static std::string dateToUTCString(double date, std::string_view timeZone);

    /// Decodes a campaign object; on failure `decoder` holds the error and `out` must not be used.
    static bool decode(JsonDecoder& decoder, Campaign& out);
    /// Writes the campaign as one object, absent optionals left out; false when the writer refused a value
    /// or a creative is null.
    bool encode(JsonWriter& out) const;

    bool operator==(const Campaign& other) const;

  private:
    static constexpr CodingKeyTexts<CodingKeys, 9> kKeys{"_id",       "creatives", "homeEntities",
                                                         "triggers",  "status",    "createdAt",
                                                         "updatedAt", "schedule",  "activationDate"};

    std::string id_;
    Creatives creatives_;
    std::optional<std::vector<HomeEntity>> homeEntities_;
    std::optional<std::vector<Trigger>> triggers_;
    std::string status_;
    std::string createdAt_;
    std::string updatedAt_;
    Schedule schedule_;
    std::string activationDate_;
};

}  // namespace Velnora
