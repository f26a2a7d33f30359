#pragma once

// The SDK's settings: the user's and the developer's switches, kept in the platform's user-defaults store
// under fixed keys, plus three values that live in memory only. Every persistent property reads the store
// on each access (nothing is cached, nothing announces a change) and every write goes to the disk at
// once. Keys that were never written read as the defaults registered when the shared instance is made.
//
// Threads: persistent properties may be read and written from any thread (the store is thread-safe).
// The in-memory fields are not synchronised: the host writes them before start-up and they are read later.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "platform/UserDefaults.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

class VLSettingUtils {
  public:
    // One case per persistent setting; `raw` gives the key in the store.
    enum class Key : int64_t {
        startTutorial,
        navUseShortestRoute,
        navOptionsEscalators,
        navOptionsStairs,
        navOptionsElevators,
        clearAll,
        timeFormat,
        distanceUnits,
        debugFeaturesPromotions,
        debugShowLaunchScreen,
        debugTestEnvironment,
        debugTestingBuildingEnvironment,
        debugStageEnvironment,
        debugPromotionBuilding,
        debugTestModuleEnable,
        debugReadFileAsIOS,
        debugTestFileIOSEncoding,
        debugDrawTrajectory,
        debugDrawMaxStateHistory,
        debugShowHamburgerMenu,
        debugTechnicalDifficultyAlert,
        debugShowPropertyBoundary,
        vLogEnable,
        dLogEnable,
        wtfAbortEnable,
        findAFriendEnable,
        postLiveLocationEnable,
        postAnalyticsOnMobileDataEnable,
        AllowOffPremiseBackgroundLocationScanning,
        dynamicErrorBoundary,
        redDotForOutdoorsOnProperty,
        redDotForOutdoorsOffPremise,
        StagingEnviourmentMobileMode,
        EnableBluetoothAdHocScanning,
    };
    // The store key of `key`, for example "VLStartTutorial".
    static std::string_view raw(Key key);
    // The case whose key is exactly `text`; nothing for any other text.
    static std::optional<Key> keyFromRaw(std::string_view text);

    // The user's distance unit; `raw` gives its stored text.
    enum class DistanceUnit : int64_t { meters = 0, feet = 1, kilometers = 2, miles = 3, automatic = 4 };
    // "Meters", "Feet", "Kilometers", "Miles" or "Auto".
    static std::string_view raw(DistanceUnit unit);
    // The unit whose text is exactly `text` (letter case matters); nothing for any other text.
    static std::optional<DistanceUnit> distanceUnitFromRaw(std::string_view text);

    // The server environment that `setEnvironment` selects.
    enum class Environment : int64_t { production, staging, debug };

    // The shared instance, made on first use (once, also under concurrent first use); making it
    // registers the defaults with the store.
    static std::shared_ptr<VLSettingUtils> shared();
    // The shared instance (made on first use as `shared` makes it), borrowed without a reference count
    // or a lock: valid for the rest of the process. For reads made very often (the logger's switches).
    static VLSettingUtils& current() { return VLSharedInstance<VLSettingUtils>::current(); }
    // Drops the shared instance, so the next `shared` makes a new one as a process start would (the
    // in-memory fields start again from their initial values). For tests.
    static void resetSharedForTesting();

    bool startTutorial() const;
    void setStartTutorial(bool value);
    bool navUseShortestRoute() const;
    void setNavUseShortestRoute(bool value);
    bool navOptionsEscalators() const;
    void setNavOptionsEscalators(bool value);
    bool navOptionsStairs() const;
    void setNavOptionsStairs(bool value);
    bool navOptionsElevators() const;
    void setNavOptionsElevators(bool value);
    bool clearAll() const;
    void setClearAll(bool value);

    // The stored text of the distance unit, or "Auto" when the store holds no text for it.
    std::string distanceUnits() const;
    void setDistanceUnits(const std::string& value);
    // The unit named by `distanceUnits`; `automatic` when that text names none.
    DistanceUnit preferredDistanceUnit() const;

    // True selects the 24-hour clock.
    bool timeFormat() const;
    void setTimeFormat(bool value);
    // 24 when `timeFormat` is on, else 12.
    int64_t preferredTimeFormat() const;
    // "HH:mm" for the 24-hour clock, else "hh:mm a".
    std::string prefrredTimeFormatSpecifier() const;

    bool dynamicErrorBoundaryEnabled() const;
    void setDynamicErrorBoundaryEnabled(bool value);
    bool redDotForOutdoorsOnPropertyEnabled() const;
    void setRedDotForOutdoorsOnPropertyEnabled(bool value);
    bool redDotForOutdoorsOffPremiseEnabled() const;
    void setRedDotForOutdoorsOffPremiseEnabled(bool value);
    bool findAFriendIsEnabled() const;
    bool postLiveLocationEnabled() const;
    void setPostLiveLocationEnabled(bool value);
    bool postAnalyticsOnMobileDataEnabled() const;
    void setPostAnalyticsOnMobileDataEnabled(bool value);
    bool AllowOffPremiseBackgroundLocationScanning() const;
    void setAllowOffPremiseBackgroundLocationScanning(bool value);
    bool enableBluetoothAdHocScanning() const;
    void setEnableBluetoothAdHocScanning(bool value);

    bool debugShowPropertyBoundary() const;
    bool debugFeaturesPromotions() const;
    bool debugShowLaunchScreen() const;
    bool debugTestEnvironment() const;
    void setDebugTestEnvironment(bool value);
    bool debugStageEnvironment() const;
    void setDebugStageEnvironment(bool value);
    bool isCMSStagingEnvModeEnabled() const;
    void setIsCMSStagingEnvModeEnabled(bool value);
    bool debugTestingBuildingEnvironment() const;
    void setDebugTestingBuildingEnvironment(bool value);
    bool debugPromotionBuilding() const;
    bool debugTestModuleEnable() const;
    bool debugReadFileAsIOS() const;
    bool debugTestFileIOSEncoding() const;
    bool debugDrawTrajectory() const;
    bool debugDrawMaxStateHistory() const;
    bool debugTechnicalDifficultyAlert() const;
    void setDebugTechnicalDifficultyAlert(bool value);
    bool debugShowHamburgerMenu() const;
    void setDebugShowHamburgerMenu(bool value);

    // The logger's switches: verbose lines, debug lines, and abort after an error line.
    bool vLogEnable() const;
    bool dLogEnable() const;
    bool wtfAbortEnable() const;

    // In memory only, for the location simulator: the path the simulated user walks (absent at every
    // process start) and the walking-speed multiplier (1.0 at every process start). The SDK's start-up
    // in location-simulator mode hands them to the bridge.
    std::optional<std::vector<std::shared_ptr<VLMercatorZone>>> mercatorZone_Userpath;
    std::optional<double> simulatorSpeedModifier = 1.0;
    // Stores the simulator's speed and path on the shared instance and switches the SDK into
    // location-simulator mode, then calls `completedBlock` with true. An empty path changes nothing and
    // gives false. The completion runs once, before the call returns.
    void setLocationSimulationDetails_Userpath_CompletedBlock(
        float speed, const std::vector<std::shared_ptr<VLMercatorZone>>& path,
        const std::function<void(bool)>& completedBlock);

    // In memory only: whether location permission may be asked for; true at every process start.
    bool enableLocationServices() const { return mEnableLocationServices; }
    void setEnableLocationServices(bool value) { mEnableLocationServices = value; }

    // Stores `value` under `key` and writes the store to disk at once. Every writer goes through here.
    void changeValues(UserDefaults::Value value, const std::string& key);

    // Writes both environment switches: production turns both off, staging turns the staging switch on
    // and the testing switch off, debug the reverse.
    static void setEnvironment(Environment environment);
    static void setVLog(bool value);
    static void setWtfAbort(bool value);
    static void enableFindAFriend(bool value);

    VLSettingUtils();

  private:
    void registerDefaults();
    bool boolValue(Key key) const;
    void setBoolValue(Key key, bool value);

    bool mEnableLocationServices = true;
};

}  // namespace Velnora
