#pragma once

// Loading one image by a base address and an image id: from the image store's folder, else from the
// process's memory cache of image bytes, else by a download that the image store keeps (the memory
// cache under base address + id when the store cannot). No state of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformImage.h"

namespace Velnora {

class ImageFetcher {
  public:
    ImageFetcher() = delete;

    // The image (or nothing) and the image id the request named.
    using Completion = std::function<void(std::shared_ptr<const PlatformImage> image, const std::string& id)>;

    // The stored image of `identifier`, decoded afresh from its file; nothing when there is no such file
    // or it does not decode.
    static std::shared_ptr<const PlatformImage> saved(const std::string& identifier);
    // The bytes the memory cache keeps under `key`, decoded; nothing when absent or not an image.
    static std::shared_ptr<const PlatformImage> fetched(const std::string& key);

    // Finds the image `identifier` of `baseUrl` and calls `completion` exactly once. A stored or cached
    // image, and an id that cannot be made into an address, are answered at once on the caller's thread;
    // an empty id, a base that does not begin with "http", and every download result on the main queue.
    // A download counts when an HTTP status from 200 to 299 came with a body (an empty one too).
    static void fetchAsync(const std::string& baseUrl, const std::string& identifier, Completion completion);

    // Keeps downloaded image bytes: as the stored file `identifier` of a short-lived image store, or in
    // the memory cache under `cacheKey` when the store refuses them.
    static void keep(const std::vector<uint8_t>& bytes, const std::string& identifier,
                     const std::string& cacheKey);

    // `text` with every byte but letters, digits and "!$&'()*+,-.:;=[]_~" written as "%XX".
    static std::string hostEncoded(const std::string& text);
};

}  // namespace Velnora
