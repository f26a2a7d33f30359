#pragma once

// One trigger of a campaign: its identifier, its location rule and an optional behaviour rule. The SDK
// only carries and codes it; the engine's trigger manager reads the same JSON to fire campaigns.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "sdk/models/JsonField.h"
#include "sdk/triggers/Behaviour.h"
#include "sdk/triggers/CodingKeyTexts.h"
#include "sdk/triggers/LocationInfo.h"

namespace Velnora {

/// An immutable value. "_id" and "location" required, "behaviour" optional (missing or null: absent).
class Trigger {
  public:
    /// The trigger's JSON keys. Texts are matched exactly; there is no integer form.
    enum class CodingKeys { id, location, behaviour };
    /// "_id", "location" or "behaviour".
    static std::string_view stringValue(CodingKeys key) { return kKeys[key]; }
    /// The key whose text is exactly `text`; nothing for any other text (the bare "id" included).
    static std::optional<CodingKeys> codingKey(std::string_view text) { return kKeys.key(text); }

    Trigger() = default;
    Trigger(std::string id, LocationInfo location, std::optional<Behaviour> behaviour)
        : id_(std::move(id)), location_(std::move(location)), behaviour_(std::move(behaviour)) {}

    const std::string& id() const { return id_; }
    const LocationInfo& location() const { return location_; }
    const std::optional<Behaviour>& behaviour() const { return behaviour_; }

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField(kKeys[CodingKeys::id], &Trigger::id_),
                          jsonField(kKeys[CodingKeys::location], &Trigger::location_),
                          jsonField(kKeys[CodingKeys::behaviour], &Trigger::behaviour_)};
    }
    bool operator==(const Trigger&) const = default;

  private:
    static constexpr CodingKeyTexts<CodingKeys, 3> kKeys{"_id", "location", "behaviour"};

    std::string id_;
    LocationInfo location_;
    std::optional<Behaviour> behaviour_;
};

}  // namespace Velnora
