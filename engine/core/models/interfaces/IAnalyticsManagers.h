#pragma once

namespace VelnoraCpp {

class AnalyticsSessionManager;
class MobileAnalyticsManager;
class PosAnalyticsManager;

// The analytics part of the facade's manager registry. Every getter returns a plain pointer to a manager
// that the facade owns (callers never delete it), or null when that manager does not exist.
class IAnalyticsManagers {
  public:
    virtual ~IAnalyticsManagers() = default;

    // The positioning-analytics manager, or null.
    virtual PosAnalyticsManager* getAnalyticsManager() = 0;
    // The analytics-session manager, or null.
    virtual AnalyticsSessionManager* getAnalyticsSessionManager() = 0;
    // The mobile-analytics manager, or null.
    virtual MobileAnalyticsManager* getMobileAnalyticsManager() = 0;
};

}  // namespace VelnoraCpp
