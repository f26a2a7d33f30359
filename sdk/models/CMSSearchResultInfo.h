#pragma once

// One hit of a global content search: a map entity of some property, with its name and icon.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

/// A found map entity: where it is, its name and the id of its icon image in the chosen language. The icon
/// is fetched from `iconBaseUrl` followed by `iconImage`. A plain value.
struct CMSSearchResultInfo {
    std::int64_t propertyId = 0;
    std::int64_t buildingId = 0;
    std::int64_t floorId = 0;
    std::int64_t entityId = 0;
    std::string longName;
    std::optional<std::string> iconImage;
    std::string iconBaseUrl = defaultIconBaseUrl();

    CMSSearchResultInfo() = default;
    CMSSearchResultInfo(std::int64_t propertyId, std::int64_t buildingId, std::int64_t floorId,
                        std::int64_t entityId, std::string longName, std::optional<std::string> iconImage,
                        std::string iconBaseUrl = defaultIconBaseUrl());

    /// The icon address a record takes when none is given: "https://<host>/api/v1/storage?key=<key>&id=",
    /// from the file-storage host and icon read key set with `setIconStorage`. The URL manager sets them
    /// from the server settings in force; nothing here holds a host or a key of its own. Thread-safe.
    static std::string defaultIconBaseUrl();
    /// Sets the file-storage host (a host name, optionally with ":port") and the icon read key of the
    /// default icon address (deployment configuration). Thread-safe.
    static void setIconStorage(std::string host, std::string iconReadKey);
    /// Back to no host and no key.
    static void resetIconStorageForTesting();
};

}  // namespace Velnora
