#pragma once

// The SDK's image store: the images that venue content names by identifier, each kept as a file in
// "Documents/images/" with the bytes as downloaded, an index "Documents/images.json" of every image and
// the properties and buildings whose fetches brought it, and a memory cache of decoded images and crops in
// front of the disk.
//
// The orchestrator keeps one store for the life of the process and sets it up once; other code may make
// short-lived stores (never set up) that only store files and read them by name. Copies of a store share
// its index, its cache and its queue.
//
// Identifiers name files and URLs, and they come from the content server, so only plain names are
// accepted: letters, digits, '.', '_' and '-', not starting with '.', at most 255 bytes ("../x", "a/b",
// "/etc/x" are refused wherever an identifier is taken). The same holds for the file names the index
// file records.
//
// Threads: fetches and removals are jobs run one at a time, in call order, on the store's serial queue
// "Serial_Image_Downloads" (made on the first job), each download blocking it; every other operation runs
// on the caller's thread, also while a job runs.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "platform/PlatformImage.h"

namespace Velnora {

class VLImageFileManager {
  public:
    using Completion = std::function<void(bool)>;
    // Image identifier to its location: an absolute "http..." address, or a path under the image base.
    using UrlMap = std::unordered_map<std::string, std::string>;
    using IntegerUrlMap = std::map<int64_t, std::string>;

    // The image base of the marketing-content service, "https://" + host + "/api/v1/interface/image",
    // without a trailing slash.
    static constexpr char kDefaultImageUrl[] = "https://marketing.velnora.com/api/v1/interface/image";

    // An empty store: nothing indexed until `setup()`.
    VLImageFileManager();

    // The image base of stores made from now on (deployment configuration; tests point it at a loopback
    // server), and back to the default. Thread-safe.
    static void setImageUrl(std::string imageUrl);
    static void resetImageUrlForTesting();

    // "<Documents>/images".
    static std::string imagesDirectory();
    // Whether `name` is accepted as an image identifier and file name.
    static bool isSafeImageName(const std::string& name);

    // Loads the index file and makes the images folder, removing the temporary files of image writes that
    // a killed process left there. Called at the start, before any image is stored.
    void setup() const;
    // The images folder, or nothing (logged) when the Documents folder cannot be had.
    std::optional<std::string> imageRoot() const;

    // Queues the removal of the map's identifiers (its keys) from the index and returns at once. The files
    // stay; the index file follows with the next fetch. Their decoded images and crops leave the memory
    // cache, so no look-up serves them afterwards.
    void removeImages(const UrlMap& urlMap) const;
    // Queues a fetch and returns at once. The job downloads each image not yet indexed (a location that
    // begins with "http" as it is, any other after the image base and "/"), stores it under its
    // identifier and indexes it for the owner of `dataId` of kind `type`; an image already indexed only
    // gains that owner, and is downloaded again only when its file has gone missing. Logged addresses
    // carry no access key value. It then writes the index file, calls `completion` (when given) on the queue
    // with false when some download brought no bytes, true otherwise, and posts "image.fetched".
    void fetchImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId, VLDataType type,
                                    Completion completion = nullptr) const;
    // The same with integer identifiers, taken as their decimal text.
    void fetchImagesFromServerAsync(const IntegerUrlMap& urlMap, int64_t dataId, VLDataType type,
                                    Completion completion = nullptr) const;

    // Writes `data` as the file `imageName`, whole or not at all. False, with an error line, when the name
    // is not plain, the folder cannot be formed or the write fails.
    bool storeImage(const std::vector<uint8_t>& data, const std::string& imageName) const;
    // The file location of image `id` ("file://" + path), whether or not it is stored; nothing when the
    // identifier is not plain or the folder cannot be had.
    std::optional<std::string> getImageFileUrl(const std::string& id) const;
    // The indexed image `id`, decoded: from the memory cache, else from its file (then cached); nothing
    // when it is not indexed, has no file or does not decode.
    std::shared_ptr<const PlatformImage> getImage(const std::string& id) const { return getImage(id, true); }
    // As `getImage(id)`; with `checkMap` false the index is not consulted and the file is named `stringId`.
    std::shared_ptr<const PlatformImage> getImage(const std::string& stringId, bool checkMap) const;
    // The indexed image's centred crop of `width` x `height` points, cached per size.
    std::shared_ptr<const PlatformImage> getImageWithSize(const std::string& stringId, double width,
                                                          double height) const;

    // Drops every decoded image and crop from memory, as the platform's caches do under memory
    // pressure; the next look-up reads the files again.
    void evictAll() const;

    // The memory cache key of a crop: the identifier, the width, "x", the height, each number in its
    // shortest form with at least one decimal ("abc40.0x30.0", "abc12.5x30.0").
    static std::string cropCacheKey(const std::string& stringId, double width, double height);

  private:
    // Whether the images folder holds a file `imageName` (a plain name).
    bool hasImageFile(const std::string& imageName) const;

    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Velnora
