/*
 * Stores images as files named by identifier, with an index of the owners that use them and a
 * memory cache of decoded images and crops. Fetches and removals run as jobs on one serial queue,
 * and each job holds the shared State, so it can outlive the store object that queued it. Look-ups
 * run on the caller's thread: a crop is sought in the cache first, a whole image in the index
 * (unless told to skip it), then the cache, then its file. Files and index entries change before
 * the matching cache entries are dropped, and that order must stay.
 */
#include "sdk/files/VLImageFileManager.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchQueue.h"
#include "platform/FileBytes.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileManager.h"
#include "sdk/files/VLImageIndexItem.h"
#include "sdk/models/ShortestNumberText.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLImageUtils.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLStringsUtils.h"

namespace Velnora {

namespace {

namespace fs = std::filesystem;

constexpr char kRootFolderName[] = "images";
constexpr char kFetchFunction[] = "fetchImagesFromServerAsync(urlMap:dataId:type:completion:)";

// Guards the configured base address. As a function-local static it is built on first use, so a
// store made during static initialization finds it ready.
std::mutex& imageUrlMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& configuredImageUrl() {
    static std::string url = VLImageFileManager::kDefaultImageUrl;
    return url;
}

// The index of the images: "images.json" in the Documents folder.
class ImageIndex : public VLFileManager<VLImageIndexItem> {
  public:
    std::string filename() const override { return "images.json"; }
};

// The body of a 2xx answer to a GET of `url`, waiting for it; nothing on any failure or an empty body.
// The transport's own time-outs end every wait.
std::optional<std::vector<uint8_t>> requestGetSync(const std::string& url) {
    // A promise can only be moved, while a callback kept in a `std::function` must be copyable, so
    // the lambda captures a shared pointer to it.
    auto reply = std::make_shared<std::promise<std::optional<std::vector<uint8_t>>>>();
    auto answer = reply->get_future();
    VLNetworkUtils::getData(
        url, [reply](std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                     std::optional<NetworkError> error) {
            const bool success = !error && data && !data->empty() && response &&
                                 VLNetworkUtils::checkForSuccess(response->statusCode);
            // Failure is also an answer: without a value set on this path the waiting thread, and
            // with it the whole queue, would hang.
            reply->set_value(success ? std::move(data) : std::nullopt);
        });
    return answer.get();
}

}  // namespace

// The store's shared parts: what copies of a store and its queued jobs hold.
struct VLImageFileManager::State {
    explicit State(std::string url) : imageUrl(std::move(url)) {}

    // Constant for the life of the store, so the queued jobs read it without a lock.
    const std::string imageUrl;
    ImageIndex index;

    std::shared_ptr<DispatchQueue> queue() {
        // Made on first use, so a store that only reads or writes files makes no queue. Threads
        // that race here all get the same one, which the one-at-a-time order of jobs depends on.
        std::call_once(queueOnce_,
                       [this] { queue_ = std::make_shared<DispatchQueue>("Serial_Image_Downloads"); });
        return queue_;
    }

    // Returns a shared pointer, so an image in a caller's hands stays alive when its entry is
    // evicted meanwhile.
    std::shared_ptr<const PlatformImage> cached(const std::string& key) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        const auto found = cache_.find(key);
        return found == cache_.end() ? nullptr : found->second;
    }
    // With 512 entries held, the next call empties the map and leaves just the new one. Two
    // threads that decode the same image may both arrive here; the later one replaces the earlier.
    void cache(const std::string& key, std::shared_ptr<const PlatformImage> image) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // Like the platform's memory caches under pressure, the cache lets everything go at its limit.
        if (cache_.size() >= kMaxCachedImages) cache_.clear();
        cache_.insert_or_assign(key, std::move(image));
    }
    void evictAll() {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        cache_.clear();
    }
    // Drops the image cached under `name` and its crops (keys that start with it).
    void forget(const std::string& name) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        for (auto entry = cache_.begin(); entry != cache_.end();) {
            // `rfind(name, 0)` tests only position 0, so this is a prefix match. Forgetting "abc"
            // drops "abc" and "abc40.0x30.0", and also "abcd", which merely has to be decoded
            // again. `erase` returns the next entry, as the erased iterator is no longer valid.
            entry = entry->first.rfind(name, 0) == 0 ? cache_.erase(entry) : std::next(entry);
        }
    }

  private:
    static constexpr size_t kMaxCachedImages = 512;
    std::once_flag queueOnce_;
    std::shared_ptr<DispatchQueue> queue_;
    std::mutex cacheMutex_;
    std::unordered_map<std::string, std::shared_ptr<const PlatformImage>> cache_;
};

// Copies the configured address under the lock; a later `setImageUrl` leaves this store as it is.
VLImageFileManager::VLImageFileManager() {
    std::lock_guard<std::mutex> lock(imageUrlMutex());
    state_ = std::make_shared<State>(configuredImageUrl());
}

void VLImageFileManager::setImageUrl(std::string imageUrl) {
    std::lock_guard<std::mutex> lock(imageUrlMutex());
    configuredImageUrl() = std::move(imageUrl);
}

void VLImageFileManager::resetImageUrlForTesting() { setImageUrl(kDefaultImageUrl); }

std::string VLImageFileManager::imagesDirectory() {
    return (fs::path(PlatformSandbox::documentsDirectory()) / kRootFolderName).string();
}

bool VLImageFileManager::isSafeImageName(const std::string& name) {
    return VLStringsUtils::isPlainFileName(name);
}

// The index is loaded first, then the folder is made, then leftovers are swept. The sweep accepts
// every name, which is why it belongs before the first image write.
void VLImageFileManager::setup() const {
    state_->index.setup();
    if (const std::optional<std::string> root = imageRoot()) {
        state_->index.createSubfolder(*root);
        // The images folder holds only images, so the temporary file of any name is a killed write's.
        AtomicFile::removeLeftoversIn(*root, [](std::string_view) { return true; });
    }
}

std::optional<std::string> VLImageFileManager::imageRoot() const {
    const std::optional<std::string> documents = state_->index.getDocumentDirURL();
    if (!documents) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "imageRoot", __LINE__, "Can not get document url.");
        return std::nullopt;
    }
    return (fs::path(*documents) / kRootFolderName).string();
}

void VLImageFileManager::removeImages(const UrlMap& urlMap) const {
    std::vector<std::string> ids;
    // Only the keys matter. They are copied because the job may run after the caller's map is
    // gone.
    for (const auto& entry : urlMap) ids.push_back(entry.first);
    state_->queue()->async([state = state_, ids = std::move(ids)] {
        for (const std::string& id : ids) {
            // The index entry goes first. In the other order, a look-up between the two steps
            // would still find the image indexed and could cache it again.
            state->index.remove(id);
            // Its decoded image and crops go with it, so that no crop of a removed image is served.
            state->forget(id);
        }
    });
}

void VLImageFileManager::fetchImagesFromServerAsync(const IntegerUrlMap& urlMap, int64_t dataId,
                                                    VLDataType type, Completion completion) const {
    UrlMap textKeys;
    // Different integers give different texts, so no entry is lost: 7 becomes "7" and -3 becomes
    // "-3", both plain names.
    for (const auto& [id, location] : urlMap) textKeys.emplace(std::to_string(id), location);
    fetchImagesFromServerAsync(textKeys, dataId, type, std::move(completion));
}

void VLImageFileManager::fetchImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId, VLDataType type,
                                                    Completion completion) const {
    // Copying the store shares its State, so the job works on the same index and cache even if the
    // caller's store is destroyed before it runs.
    state_->queue()->async([store = *this, urlMap, dataId, type, completion = std::move(completion)] {
        // Only a download without bytes turns this false. A refused name or address and a failed
        // write are logged but leave it true, and so does an empty map.
        bool result = true;
        // Built once per job, on the queue, so for a building the property is looked up when the
        // job runs and not when the fetch is requested.
        const VLImageIndexOwnership owner(dataId, type);
        for (const auto& [id, location] : urlMap) {
            // The identifier becomes a file name: one that is not plain is never downloaded.
            if (!isSafeImageName(id)) {
                VLPrint::p(VLPrint::Level::error, __FILE__, kFetchFunction, __LINE__,
                           "Cannot store image for imageName: %s", id.c_str());
                continue;
            }
            // A location "12/a.png" becomes the image base followed by "/12/a.png".
            const std::string address =
                location.rfind("http", 0) == 0 ? location : store.state_->imageUrl + "/" + location;
            if (!VLNetworkUtils::isValidURL(address)) {
                VLPrint::p(VLPrint::Level::error, __FILE__, kFetchFunction, __LINE__,
                           "Wrong url: %s, base = %s", VLUrlManager::maskedForLog(location).c_str(),
                           VLUrlManager::maskedForLog(store.state_->imageUrl).c_str());
                continue;
            }
            // This is a copy of the entry: changes to it reach the index only through the `set` at
            // the end of the loop.
            std::optional<VLImageIndexItem> item = store.state_->index.get(id);
            // An indexed image is downloaded again only when its file has gone missing.
            if (!item || !store.hasImageFile(item->imageName())) {
                const std::optional<std::vector<uint8_t>> data = requestGetSync(address);
                if (!data) {
                    VLPrint::p(VLPrint::Level::debug, __FILE__, kFetchFunction, __LINE__,
                               "Cannot fetch data from %s", VLUrlManager::maskedForLog(address).c_str());
                    result = false;
                } else if (!store.storeImage(*data, id)) {
                    VLPrint::p(VLPrint::Level::error, __FILE__, kFetchFunction, __LINE__,
                               "Cannot store image for imageName: %s", id.c_str());
                } else if (!item || item->imageName() != id) {
                    // The file now lies under the identifier; earlier owners stay recorded.
                    VLImageIndexItem stored(id, id);
                    // For example, entry "abc" recorded file "old.jpg", which has gone: the new
                    // bytes lie in "abc", so the entry is rebuilt with both names "abc" and the
                    // old owners. An entry whose file name already equals its identifier needs no
                    // rebuilding.
                    if (item) {
                        for (const VLImageIndexOwnership& earlier : item->owners())
                            stored.addOwnerUnsave(earlier);
                    }
                    item = std::move(stored);
                }
                // Empty here means the image was never indexed and could not be fetched or
                // written. An entry that existed before is kept and still gains the owner, and as
                // its file is still absent the next fetch tries again.
                if (!item) continue;
            }
            // `addOwnerUnsave` does not look for repeats, so this test is what keeps a repeated
            // fetch from listing the same owner twice.
            if (!item->isOwner(owner)) item->addOwnerUnsave(owner);
            store.state_->index.set(id, *item);
        }
        // Saving comes before the completion and the notification, so both are told only after the
        // index has been handed to disk. The three steps run once per job, even if every image was
        // skipped.
        store.state_->index.save();
        if (completion) completion(result);
        BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::imageFetched);
    });
}

// Checks the name itself, since callers other than the fetch job reach it directly. The cache is
// cleared of the name only after the write; earlier, a look-up in between could cache the old file
// again.
bool VLImageFileManager::storeImage(const std::vector<uint8_t>& data, const std::string& imageName) const {
    const std::optional<std::string> root = imageRoot();
    if (!root) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "storeImage(data:imageName:)", __LINE__,
                   "Can not get image root url.");
        return false;
    }
    if (!isSafeImageName(imageName)) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "storeImage(data:imageName:)", __LINE__,
                   "not an image name: %s", imageName.c_str());
        return false;
    }
    std::error_code error;
    // A store that was never set up may be the first to write, so the folder is made here too. The
    // error is not examined because a folder that cannot be used makes the write below fail.
    fs::create_directories(*root, error);
    const std::string path = (fs::path(*root) / imageName).string();
    // The view carries an explicit length, so zero bytes inside the image do not cut it short.
    if (!AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                           "VLImageFileManager")) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "storeImage(data:imageName:)", __LINE__,
                   "cannot write the image %s", imageName.c_str());
        return false;
    }
    // The cache may hold the image of an older file of the same name.
    state_->forget(imageName);
    return true;
}

// Any doubt counts as absent: a recorded name that is not plain, no folder, a directory of that
// name or a file system error all give false, and the fetch then downloads the image again.
bool VLImageFileManager::hasImageFile(const std::string& imageName) const {
    if (!isSafeImageName(imageName)) return false;
    const std::optional<std::string> root = imageRoot();
    std::error_code error;
    return root && fs::is_regular_file(fs::path(*root) / imageName, error);
}

// Uses the identifier itself as the file name and does not consult the index.
std::optional<std::string> VLImageFileManager::getImageFileUrl(const std::string& id) const {
    if (!isSafeImageName(id)) return std::nullopt;
    const std::optional<std::string> root = imageRoot();
    if (!root) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "getImageFileUrl(id:)", __LINE__,
                   "Can not get image root url.");
        return std::nullopt;
    }
    return "file://" + (fs::absolute(fs::path(*root)) / id).string();
}

std::shared_ptr<const PlatformImage> VLImageFileManager::getImage(const std::string& stringId,
                                                                  bool checkMap) const {
    std::string fileName = stringId;
    if (checkMap) {
        // The index is asked before the cache, so an image removed from the index is not served
        // from memory.
        const std::optional<VLImageIndexItem> item = state_->index.get(stringId);
        if (!item) return nullptr;
        fileName = item->imageName();
    }
    // The index file is outside input too: a recorded name must be a plain one.
    if (!isSafeImageName(stringId) || !isSafeImageName(fileName)) return nullptr;
    const std::optional<std::string> root = imageRoot();
    if (!root) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "getImage(stringId:checkMap:)", __LINE__,
                   "Can not get image root url.");
        return nullptr;
    }
    // Entries are keyed by identifier, not by file name, which lets `forget(id)` find them.
    // Reading and decoding happen outside the cache lock, so a slow decode does not hold up other
    // look-ups.
    if (auto image = state_->cached(stringId)) return image;
    const std::optional<std::vector<uint8_t>> bytes = readFileData((fs::path(*root) / fileName).string());
    if (!bytes) return nullptr;
    std::shared_ptr<const PlatformImage> image = PlatformImage::decode(*bytes);
    if (!image) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "getImage(stringId:checkMap:)", __LINE__,
                   "Image index exists, but can not get image with id: %s", stringId.c_str());
        return nullptr;
    }
    state_->cache(stringId, image);
    return image;
}

std::shared_ptr<const PlatformImage> VLImageFileManager::getImageWithSize(const std::string& stringId,
                                                                          double width, double height) const {
    const std::string key = cropCacheKey(stringId, width, height);
    // A hit returns without asking the index, so removed images rely on `forget` to drop their
    // crops. Identifiers that are not plain get past this only to be refused by `getImage`.
    if (auto crop = state_->cached(key)) return crop;
    const auto image = getImage(stringId, true);
    if (!image) return nullptr;
    auto crop = VLImageUtils::maskImageAndDecompress(image, width, height);
    // A failed crop is not cached, so the next call tries again.
    if (!crop) return nullptr;
    state_->cache(key, crop);
    return crop;
}

void VLImageFileManager::evictAll() const { state_->evictAll(); }

// The identifier must come first: `forget` finds the crops of an image by that prefix.
std::string VLImageFileManager::cropCacheKey(const std::string& stringId, double width, double height) {
    return stringId + shortestNumberText(width) + "x" + shortestNumberText(height);
}

}  // namespace Velnora
