#pragma once

// One entry of the image index: an image identifier, the name of its file in the images folder, and the
// properties and buildings whose fetches included it (first recorded first, no repeats). Written as
// {"imageId": ..., "imageName": ..., "owners": [...]}, all three required when read.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/files/VLFileItem.h"
#include "sdk/files/VLImageIndexOwnership.h"

namespace Velnora {

class VLImageIndexItem : public VLFileItem {
  public:
    // An entry with no owner yet.
    VLImageIndexItem(std::string imageId, std::string imageName);

    std::string getId() const override { return imageId_; }
    const std::string& imageName() const { return imageName_; }
    const std::vector<VLImageIndexOwnership>& owners() const { return owners_; }

    // Appends a copy of `owner` (the index file is written by the store's save).
    void addOwnerUnsave(const VLImageIndexOwnership& owner);
    // Whether some owner has the same property and building as `owner`.
    bool isOwner(const VLImageIndexOwnership& owner) const;
    bool isEmpty() const { return owners_.empty(); }

    nlohmann::json toJson() const override;
    // Nothing unless `value` is an object with text "imageId" and "imageName" and an array "owners" of
    // readable owners.
    static std::optional<VLImageIndexItem> fromJson(const nlohmann::json& value);

  private:
    std::string imageId_;
    std::string imageName_;
    std::vector<VLImageIndexOwnership> owners_;
};

}  // namespace Velnora
