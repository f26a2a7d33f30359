#pragma once

// An item of a file item store (VLFileManager): it has an identifier and writes itself as one JSON value.
// An item type also gives `static std::optional<Item> fromJson(const nlohmann::json&)`, which reads an
// item back (nothing when the value is not one).

#include <string>

#include <nlohmann/json.hpp>

namespace Velnora {

class VLFileItem {
  public:
    virtual ~VLFileItem() = default;
    // The key under which the store files the item.
    virtual std::string getId() const = 0;
    // The item as one JSON value.
    virtual nlohmann::json toJson() const = 0;
};

}  // namespace Velnora
