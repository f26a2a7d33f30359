#pragma once

// The property's time zone, as the content reply names it.

#include <cstdint>
#include <string>
#include <utility>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A time zone's name and offset, both required and held as sent.
struct timeZone {
    std::string name;
    std::int64_t offset = 0;

    timeZone() = default;
    timeZone(std::string name, std::int64_t offset) : name(std::move(name)), offset(offset) {}

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("name", &timeZone::name), jsonField("offset", &timeZone::offset)};
    }
    bool operator==(const timeZone&) const = default;
};

}  // namespace Velnora
