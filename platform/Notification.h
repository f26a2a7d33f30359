#pragma once

// A notification as the notification centre delivers it: its name and, when the poster gave one, a
// user-information map. The map's keys are either an integer key (the value of an enumerator that the
// poster and its observers agree on) or a text key; the two never match each other, so the integer 3
// and the text "3" are different keys. Values are held as `std::any`: integers as `int64_t`, numbers
// as `double`, texts as `std::string`, identifier lists as `std::vector<int64_t>`, platform objects as
// `std::shared_ptr` of their class and dates as Unix time in milliseconds (`double`).

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Velnora {

// A user-information key: an enumerator's integer value or a text.
using NotificationKey = std::variant<int64_t, std::string>;
// A user-information map.
using NotificationUserInfo = std::map<NotificationKey, std::any>;

struct Notification {
    // The full name the notification was posted under.
    std::string name;
    // The poster's map; nothing when it posted none (an empty map is a map).
    std::optional<NotificationUserInfo> userInfo;

    // The value under `key` when the map holds one of type `T`; null otherwise (no map, no such key or
    // another type). The pointer lives as long as this notification.
    template <typename T>
    const T* value(const NotificationKey& key) const {
        if (!userInfo) return nullptr;
        const auto found = userInfo->find(key);
        return found == userInfo->end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

}  // namespace Velnora
