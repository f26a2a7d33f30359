#pragma once

// The content versions of one property as the content synchronisation compares them: the sync identifier
// stored with the property's content and the one the content server reports now. A plain value.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct PropertySyncInfo {
    int64_t propertyId = 0;
    // The sync identifier stored with the property's content, when there is stored content.
    std::optional<std::string> saved;
    // The sync identifier the content server reports now, when it answered.
    std::optional<std::string> latest;

    // True when `latest` is present and non-empty and `saved` is absent, empty or different from it: the
    // property's content must be downloaded again.
    bool shouldDownload() const {
        if (!latest || latest->empty()) return false;
        return !saved || saved->empty() || *saved != *latest;
    }
};

}  // namespace Velnora
