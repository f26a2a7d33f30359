/*
 * Turns the positioning-mode part of a map-data description into a chosen mode plus a table of
 * versions per mode. Parsing fills a local table first, then picks the mode from it in three
 * steps: the declared mode, a fallback when that mode has no version, and the testing override.
 * The outputs are written only after every entry has been read, so a failed read leaves the
 * caller's values alone.
 */
#include "engine/map-data/models/property/PositioningMode.h"

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

int32_t getDataMaxVersion(const MaxRootVersions& versions, PositioningMode mode) {
    const auto it = versions.find(mode);
    return it == versions.end() ? -1 : it->second;
}

bool deserializePositioningModes(const rapidjson::Value& obj, const std::string& logTag,
                                 PositioningMode* mode, MaxRootVersions* versions) {
    const JsonMember::Log log{logTag};
    std::string declared;
    const rapidjson::Value* roots = nullptr;
    if (!JsonMember::readString(obj, "positioningMode", &declared, log) ||
        !JsonMember::readObject(obj, "maxRootVersions", &roots, log)) {
        return false;
    }

    MaxRootVersions read;
    for (const auto& member : roots->GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsInt()) {
            debugLog.e("%s Failed to deserialize maxRootVersions: the version of %s is not an integer",
                       logTag.c_str(), name.c_str());
            return false;
        }
        const PositioningMode entryMode = Common::convertPositioningMode(name);
        const int32_t version = member.value.GetInt();
        const auto [it, inserted] = read.emplace(entryMode, version);
        // Two names may convert to one mode, and emplace keeps the entry already there. With
        // versions 7 and then 9 the stored 7 is raised to 9; with 9 and then 7 nothing changes.
        if (!inserted && version > it->second) it->second = version;
    }

    PositioningMode current = Common::convertPositioningMode(declared);
    if (!read.contains(current)) current = Common::getPositioningModeForMaxRootData(read);

    const auto testing = read.find(MODE_RD_TESTING);
    if (Current::enable_testing_positioning_mode && testing != read.end()) {
        const int32_t dataMaxVersion = getDataMaxVersion(read, current);
        const PositioningMode before = current;
        // The comparison is strict: testing version 15 replaces a current version 12, but 15
        // against 15 keeps the current mode. A mode without an entry counts as -1, so a testing
        // version of 0 already wins.
        if (dataMaxVersion < testing->second) current = MODE_RD_TESTING;
        debugLog.v("%s curPosMode: %s (v%d). rdTestingMode: (v%d) => %s (%s)", logTag.c_str(),
                   Common::getPositioningModeName(before).c_str(), dataMaxVersion, testing->second,
                   Common::getPositioningModeName(current).c_str(),
                   current != before ? "Overwritten" : "Original");
    }

    *mode = current;
    *versions = std::move(read);
    return true;
}

std::string describeVersions(const MaxRootVersions& versions, PositioningMode mode) {
    std::string text;
    for (const auto& [entryMode, version] : versions) {
        // The replacement of 0 by -1 applies to these lines only; the closing line prints the
        // result of getDataMaxVersion unchanged.
        text += Common::getPositioningModeName(entryMode) + ": " +
                std::to_string(version == 0 ? -1 : version) + "\n";
    }
    text += "Current Positioning Mode: " + Common::getPositioningModeName(mode) + " (" +
            std::to_string(getDataMaxVersion(versions, mode)) + ")\n";
    return text;
}

}  // namespace VelnoraCpp
