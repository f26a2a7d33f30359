#pragma once

// The result of an online keyword search: how many entities matched and the ones returned.

#include <cstdint>
#include <utility>
#include <vector>

#include "sdk/models/CMSOnlineSearchResultEntity.h"

namespace Velnora {

/// `total` matches on the server, `entities` the hits of this reply. A plain value.
struct CMSOnlineSearchResultInfo {
    std::int64_t total = 0;
    std::vector<CMSOnlineSearchResultEntity> entities;

    CMSOnlineSearchResultInfo() = default;
    CMSOnlineSearchResultInfo(std::int64_t total, std::vector<CMSOnlineSearchResultEntity> entities)
        : total(total), entities(std::move(entities)) {}
    bool operator==(const CMSOnlineSearchResultInfo&) const = default;
};

}  // namespace Velnora
