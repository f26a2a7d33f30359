#pragma once

// The order of opening periods that a weekly table is built from: by opening weekday, then by closing
// weekday, both compared as the weekday's number. Hours and minutes take no part, so two periods with the
// same two days are equivalent (neither is before the other); use a stable sort to keep their order.
// There is no equality: two periods are the same only when they are the same object.

#include <memory>

#include "bridge/data/VLDailyBusinessHour.h"

namespace Velnora {

inline bool operator<(const VLDailyBusinessHour& a, const VLDailyBusinessHour& b) {
    if (a.dayOpens() != b.dayOpens()) return a.dayOpens() < b.dayOpens();
    return a.dayCloses() < b.dayCloses();
}
inline bool operator>(const VLDailyBusinessHour& a, const VLDailyBusinessHour& b) { return b < a; }
inline bool operator<=(const VLDailyBusinessHour& a, const VLDailyBusinessHour& b) { return !(b < a); }
inline bool operator>=(const VLDailyBusinessHour& a, const VLDailyBusinessHour& b) { return !(a < b); }

// The same order over shared periods, for sorting a record's list; a null period sorts first.
struct OpensEarlier {
    bool operator()(const std::shared_ptr<VLDailyBusinessHour>& a,
                    const std::shared_ptr<VLDailyBusinessHour>& b) const {
        if (!a || !b) return !a && b;
        return *a < *b;
    }
};

}  // namespace Velnora
