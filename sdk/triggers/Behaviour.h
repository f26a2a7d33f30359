#pragma once

// The behaviour rule of a campaign trigger: search keywords and bounds on the user's number of visits.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// An immutable value; every field optional and stored unchanged (a minimum above the maximum is kept).
/// Encoding writes only the present fields, so an empty rule is {}.
class Behaviour {
  public:
    Behaviour() = default;
    Behaviour(std::optional<std::vector<std::string>> keywordList, std::optional<int64_t> userVisitsMax,
              std::optional<int64_t> userVisitsMin)
        : keywordList_(std::move(keywordList)),
          userVisitsMax_(userVisitsMax),
          userVisitsMin_(userVisitsMin) {}

    const std::optional<std::vector<std::string>>& keywordList() const { return keywordList_; }
    std::optional<int64_t> userVisitsMax() const { return userVisitsMax_; }
    std::optional<int64_t> userVisitsMin() const { return userVisitsMin_; }

    /// The JSON keys in decoding and encoding order (the maximum before the minimum).
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("keywordList", &Behaviour::keywordList_),
                          jsonField("userVisitsMax", &Behaviour::userVisitsMax_),
                          jsonField("userVisitsMin", &Behaviour::userVisitsMin_)};
    }
    bool operator==(const Behaviour&) const = default;

  private:
    std::optional<std::vector<std::string>> keywordList_;
    std::optional<int64_t> userVisitsMax_;
    std::optional<int64_t> userVisitsMin_;
};

}  // namespace Velnora
