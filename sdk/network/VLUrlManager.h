#pragma once

// Every server URL of the SDK layer for the server environment in force. Two debug settings choose the
// environment, read afresh for every URL: "VLDebugStageUrlEnvironment" selects staging (it wins),
// "VLDebugTestUrlEnvironment" testing, neither production. The servers' scheme and host are deployment
// configuration (`VLServerRoots`); the paths are fixed here. Placeholders ("$0", "$1", ...) stay in the
// URL text for the sender to replace. Every operation may be called from any thread.

#include <cstdint>
#include <string>

#include "sdk/network/VLRequestType.h"

namespace Velnora {

// The base URLs of the servers in the three environments. Content roots end in "/api/", the
// positioning-side roots in "/", the file-storage roots in "/api/v1/".
struct VLServerRoots {
    std::string cmsProductionRoot = "https://cms.velnora.com/api/";
    std::string cmsStagingRoot = "https://cms-staging.velnora.com/api/";
    std::string cmsTestingRoot = "https://cms-testing.velnora.com/api/";
    std::string productionPositioningRoot = "https://positioning.velnora.com/";
    std::string productionAnalyticsRoot = "https://analytics.velnora.com/";
    std::string productionCalibrationRoot = "https://calibration.velnora.com/";
    std::string stagingRoot = "https://positioning-staging.velnora.com/";
    std::string testingRoot = "https://positioning-testing.velnora.com/";
    std::string productionFilterDataRoot = "https://files.velnora.com/api/v1/";
    std::string testingFilterDataRoot = "https://files-testing.velnora.com/api/v1/";
    // The names of the file-storage access keys, sent as the "key" query parameter of image URLs:
    // the public icon key (production and staging) and the testing key.
    std::string publicIconKeyName = "GLYPH_STORE_VIEW_CODE";
    std::string testingKeyName = "TRIMBOX_DOOR_PASS_ID";
};

// The content paths that carry their own query, each a constant made once per process.
namespace CMSWebApi {
const std::string& getHolidaysByCountry();
const std::string& getAlertsByProperty();
const std::string& getSyncIdForAlertsByProperty();
const std::string& getEmergencyAlertsByProperty();
const std::string& getEmergencyAlertsById();
}  // namespace CMSWebApi

class VLUrlManager {
  public:
    // The server environments.
    enum class Environment { Production, Staging, Testing };
    // The kinds of positioning-side server.
    enum class EnumDataType : int64_t { Positioning = 0, Calibration = 1, Analytics = 2 };

    // The SDK's system version and the server API version; they form the "v4.7/" path segment.
    static constexpr int64_t kSystemVersion = 4;
    static constexpr int64_t kApiVersion = 7;

    // Takes the roots in force at this moment.
    VLUrlManager();
    virtual ~VLUrlManager() = default;

    // Sets the roots that URL managers made from now on use (deployment configuration; tests point
    // them at a loopback server). Thread-safe.
    static void setServerRoots(VLServerRoots roots);
    static VLServerRoots serverRoots();
    // Back to the built-in roots.
    static void resetServerRootsForTesting();

    // The environment the debug settings select now.
    static Environment currentEnvironment();

    // The versioned root ("v4.7/api/" appended) of the positioning-side server of `dataType`.
    virtual std::string getRoot(EnumDataType dataType) const;
    // The content root followed by `version` and "/".
    virtual std::string getCMSRoot(const std::string& version = "v1") const;
    // The file-storage root.
    virtual std::string getFilerRoot() const;
    // The file-storage download URL template ("$key" and "$id" to fill).
    virtual std::string getFilerDataUrl() const;
    // The URL of request type `type`.
    virtual std::string getUrl(VLRequestType type) const;
    // The upload URL of package type 1 to 4; "" for any other.
    virtual std::string getAnalyticsUrl(int64_t type) const;
    virtual std::string getPostLivePositionUrl() const;
    // The data-capture package URL, "$0" still in it.
    virtual std::string getDataCaptureURL() const;
    virtual std::string getPostUserFirebaseTokenUrl() const;
    virtual std::string getForceUpdateCheckUrl() const;

    // The campaign image base ("storage?key=<key name>&id=") of the current environment.
    std::string cmsCampaignImageBaseUrl() const;

    // `url` with the value of every "key" query parameter replaced by "***", for log lines: access keys
    // never reach the log.
    static std::string maskedForLog(const std::string& url);

  private:
    const VLServerRoots roots_;
    const std::string latestBaseVersion_;
};

// The values of the current moment that every URL manager shares.
namespace ApplicableUrl {
// The environment the debug settings select now.
VLUrlManager::Environment currentEnvironment();
// The campaign image base of the current environment, from the roots and key names in force now.
std::string cmsCampaignImageBaseUrl();
}  // namespace ApplicableUrl

}  // namespace Velnora
