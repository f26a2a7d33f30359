#pragma once

namespace VelnoraCpp {

// The analytics part of the facade's manager registry. Its manager getters come with the analytics
// managers; until then it only fixes its place among the registry's bases.
class IAnalyticsManagers {
  public:
    virtual ~IAnalyticsManagers() = default;
};

}  // namespace VelnoraCpp
