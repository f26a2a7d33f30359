#pragma once

// The SDK's image store: image files by identifier in "Documents/images/", with the process's memory
// cache of image bytes (ImageCache) in front of the disk. An instance holds nothing; one may be made for
// each call. Identifiers name files, so only plain names are accepted: letters, digits, '.', '_' and
// '-', not starting with '.', at most 255 bytes (an identifier such as "../x" can neither write nor read
// outside the folder).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformImage.h"

namespace Velnora {

class VLImageFileManager {
  public:
    // "<Documents>/images".
    static std::string imagesDirectory();
    // Whether `name` is accepted as an image file name.
    static bool isSafeImageName(const std::string& name);

    // The image stored under `stringId`: from the memory cache, else decoded from its file (whose bytes
    // the cache then keeps); nothing when neither holds it, the bytes are no image, or the identifier is
    // not a plain name. "Can not get image root url." is logged when the folder cannot be formed.
    std::shared_ptr<const PlatformImage> getImage(const std::string& stringId) const;
    // Writes `data` as the file of `imageName`, whole or not at all. False, with an error line, when
    // the name is not plain, the folder cannot be formed or the write fails.
    bool storeImage(const std::vector<uint8_t>& data, const std::string& imageName) const;
    // The stored image's centred crop of `width` x `height` points, decoded ahead of display.
    std::shared_ptr<const PlatformImage> getImageWithSize(const std::string& stringId, double width,
                                                          double height) const;
};

}  // namespace Velnora
