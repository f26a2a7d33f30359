#pragma once

// What a deep link into the application's map screens addresses, with the path text of each. Declared for
// the host application: nothing in the SDK parses or processes deep links. Compares and hashes by case.

#include <string_view>

namespace Velnora {

enum class DeepLinkConcern { Routing, Select, Alert, Emergency };

// "routing", "select", "alert" or "emergency".
constexpr std::string_view path(DeepLinkConcern concern) {
    switch (concern) {
        case DeepLinkConcern::Routing:
            return "routing";
        case DeepLinkConcern::Select:
            return "select";
        case DeepLinkConcern::Alert:
            return "alert";
        case DeepLinkConcern::Emergency:
            return "emergency";
    }
    return "";
}

}  // namespace Velnora
