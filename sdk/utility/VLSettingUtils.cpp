/*
 * Gives the settings their names and passes reads and writes through to the process-wide
 * user-defaults store. Two tables drive it: one ties each key to its text and, for some, a boolean
 * default, the other ties the distance units to theirs. The constructor registers the defaults, so
 * an instance has to exist before the first read. Boolean getters then go through `boolValue`,
 * except the two log-level switches, which read through caches, and setters end in `changeValues`.
 * The static operations work on the shared instance, and the simulator call also fills its
 * in-memory fields before it changes the operation mode.
 */
#include "sdk/utility/VLSettingUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "sdk/utility/OperationMode.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

using Key = VLSettingUtils::Key;
using DistanceUnit = VLSettingUtils::DistanceUnit;

// One row of the key table. It can hold a boolean default only, so a default of another type has
// to be added in `registerDefaults`.
struct KeyEntry {
    // Repeats what the row's position already says, so that `keyFromRaw` can return the case
    // without a cast from an index.
    Key key;
    // The name under which the value is saved: after a change of this text, values saved under the
    // old one are no longer found.
    std::string_view raw;
    // The registered default of a boolean key, or nothing when none is registered.
    std::optional<bool> defaultValue;
};

// A row with this value is passed over by the loop in `registerDefaults`, which is different from
// registering false.
constexpr std::optional<bool> kNone = std::nullopt;

// In the order of the cases; `distanceUnits` is registered with the text "Auto" instead.
const std::array<KeyEntry, 34> kKeys = {{
    {Key::startTutorial, "VLStartTutorial", true},
    {Key::navUseShortestRoute, "VLNavigateUseShortestRoute", kNone},
    {Key::navOptionsEscalators, "VLNavOptionsEscalators", true},
    {Key::navOptionsStairs, "VLNavOptionsStairs", true},
    {Key::navOptionsElevators, "VLNavOptionsElevators", true},
    {Key::clearAll, "VLNavClearAll", false},
    {Key::timeFormat, "VLTimeFormat", kNone},
    {Key::distanceUnits, "VLNavDistanceUnits", kNone},
    {Key::debugFeaturesPromotions, "VLDebugFeaturesPromotions", false},
    {Key::debugShowLaunchScreen, "VLDebugShowLaunch", true},
    {Key::debugTestEnvironment, "VLDebugTestUrlEnvironment", false},
    {Key::debugTestingBuildingEnvironment, "VLDebugTestingBuilding", false},
    {Key::debugStageEnvironment, "VLDebugStageUrlEnvironment", false},
    {Key::debugPromotionBuilding, "VLDebugPromotionBuilding", false},
    {Key::debugTestModuleEnable, "VLDebugQuillmoorLocation", false},
    {Key::debugReadFileAsIOS, "VLDebugReadAsIOS", false},
    {Key::debugTestFileIOSEncoding, "VLTESTFILEIOSENCODING", false},
    {Key::debugDrawTrajectory, "VLDebugDrawTrajectory", false},
    {Key::debugDrawMaxStateHistory, "VLDebugDrawMaxStateHistory", false},
    {Key::debugShowHamburgerMenu, "VLDebugShowHamburgerMenu", false},
    {Key::debugTechnicalDifficultyAlert, "VLDebugTechDifficultyAlert", true},
    {Key::debugShowPropertyBoundary, "VLShowPropertyBoundary", kNone},
    {Key::vLogEnable, "VLVLevelLogEnable", false},
    {Key::dLogEnable, "VLDLevelLogEnable", true},
    {Key::wtfAbortEnable, "VLWTFLevelLogAbortEnable", false},
    {Key::findAFriendEnable, "VLFindAFriendEnable", false},
    {Key::postLiveLocationEnable, "VLPostLiveLocationEnable", kNone},
    {Key::postAnalyticsOnMobileDataEnable, "VLPostAnalyticsOnMobileDataEnable", kNone},
    {Key::AllowOffPremiseBackgroundLocationScanning, "VLAllowOffPremiseBackgroundLocationScanning", kNone},
    {Key::dynamicErrorBoundary, "VLDynamicErrorBoundary", false},
    {Key::redDotForOutdoorsOnProperty, "VLRedDotForOutdoorsOnProperty", false},
    {Key::redDotForOutdoorsOffPremise, "VLRedDotForOutdoorsOffPremise", false},
    {Key::StagingEnviourmentMobileMode, "StagingEnvMobileMode", false},
    {Key::EnableBluetoothAdHocScanning, "VLEnableBluetoothAdHocScanning", true},
}};

// Rows follow the numeric values 0 to 4 of the enum, because `raw` uses the value as an index.
constexpr std::array<std::pair<DistanceUnit, const char*>, 5> kUnits = {{
    {DistanceUnit::meters, "Meters"},
    {DistanceUnit::feet, "Feet"},
    {DistanceUnit::kilometers, "Kilometers"},
    {DistanceUnit::miles, "Miles"},
    {DistanceUnit::automatic, "Auto"},
}};

// The persistent values belong to this store and not to an instance, so a newly made instance sees
// what an earlier one saved.
UserDefaults& store() { return UserDefaults::standard(); }

// Makes an owned string of the key's text, as `changeValues` and the map of defaults take one;
// plain reads use the view.
std::string keyText(Key key) { return std::string(VLSettingUtils::raw(key)); }

}  // namespace

// The case's number is the row's index, so a new case must take the same place in the enum and in
// the table: `timeFormat` is 6 and picks the seventh row, "VLTimeFormat". The index is not
// checked, so `key` must be a declared case.
std::string_view VLSettingUtils::raw(Key key) { return kKeys[static_cast<size_t>(key)].raw; }

// Compares whole texts, row by row, with letter case: "VLTimeFormat" gives `timeFormat`,
// "vltimeformat" gives nothing.
std::optional<Key> VLSettingUtils::keyFromRaw(std::string_view text) {
    for (const auto& entry : kKeys) {
        if (text == entry.raw) return entry.key;
    }
    return std::nullopt;
}

// Same indexing as for the keys: `miles` is 3 and gives "Miles".
std::string_view VLSettingUtils::raw(DistanceUnit unit) { return kUnits[static_cast<size_t>(unit)].second; }

std::optional<DistanceUnit> VLSettingUtils::distanceUnitFromRaw(std::string_view text) {
    for (const auto& [unit, raw] : kUnits) {
        if (text == raw) return unit;
    }
    return std::nullopt;
}

std::shared_ptr<VLSettingUtils> VLSettingUtils::shared() { return VLSharedInstance<VLSettingUtils>::get(); }

// Nothing here clears the store, so a test that needs fresh persistent values has to reset those
// itself.
void VLSettingUtils::resetSharedForTesting() { VLSharedInstance<VLSettingUtils>::reset(); }

// Registering here means that whoever obtains the shared instance finds the defaults in place
// before the first read.
VLSettingUtils::VLSettingUtils() { registerDefaults(); }

void VLSettingUtils::registerDefaults() {
    UserDefaults::Values defaults;
    for (const auto& entry : kKeys) {
        // Tests whether a default exists, not what it is: `clearAll` enters the map with false,
        // while `timeFormat` stays out of it.
        if (entry.defaultValue) defaults[std::string(entry.raw)] = *entry.defaultValue;
    }
    // Has to be added before the map is handed to the store below.
    defaults[keyText(Key::distanceUnits)] = std::string(raw(DistanceUnit::automatic));
    store().registerDefaults(defaults);
}

bool VLSettingUtils::boolValue(Key key) const { return store().boolForKey(raw(key)); }

// Boolean writes funnel into `changeValues`, so three setter calls in a row also synchronize the
// store three times.
void VLSettingUtils::setBoolValue(Key key, bool value) { changeValues(value, keyText(key)); }

// `key` is the store's text and is not checked against the table, so a misspelt key is stored
// without complaint and the named getters do not see it.
void VLSettingUtils::changeValues(UserDefaults::Value value, const std::string& key) {
    // The value must be in the store before `synchronize`, which would otherwise write out the old
    // state.
    store().set(key, std::move(value));
    // A store without a settings file keeps the value in memory; the store logs a failed write.
    store().synchronize();
}

// From here on, accessors tie a named property to its key. A new boolean setting needs an enum
// case, a table row at the same position and its accessors here.
bool VLSettingUtils::startTutorial() const { return boolValue(Key::startTutorial); }
void VLSettingUtils::setStartTutorial(bool value) { setBoolValue(Key::startTutorial, value); }
bool VLSettingUtils::navUseShortestRoute() const { return boolValue(Key::navUseShortestRoute); }
void VLSettingUtils::setNavUseShortestRoute(bool value) { setBoolValue(Key::navUseShortestRoute, value); }
bool VLSettingUtils::navOptionsEscalators() const { return boolValue(Key::navOptionsEscalators); }
void VLSettingUtils::setNavOptionsEscalators(bool value) { setBoolValue(Key::navOptionsEscalators, value); }
bool VLSettingUtils::navOptionsStairs() const { return boolValue(Key::navOptionsStairs); }
void VLSettingUtils::setNavOptionsStairs(bool value) { setBoolValue(Key::navOptionsStairs, value); }
bool VLSettingUtils::navOptionsElevators() const { return boolValue(Key::navOptionsElevators); }
void VLSettingUtils::setNavOptionsElevators(bool value) { setBoolValue(Key::navOptionsElevators, value); }
bool VLSettingUtils::clearAll() const { return boolValue(Key::clearAll); }
void VLSettingUtils::setClearAll(bool value) { setBoolValue(Key::clearAll, value); }

// Returns the stored text unchecked, so it may name no known unit; `preferredDistanceUnit` gives a
// checked result.
std::string VLSettingUtils::distanceUnits() const {
    return store().stringForKey(raw(Key::distanceUnits)).value_or(std::string(raw(DistanceUnit::automatic)));
}
// Accepts any text: "Yards" is stored and comes back from `distanceUnits`, while
// `preferredDistanceUnit` answers `automatic`.
void VLSettingUtils::setDistanceUnits(const std::string& value) {
    changeValues(value, keyText(Key::distanceUnits));
}
// Parses the text on every call. "Feet" gives `feet`, but "feet" fails the exact match and falls
// back to `automatic`.
VLSettingUtils::DistanceUnit VLSettingUtils::preferredDistanceUnit() const {
    return distanceUnitFromRaw(distanceUnits()).value_or(DistanceUnit::automatic);
}

bool VLSettingUtils::timeFormat() const { return boolValue(Key::timeFormat); }
void VLSettingUtils::setTimeFormat(bool value) { setBoolValue(Key::timeFormat, value); }
int64_t VLSettingUtils::preferredTimeFormat() const { return timeFormat() ? 24 : 12; }
// Derived from `preferredTimeFormat`, so the number and the pattern cannot disagree. With the
// usual pattern letters, five past nine in the evening reads 21:05 in the first form and 09:05 PM
// in the second.
std::string VLSettingUtils::prefrredTimeFormatSpecifier() const {
    return preferredTimeFormat() == 24 ? "HH:mm" : "hh:mm a";
}

bool VLSettingUtils::dynamicErrorBoundaryEnabled() const { return boolValue(Key::dynamicErrorBoundary); }
void VLSettingUtils::setDynamicErrorBoundaryEnabled(bool value) {
    setBoolValue(Key::dynamicErrorBoundary, value);
}
bool VLSettingUtils::redDotForOutdoorsOnPropertyEnabled() const {
    return boolValue(Key::redDotForOutdoorsOnProperty);
}
void VLSettingUtils::setRedDotForOutdoorsOnPropertyEnabled(bool value) {
    setBoolValue(Key::redDotForOutdoorsOnProperty, value);
}
bool VLSettingUtils::redDotForOutdoorsOffPremiseEnabled() const {
    return boolValue(Key::redDotForOutdoorsOffPremise);
}
void VLSettingUtils::setRedDotForOutdoorsOffPremiseEnabled(bool value) {
    setBoolValue(Key::redDotForOutdoorsOffPremise, value);
}
// Its writer is the static `enableFindAFriend`, not an instance setter.
bool VLSettingUtils::findAFriendIsEnabled() const { return boolValue(Key::findAFriendEnable); }
bool VLSettingUtils::postLiveLocationEnabled() const { return boolValue(Key::postLiveLocationEnable); }
void VLSettingUtils::setPostLiveLocationEnabled(bool value) {
    setBoolValue(Key::postLiveLocationEnable, value);
}
bool VLSettingUtils::postAnalyticsOnMobileDataEnabled() const {
    return boolValue(Key::postAnalyticsOnMobileDataEnable);
}
void VLSettingUtils::setPostAnalyticsOnMobileDataEnabled(bool value) {
    setBoolValue(Key::postAnalyticsOnMobileDataEnable, value);
}
bool VLSettingUtils::AllowOffPremiseBackgroundLocationScanning() const {
    return boolValue(Key::AllowOffPremiseBackgroundLocationScanning);
}
void VLSettingUtils::setAllowOffPremiseBackgroundLocationScanning(bool value) {
    setBoolValue(Key::AllowOffPremiseBackgroundLocationScanning, value);
}
bool VLSettingUtils::enableBluetoothAdHocScanning() const {
    return boolValue(Key::EnableBluetoothAdHocScanning);
}
void VLSettingUtils::setEnableBluetoothAdHocScanning(bool value) {
    setBoolValue(Key::EnableBluetoothAdHocScanning, value);
}

// Has no setter of its own; a value can be written through `changeValues` with the key's text.
bool VLSettingUtils::debugShowPropertyBoundary() const { return boolValue(Key::debugShowPropertyBoundary); }
bool VLSettingUtils::debugFeaturesPromotions() const { return boolValue(Key::debugFeaturesPromotions); }
bool VLSettingUtils::debugShowLaunchScreen() const { return boolValue(Key::debugShowLaunchScreen); }
bool VLSettingUtils::debugTestEnvironment() const { return boolValue(Key::debugTestEnvironment); }
// Leaves the staging switch as it is; `setEnvironment` writes the two as a pair.
void VLSettingUtils::setDebugTestEnvironment(bool value) { setBoolValue(Key::debugTestEnvironment, value); }
bool VLSettingUtils::debugStageEnvironment() const { return boolValue(Key::debugStageEnvironment); }
void VLSettingUtils::setDebugStageEnvironment(bool value) { setBoolValue(Key::debugStageEnvironment, value); }
// A separate key from `debugStageEnvironment`, and one that `setEnvironment` does not touch.
bool VLSettingUtils::isCMSStagingEnvModeEnabled() const {
    return boolValue(Key::StagingEnviourmentMobileMode);
}
void VLSettingUtils::setIsCMSStagingEnvModeEnabled(bool value) {
    setBoolValue(Key::StagingEnviourmentMobileMode, value);
}
bool VLSettingUtils::debugTestingBuildingEnvironment() const {
    return boolValue(Key::debugTestingBuildingEnvironment);
}
void VLSettingUtils::setDebugTestingBuildingEnvironment(bool value) {
    setBoolValue(Key::debugTestingBuildingEnvironment, value);
}
bool VLSettingUtils::debugPromotionBuilding() const { return boolValue(Key::debugPromotionBuilding); }
bool VLSettingUtils::debugTestModuleEnable() const { return boolValue(Key::debugTestModuleEnable); }
bool VLSettingUtils::debugReadFileAsIOS() const { return boolValue(Key::debugReadFileAsIOS); }
bool VLSettingUtils::debugTestFileIOSEncoding() const { return boolValue(Key::debugTestFileIOSEncoding); }
bool VLSettingUtils::debugDrawTrajectory() const { return boolValue(Key::debugDrawTrajectory); }
bool VLSettingUtils::debugDrawMaxStateHistory() const { return boolValue(Key::debugDrawMaxStateHistory); }
bool VLSettingUtils::debugTechnicalDifficultyAlert() const {
    return boolValue(Key::debugTechnicalDifficultyAlert);
}
void VLSettingUtils::setDebugTechnicalDifficultyAlert(bool value) {
    setBoolValue(Key::debugTechnicalDifficultyAlert, value);
}
bool VLSettingUtils::debugShowHamburgerMenu() const { return boolValue(Key::debugShowHamburgerMenu); }
void VLSettingUtils::setDebugShowHamburgerMenu(bool value) {
    setBoolValue(Key::debugShowHamburgerMenu, value);
}

// The two log switches are read at every log line, the engine's included: from a cache that any change of
// the store refreshes, so a line that is off costs one atomic load.
bool VLSettingUtils::vLogEnable() const {
    // Being a function-local static, the cache is shared by all instances and threads and outlives
    // a reset of the shared instance. It serves this key only; `dLogEnable` keeps its own.
    static UserDefaults::BoolCache cache;
    return store().boolForKey(raw(Key::vLogEnable), cache);
}
// The registered default is true, the opposite of `vLogEnable`: with nothing saved, debug lines
// are written and verbose lines are not.
bool VLSettingUtils::dLogEnable() const {
    static UserDefaults::BoolCache cache;
    return store().boolForKey(raw(Key::dLogEnable), cache);
}
// Read without a cache; the logger asks for it only after an error line has been written and its
// write mutex released.
bool VLSettingUtils::wtfAbortEnable() const { return boolValue(Key::wtfAbortEnable); }

// The two switches are written one after the other, not as one step: on the way from debug to
// staging, both are on between the writes.
void VLSettingUtils::setEnvironment(Environment environment) {
    // Holding the pointer keeps the instance alive for both writes, even if the shared one is
    // reset meanwhile.
    const auto settings = shared();
    switch (environment) {
        case Environment::production:
            settings->setBoolValue(Key::debugTestEnvironment, false);
            settings->setBoolValue(Key::debugStageEnvironment, false);
            break;
        case Environment::staging:
            settings->setBoolValue(Key::debugStageEnvironment, true);
            settings->setBoolValue(Key::debugTestEnvironment, false);
            break;
        case Environment::debug:
            settings->setBoolValue(Key::debugTestEnvironment, true);
            settings->setBoolValue(Key::debugStageEnvironment, false);
            break;
    }
}

// Creates the shared instance if there is none yet, so the defaults are registered before the
// value is written.
void VLSettingUtils::setVLog(bool value) { shared()->setBoolValue(Key::vLogEnable, value); }
// The value is saved in the store like the other switches, so it is not limited to the instance on
// which it was set.
void VLSettingUtils::setWtfAbort(bool value) { shared()->setBoolValue(Key::wtfAbortEnable, value); }
void VLSettingUtils::enableFindAFriend(bool value) { shared()->setBoolValue(Key::findAFriendEnable, value); }

namespace {

// A double as the platform's description writes it: the shortest text that reads back to it, with ".0"
// when it is whole ("1.0", "0.25").
std::string doubleDescription(double value) {
    // Large enough for any double: the shortest form takes at most 24 characters, as in
    // -1.7976931348623157e+308.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // `to_chars` writes no terminating zero, so the string is bounded by the returned end.
    std::string out(text, error == std::errc() ? end : text);
    // 2 becomes "2.0", while 0.25 and 1e+22 already show a point or an exponent and stay as they
    // are. Infinity and NaN contain neither character, so the finite check keeps ".0" off them.
    if (std::isfinite(value) && out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

}  // namespace

// Works on the shared instance, whichever object it is called on. The order is fields, log line,
// mode, completion, so the callback finds the new speed, path and mode in place.
void VLSettingUtils::setLocationSimulationDetails_Userpath_CompletedBlock(
    float speed, const std::vector<std::shared_ptr<VLMercatorZone>>& path,
    const std::function<void(bool)>& completedBlock) {
    // Lets callers pass an empty function. The capture by reference is sound because the lambda is
    // used only before this method returns.
    const auto complete = [&completedBlock](bool saved) {
        if (completedBlock) completedBlock(saved);
    };
    // Tested before the first assignment, so an earlier path and speed are kept.
    if (path.empty()) {
        complete(false);
        return;
    }
    const auto settings = shared();
    // Widening keeps the float's exact value, which the log text then shows: 1.5 stays 1.5, but
    // 0.1 appears as 0.10000000149011612.
    settings->simulatorSpeedModifier = static_cast<double>(speed);
    // Copies the list but shares the zones: later edits of the caller's vector do not reach the
    // stored path, while changes to a zone object do.
    settings->mercatorZone_Userpath = path;
    if (!settings->mercatorZone_Userpath) {
        complete(false);
        return;
    }
    // Built before the logger checks its level, so a long path costs this formatting even when
    // debug lines are off.
    std::string pathText = "[";
    for (size_t i = 0; i < settings->mercatorZone_Userpath->size(); ++i) {
        // The separator goes before every zone but the first, so two zones A and B give "[A, B]".
        if (i > 0) pathText += ", ";
        const auto& zone = (*settings->mercatorZone_Userpath)[i];
        // A null entry is accepted and stays in the stored path; only its text is replaced here.
        pathText += zone ? zone->description() : "nil";
    }
    pathText += "]";
    // A speed of 2 is logged as "Optional(2.0)".
    const std::string speedText =
        settings->simulatorSpeedModifier
            ? "Optional(" + doubleDescription(*settings->simulatorSpeedModifier) + ")"
            : "nil";
    // Both strings outlive the call, and the line is written before `p` returns, so the raw
    // pointers stay valid.
    VLPrint::p(VLPrint::Level::debug, __FILE__,
               "setLocationSimulationDetails(speed:Userpath:CompletedBlock:)", __LINE__,
               "Simulator Data saved speed:%s, Userpath:%s", speedText.c_str(), pathText.c_str());
    // Switched only once path and speed are stored, so code that acts on the new mode finds them
    // ready.
    VLCurrentOperationMode::set(OperationMode::LocationSimulator);
    complete(true);
}

}  // namespace Velnora
