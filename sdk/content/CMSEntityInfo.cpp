#include "sdk/content/CMSEntityInfo.h"

#include <algorithm>

namespace Velnora {

CMSEntityInfo::CMSEntityInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
    : entityId_(entityId), propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

std::shared_ptr<WeeklyBusinessHours> CMSEntityInfo::getBusinessHours() const {
    std::optional<Periods> periods = getOpeningHours();
    if (!periods) return nullptr;
    std::erase(*periods, nullptr);
    // A strict order (the looser "closing day not lower" test is no ordering a sort may be given), stable
    // so that equal periods keep the order they were stored in.
    std::stable_sort(periods->begin(), periods->end(), [](const auto& a, const auto& b) {
        if (a->dayOpens() != b->dayOpens()) return a->dayOpens() < b->dayOpens();
        return a->dayCloses() < b->dayCloses();
    });
    return std::make_shared<WeeklyBusinessHours>(std::move(*periods));
}

}  // namespace Velnora
