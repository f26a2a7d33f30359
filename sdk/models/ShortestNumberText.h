#pragma once

// A number as the shortest decimal text that reads back as the same value of its type, with ".0" after a
// whole number ("45.0", "1.5e+20"), the form log lines and stored dates use.

#include <charconv>
#include <string>
#include <type_traits>

namespace Velnora {

template <class Number>
std::string shortestNumberText(Number value) {
    static_assert(std::is_floating_point_v<Number>);
    char buffer[64];
    auto [end, status] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, status == std::errc() ? end : buffer);
    if (text.find_first_of(".eEna") == std::string::npos) text += ".0";
    return text;
}

}  // namespace Velnora
