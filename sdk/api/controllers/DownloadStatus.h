#pragma once

// How a property's stored map data stands against the newest version its information announces.

#include <cstdint>

namespace Velnora {

enum class DownloadStatus : int64_t {
    // A stored version exists and is not older than the newest announced one.
    Downloaded = 0,
    // No stored version (the store's version is 0 or less).
    NotDownloaded = 1,
    // A stored version exists but is older than the newest announced one.
    UpdateAvailable = 2,
    // The SDK has no information on the property.
    Unknown = 3,
};

}  // namespace Velnora
