/*
 * Downloads property lists, categories and building entities, caches them as files and passes them
 * to the installed content delegate and map data store. `getPropertyAndCategorySync` drives the
 * whole chain on a worker thread. Requests are asynchronous; blocking methods wait on a
 * `DispatchGroup` that the reply handler leaves, so a handler that skipped its `leave` would hang
 * the caller. Handlers that need the client hold it weakly, which requires the object to be owned
 * by a `shared_ptr`. After a failed download the list, category and building paths fall back to
 * the last saved file.
 */
#include "sdk/network/VLNetworkManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformSandbox.h"
#include "platform/TextFile.h"
#include "platform/UserDefaults.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/network/PropertySyncInfo.h"
#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkManagerSupport.h"
#include "sdk/network/VLNetworkMapDataStore.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLPositioningMeta.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

using namespace network_support;

namespace {

constexpr char kMarketingBaseURL[] = "https://marketing.velnora.com/api/v1/interface/image/";

struct SharedState {
    std::mutex mutex;
    std::shared_ptr<VLNetworkManager> manager;
};

// The state is allocated once and never destroyed, so a thread that is still running while the
// process exits can lock the mutex without meeting a destroyed object.
SharedState& sharedState() {
    static SharedState* const state = new SharedState();
    return *state;
}

constexpr char kSyncFunction[] = "getPropertyAndCategorySync()";
constexpr char kSaveDataFunction[] = "saveData(compressedData:)";
// The descriptor under which the global categories are both saved and read back; with the id 0 the
// file is "0_GlobalCategories.json". Both uses must keep the same id and descriptor, or the
// fallback after a failed download finds nothing.
constexpr char kGlobalDescriptor[] = "GlobalCategories";

struct HandlerState {
    std::mutex mutex;
    VLNetworkManager::StatusMessageHandler handler;
};

// Kept for the life of the process, like the shared client's state, because a status may still be
// sent from a worker thread during exit.
HandlerState& handlerState() {
    static HandlerState* const state = new HandlerState();
    return *state;
}

// Copies the handler under the lock and calls it after the lock is released. A handler may
// therefore replace itself through `setStatusMessageHandler` without blocking on the same mutex.
// With no handler installed the status is dropped.
void sendStatus(int64_t messageType) {
    VLNetworkManager::StatusMessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerState().mutex);
        handler = handlerState().handler;
    }
    if (handler) handler(messageType);
}

// Accepts ASCII letters, digits, '_' and '-'; an empty string is refused. '-' has to stay allowed
// because ids are signed, so a prefix may be "-5", and '_' because a building's prefix joins two
// ids, as in "12_7". A '.' or '/' makes the name fail, so neither "..", nor a path with folders
// gets through.
bool isSafeDescriptor(const std::string& descriptor) {
    if (descriptor.empty()) return false;
    for (const char c : descriptor) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The whole file as UTF-8 text (invalid sequences become U+FFFD, which the JSON decoder reads as text).
std::optional<std::string> readWholeFile(const std::string& path) {
    return readTextFile(path, TextEncoding::Utf8);
}

std::string lastComponent(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// `level` is pasted behind `VLPrint::Level::`, so `error` here names the log level even where a
// local variable is called `error`. The function name is an argument because `__func__` inside a
// lambda is the name of its call operator; reply handlers pass the outer method's name as text
// instead.
#define VL_LOG(level, function, ...) \
    VLPrint::p(VLPrint::Level::level, __FILE__, function, __LINE__, __VA_ARGS__)

void VLNetworkManager::setStatusMessageHandler(StatusMessageHandler handler) {
    std::lock_guard<std::mutex> lock(handlerState().mutex);
    handlerState().handler = std::move(handler);
}

// Creates the client on the first call; the lock makes two first callers get the same object. The
// result is a shared pointer, so a caller's client stays alive even when `setSharedForTesting`
// puts another one in its place.
std::shared_ptr<VLNetworkManager> VLNetworkManager::shared() {
    SharedState& state = sharedState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.manager) state.manager = std::shared_ptr<VLNetworkManager>(new VLNetworkManager());
    return state.manager;
}

// Passing null empties the slot, and the next `shared()` then builds a new client.
void VLNetworkManager::setSharedForTesting(std::shared_ptr<VLNetworkManager> manager) {
    SharedState& state = sharedState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.manager = std::move(manager);
}

VLNetworkManager::VLNetworkManager(double retryInterval_s)
    : status_(VLNetworkStatus::shared()),
      retryStatus_(std::make_unique<VLNetworkRetryStatus>()),
      requestFactory_(std::make_unique<VLNetworkRequestFactory>()),
      url_(std::make_unique<VLUrlManager>()),
      marketingBaseURL_(kMarketingBaseURL),
      lastPostTime_(nowSeconds()),
      retryInterval_s_(retryInterval_s) {}

VLNetworkManager::~VLNetworkManager() = default;

// Takes the lock because a double that another thread may be writing cannot be read without one.
double VLNetworkManager::lastPostTime() const {
    VelnoraCpp::MutexLock lock(lastPostMutex_);
    return lastPostTime_;
}

// The language code of the device's current locale, or "en" when the locale identifier yields
// none.
std::string VLNetworkManager::getLanguageCode() {
    return PlatformLocale::languageCode(PlatformLocale::currentIdentifier()).value_or("en");
}

// Retries.

VLNetworkRetryManager& VLNetworkManager::retry() {
    // Built on first use and not in the constructor: `weak_from_this()` is empty until a
    // `shared_ptr` owns the client, and the retry manager would then hold a pointer that never
    // locks. `call_once` lets several threads ask first at the same time and still makes one
    // manager.
    std::call_once(retryOnce_, [this] {
        retry_ = std::make_unique<VLNetworkRetryManager>(weak_from_this(), retryInterval_s_);
    });
    return *retry_;
}

void VLNetworkManager::setup() { retry().startRetry(); }

void VLNetworkManager::createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                         std::optional<int64_t> id, std::optional<int64_t> language,
                                         std::optional<VLRequestType> type, FlagCompletion completion) {
    // The policy is recorded before the immediate round starts, so that round can already find it.
    // Without `retryNow` it waits for a later round.
    retry().createRetryPolicy(override, retryTimes, id, language, type, std::move(completion));
    if (retryNow) retry().retry();
}

// Property list and content synchronisation.

namespace {

// The slots that one run shares with the property-list reply handler. The handler fills them before it
// leaves the group; the run reads them after its wait.
struct ListRun {
    std::optional<VLPropertyList> list;
    std::optional<std::vector<uint8_t>> data;
    DispatchGroup group;
};

}  // namespace

// A count and not a flag, because several callers can be inside at once: with one run working and
// a second waiting for its turn the count is 2, and after the first has left it is 1, so this
// still answers true.
bool VLNetworkManager::isSynchronising() const { return synchronising_.load() > 0; }

// Keeps the setting in step with the list in use. A list without base map tiles removes the key;
// leaving it would keep the identifier of an earlier list.
void VLNetworkManager::storeBaseMapTiles(const VLPropertyList& list) {
    if (list.baseMapTiles) {
        UserDefaults::standard().set(kBaseMapTilesKey, UserDefaults::Value(list.baseMapTiles->getFilerId()));
    } else {
        UserDefaults::standard().removeObjectForKey(kBaseMapTilesKey);
    }
}

void VLNetworkManager::handlePropertyList(std::optional<VLPropertyList> list,
                                          const std::optional<HTTPURLResponse>& response,
                                          std::optional<VLPropertyList>& listSlot,
                                          std::optional<std::vector<uint8_t>>& dataSlot) {
    // A decoded list does not count on its own: without a response, or with a status that is not a
    // success, it is dropped here. The slot then stays empty and the waiting run turns to the
    // backup.
    if (!response || !VLNetworkUtils::checkForSuccess(response->statusCode)) list.reset();
    // The slot is filled before the encoding below, so a list that cannot be encoded for the
    // backup is still used by the run; only `dataSlot` stays empty then.
    listSlot = std::move(list);
    if (!listSlot) return;
    storeBaseMapTiles(*listSlot);
    // Read back from the settings for the log line; the text after `value_or` appears only there,
    // when no identifier is stored.
    const std::string stored = UserDefaults::standard().stringForKey(kBaseMapTilesKey).value_or("-111");
    VL_LOG(debug, kSyncFunction, "KEY_PROPERTYLIST_BASEMAPTILES_FILERID - %s", stored.c_str());
    // The backup is a plain file: it keeps everything of the list except the client key, which nothing
    // reads back from it.
    VLPropertyList backupCopy = *listSlot;
    backupCopy.licenceId.reset();
    const std::optional<std::string> encoded = JsonEncoder::encode(backupCopy);
    if (!encoded) {
        VL_LOG(warning, kSyncFunction, "%s",
               "Error: encoding propertyList failed with Error: the list holds a value JSON cannot carry");
        return;
    }
    std::vector<uint8_t> bytes(encoded->begin(), encoded->end());
    VL_LOG(debug, kSyncFunction, "%s", saveData(bytes) ? "Saved proto data." : "Unable to save proto data.");
    // Set whether or not the backup reached the disk, because the bytes themselves are complete.
    dataSlot = std::move(bytes);
}

// Runs one whole synchronisation on the calling thread and returns when it has ended. True means
// that a list with at least one property was found, from the server or the backup, and that the
// steps after it were gone through; it does not say that each download succeeded. The main thread
// is turned away before anything is counted or locked.
bool VLNetworkManager::getPropertyAndCategorySync() {
    if (DispatchQueue::isMainThread()) {
        VL_LOG(
            error, kSyncFunction, "%s",
            "Fatal Error. Please do not call this method on Main Thread. Call on main thread will never free "
            "the main thread anymore. The app will freeze forever.");
        return false;
    }
    // Raised before the lock is taken, so a caller that is still waiting for its turn already
    // counts as synchronising. `leaving` lowers it on every way out, early returns included. It is
    // declared before `runLock` and so destroyed after it: the next run can start before this one
    // stops counting, and the count does not drop to 0 between them.
    ++synchronising_;
    struct Leaving {
        std::atomic<int64_t>& count;
        ~Leaving() { --count; }
    } leaving{synchronising_};
    // One run at a time, from the request to the last store. Status handlers are called on this
    // thread while the lock is held, so a handler must not start another run itself; it would wait
    // for a mutex that its own thread holds.
    std::lock_guard<std::mutex> runLock(syncMutex_);

    // Shared with the reply handler, so the slots and the group live until both sides are done
    // with them. The group is entered before the request goes out, because the reply may come on
    // another thread before this one reaches its wait.
    auto run = std::make_shared<ListRun>();
    run->group.enter();
    sendStatus(kStatusDownloadStarting);
    const VLPropertyInfoRequest request = requestFactory_->createRequestForInfo();
    std::weak_ptr<VLNetworkManager> weakSelf = weak_from_this();
    VLNetworkUtils::requestPostAsync<VLPropertyList>(
        url_->getUrl(VLRequestType::propertyInfo), "POST", request.toDict(),
        [run, weakSelf](std::optional<VLPropertyList> list, auto, std::optional<HTTPURLResponse> response) {
            // The `leave` below stands outside this condition on purpose: when the client is gone
            // the list is not handled, but the waiting thread must still be released.
            if (const auto self = weakSelf.lock())
                self->handlePropertyList(std::move(list), response, run->list, run->data);
            run->group.leave();
        });
    run->group.wait();

    // The backup stands in only when no list arrived: a list that came but could not be re-encoded is
    // still the newest one.
    if (!run->list) {
        if (const auto backup = readBackupData()) {
            run->data = backup;
            // The view points into `backup`, which stays in scope until the decoding is over.
            DecodeResult<VLPropertyList> decoded = JsonDecoder::decode<VLPropertyList>(
                std::string_view(reinterpret_cast<const char*>(backup->data()), backup->size()));
            if (decoded) {
                run->list = std::move(decoded).toOptional();
                // The base map setting follows the backup list too, so it matches the list that
                // the rest of the run works with.
                storeBaseMapTiles(*run->list);
            } else {
                VLNetworkUtils::logDecodingFailure("", decoded.error());
                VL_LOG(warning, kSyncFunction, "Error: decode backup data to json format failed. %s",
                       decoded.error().description().c_str());
            }
        }
    }
    // Two different ends, both answered with false: here there is neither a reply nor a readable
    // backup; below there is a list, but its property map is missing or empty.
    if (!run->list) {
        sendStatus(kStatusNoPropertyList);
        return false;
    }
    if (!run->list->propertyMap || run->list->propertyMap->empty()) {
        sendStatus(kStatusNoProperties);
        return false;
    }
    sendStatus(kStatusProcessing);

    // JSON text of each property entry, by id. An entry that cannot be encoded is left out and its
    // id drops out of every later step: with the ids 5, 9 and 12, where 9 fails, `propertyIds`
    // becomes {5, 12}. The map also puts the ids in ascending order.
    std::map<int64_t, std::string> infos;
    for (const auto& [propertyId, entry] : *run->list->propertyMap) {
        if (std::optional<std::string> json = JsonEncoder::encode(entry))
            infos.emplace(propertyId, std::move(*json));
    }
    std::vector<int64_t> propertyIds;
    propertyIds.reserve(infos.size());
    for (const auto& entry : infos) propertyIds.push_back(entry.first);
    VL_LOG(debug, kSyncFunction, "Found %zu property infos from licence.", propertyIds.size());

    // Without a connection the check for changed content is skipped, and the run goes on with what
    // the content store already holds.
    if (Reachability::shared().checkReachable() != IsReachable::notReachable)
        refreshChangedContent(propertyIds);

    // Comes after the refresh, which returns once its downloads have been handed to the store; the
    // other way round, the content loaded into memory would be the one from before the refresh.
    const auto content = VLNetworkContentDelegate::installed();
    if (content) content->addStoredProperties(propertyIds);
    sendStatus(kStatusStoredContentLoaded);

    // Not waited for: the status sent below says that the work was queued, not that it has ended.
    // The task holds the client weakly, so a queued fetch does not keep it alive and simply does
    // nothing once it is gone.
    DispatchQueue::global(DispatchQos::Default).async([weakSelf, propertyIds] {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->cmsFetchGlobalCategories(propertyIds, [](std::shared_ptr<CMSCategoryTree>) {
            BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::categoriesGlobalUpdated);
        });
    });
    sendStatus(kStatusGlobalCategoriesStarted);

    // The group is shared because fetches may finish on other threads. Each property enters it
    // before its fetch starts and leaves it when the tree, or null, has come, so the wait covers
    // the whole list.
    const auto categories = std::make_shared<DispatchGroup>();
    cmsFetchPropertyCategories(propertyIds, categories);
    categories->wait();
    sendStatus(kStatusCategoriesFetched);

    // Last step: the map data store receives the encoded entries. When no store is installed the
    // step is left out and the run still counts as done.
    if (const auto store = VLNetworkMapDataStore::installed()) store->insertOrUpdateProperty(infos);
    return true;
}

// Finds out which properties have to be downloaded again. It pairs the sync identifier saved in
// the content store with the latest one from the server, lets `PropertySyncInfo` decide for each
// pair, and fetches the chosen properties in one blocking batch. It returns when that batch has
// been handled, which the caller relies on before it loads stored content.
void VLNetworkManager::refreshChangedContent(const std::vector<int64_t>& propertyIds) {
    std::map<int64_t, PropertySyncInfo> table;
    // Every requested id gets a row, also when nothing is known about it, so a property without
    // saved content still reaches the decision below.
    for (const int64_t id : propertyIds) table[id] = PropertySyncInfo{id, std::nullopt, std::nullopt};
    if (const auto content = VLNetworkContentDelegate::installed()) {
        for (const auto& row : content->fetchSyncIds(propertyIds)) {
            // A row for an id that was not asked for is ignored, and one without a sync identifier
            // leaves `saved` empty, the same as a property that is not stored.
            auto entry = table.find(row.propertyId);
            if (row.syncId && entry != table.end()) entry->second.saved = row.syncId;
        }
    }

    // The completions run on session threads, possibly at once: one mutex guards the answers.
    struct Answers {
        std::mutex mutex;
        std::map<int64_t, std::optional<std::string>> latest;
        DispatchGroup group;
    };
    auto answers = std::make_shared<Answers>();
    // The requests are started one after another without waiting in between, and the single wait
    // after the loop covers them. Each callback stores its answer before it leaves the group, so
    // `latest` is complete when the wait ends.
    for (const int64_t id : propertyIds) {
        answers->group.enter();
        cmsFetchPropertyLatestSyncId(id, [answers, id](std::optional<std::string> latest) {
            {
                std::lock_guard<std::mutex> lock(answers->mutex);
                answers->latest[id] = std::move(latest);
            }
            answers->group.leave();
        });
    }
    answers->group.wait();

    std::vector<int64_t> selected;
    std::lock_guard<std::mutex> lock(answers->mutex);
    for (auto& [id, info] : table) {
        // A failed check is stored as an empty answer, so `latest` in the row stays empty and the
        // decision is made without it.
        if (auto found = answers->latest.find(id); found != answers->latest.end())
            info.latest = found->second;
        const bool download = info.shouldDownload();
        VL_LOG(debug, kSyncFunction,
               "Property %lld:- Sync Status | Saved : '%s' | Latest '%s' | Need  %s download.",
               static_cast<long long>(id), info.saved.value_or("").c_str(), info.latest.value_or("").c_str(),
               download ? "to" : "not");
        if (download) selected.push_back(id);
    }
    // No completion is needed: the batch call itself blocks until each selected property has been
    // handled.
    if (!selected.empty()) cmsFetchPropertyInfoBatch(selected, nullptr);
}

bool VLNetworkManager::getPropertyInfosSync() { return getPropertyAndCategorySync(); }

// Moves the blocking run to a background queue, which also keeps it off the main thread, where it
// would be refused. The completion is called on that queue, not on the caller's thread.
// `shared_from_this()` throws when no `shared_ptr` owns the client.
void VLNetworkManager::getPropertyInfosAsync(FlagCompletion completion) {
    // The queued task keeps the client alive until it has run.
    DispatchQueue::global(DispatchQos::Background)
        .async([self = shared_from_this(), completion = std::move(completion)] {
            const bool result = self->getPropertyInfosSync();
            if (completion) completion(result);
        });
}

// Cleans up after writes that did not finish, in the two folders this class writes to. Each filter
// accepts just the file names that this class produces, because the Documents folder may hold
// other files too. Without a Documents folder there is nothing to do.
void VLNetworkManager::removeLeftoverFiles() const {
    const std::optional<std::string> documents = getDocumentsDirectory();
    if (!documents) return;
    const std::string backup = zipFileName_;
    AtomicFile::removeLeftoversIn((std::filesystem::path(*documents) / baseFolderName_).string(),
                                  [&](std::string_view target) { return target == backup; });
    // "<id>_<descriptor>.json", the id a number (a property's, a building's or 0): the names getFileName
    // makes, which a host's own files of Documents do not take.
    AtomicFile::removeLeftoversIn(*documents, [](std::string_view target) {
        constexpr std::string_view kJson = ".json";
        // `<=` also turns away a bare ".json", whose stem would be empty.
        if (target.size() <= kJson.size() || target.substr(target.size() - kJson.size()) != kJson)
            return false;
        const std::string stem(target.substr(0, target.size() - kJson.size()));
        // Everything before the first '_' must be a number, with an optional '-'.
        // "0_GlobalCategories.json" gives the id "0" and matches; "notes_2.json" gives "notes" and
        // does not.
        const size_t separator = stem.find('_');
        if (separator == std::string::npos || !isSafeDescriptor(stem)) return false;
        const std::string id = stem.substr(0, separator);
        const size_t digits = id.rfind('-', 0) == 0 ? 1 : 0;
        // The length check demands at least one digit: for "-" the size is 1 and `digits` is 1,
        // and for an empty id both are 0, so neither matches. Without it `all_of` would accept an
        // empty range.
        return id.size() > digits && std::all_of(id.begin() + static_cast<std::ptrdiff_t>(digits), id.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
    });
}

// Writes the bytes exactly as they are given; nothing is compressed here. The answer is false when
// there is no Documents folder or the write fails.
bool VLNetworkManager::saveData(const std::vector<uint8_t>& compressedData) {
    const std::optional<std::string> documents = getDocumentsDirectory();
    if (!documents) {
        VL_LOG(error, kSaveDataFunction, "%s", "Unable to save the backup: there is no Documents folder.");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(*documents) / baseFolderName_;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Only logged, since the write that follows fails by itself when the folder is really missing
    // and decides the result. A folder that already exists is not an error.
    if (error) VL_LOG(debug, kSaveDataFunction, "Unable to create directory: %s", error.message().c_str());
    // A temporary file renamed over the old backup: a failed or interrupted write keeps the last good list.
    return AtomicFile::write(
        (folder / zipFileName_).string(),
        std::string_view(reinterpret_cast<const char*>(compressedData.data()), compressedData.size()),
        "property list backup");
}

// The counterpart of `saveData`, built from the same folder and file name. It goes through the
// text reader, so invalid UTF-8 comes back replaced and not byte for byte; the backup is JSON
// text, for which this makes no difference. Nothing is returned when the folder or the file cannot
// be read.
std::optional<std::vector<uint8_t>> VLNetworkManager::readBackupData() {
    const std::optional<std::string> documents = getDocumentsDirectory();
    if (!documents) return std::nullopt;
    const std::optional<std::string> bytes =
        readWholeFile((std::filesystem::path(*documents) / baseFolderName_ / zipFileName_).string());
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// Content fetches.

void VLNetworkManager::cmsFetchPropertyLatestSyncId(
    int64_t propertyId, std::function<void(std::optional<std::string>)> completion) {
    // The address is a template: "$0" is replaced by the property's id before the staging marker
    // is considered.
    const std::string tag = "PropertySyncCheck:" + std::to_string(propertyId) + ":";
    const std::string address = withStaging(replaceAll(
        url_->getUrl(VLRequestType::CMSLatestSyncIdForProperty), "$0", std::to_string(propertyId)));
    VL_LOG(debug, __func__, "#CMSURL - fetchUrl .CMSLatestSyncIdForProperty: %s", address.c_str());
    VLNetworkUtils::requestPostAsync<std::map<std::string, std::string>>(
        address, "POST", CMSNetworkRequest().parameters(),
        [tag, completion = std::move(completion)](std::optional<std::map<std::string, std::string>> reply,
                                                  std::optional<NetworkError> error, auto) {
            if (!completion) return;
            // An error, an empty reply and a reply without "syncId" all end in an empty answer,
            // and each path calls the completion exactly once. `refreshChangedContent` leaves its
            // group in that completion, so a path without the call would block the run for good.
            // The handler does not need the client and answers even when it is gone.
            if (error) {
                VL_LOG(debug, "cmsFetchPropertyLatestSyncId(propertyId:completion:)",
                       "%s. Failed with error :- %s", tag.c_str(), error->message.c_str());
                completion(std::nullopt);
                return;
            }
            if (!reply) {
                completion(std::nullopt);
                return;
            }
            const auto found = reply->find("syncId");
            completion(found == reply->end() ? std::nullopt : std::optional<std::string>(found->second));
        });
}

// Shared by the batch and the single fetch. `tag` and `function` are kept as bare pointers until
// the reply comes, so callers have to pass string literals or other text that lives as long.
void VLNetworkManager::requestPropertyContent(int64_t propertyId, const char* tag, const char* function,
                                              std::function<void(bool handled)> handled) {
    const std::string address =
        withStaging(url_->getUrl(VLRequestType::propertyMetaDataBatch) + std::to_string(propertyId));
    VL_LOG(debug, function, "#CMSURL - fetchUrl .propertyMetaDataBatch:  %s", address.c_str());
    VLNetworkUtils::requestPostAsync<std::vector<EntitiesResponse>>(
        address, "POST", CMSNetworkRequest().parameters(),
        [tag, function, address, handled = std::move(handled)](
            std::optional<std::vector<EntitiesResponse>> replies, std::optional<NetworkError> error, auto) {
            if (error) {
                VL_LOG(error, function, "%s No data with %s. Failed with error :- %s", tag, address.c_str(),
                       error->message.c_str());
            } else if (replies) {
                const auto content = VLNetworkContentDelegate::installed();
                for (const EntitiesResponse& reply : *replies) {
                    // A reply without `info` names no property to store it under and is skipped;
                    // the others in the list are still saved.
                    if (reply.info && content) content->saveProperty(reply.info->propertyId, reply);
                }
            }
            // Called last, after the replies were given to the content store, so whoever waits for
            // it finds them saved. True means that the reply arrived and could be decoded; an
            // empty list, or no installed content side, counts as handled as well.
            handled(!error && replies.has_value());
        });
}

// Starts one request for each id and blocks until the last one has been handled. The outcome of a
// single property is ignored, so one failure does not stop the others. The completion, if there is
// one, runs on the calling thread after the wait.
void VLNetworkManager::cmsFetchPropertyInfoBatch(const std::vector<int64_t>& propertyIds,
                                                 std::function<void()> completion) {
    auto group = std::make_shared<DispatchGroup>();
    for (const int64_t id : propertyIds) {
        group->enter();
        requestPropertyContent(id,
                               "Batch Property Fetch :", "cmsFetchPropertyInfoBatch(propertyIds:completion:)",
                               [group](bool) { group->leave(); });
    }
    group->wait();
    if (completion) completion();
}

// Unlike the batch, this returns as soon as the request is started, and the completion comes from
// the reply handler.
void VLNetworkManager::cmsFetchPropertyInfo(int64_t propertyId, FlagCompletion completion) {
    requestPropertyContent(propertyId, "Property Fetch :", "cmsFetchPropertyInfo(propertyId:completion:)",
                           [completion = std::move(completion)](bool handled) {
                               if (completion) completion(handled);
                           });
}

bool VLNetworkManager::fetchLastestSyncId(int64_t /*propertyId*/) { return false; }

// Only starts the fetches; waiting is up to the caller, through the group it passes in. Without a
// group nobody could learn of the end, so nothing is started.
void VLNetworkManager::cmsFetchPropertyCategories(const std::vector<int64_t>& propertyIds,
                                                  const std::shared_ptr<DispatchGroup>& dispatchGroup) {
    if (!dispatchGroup) return;
    const auto content = VLNetworkContentDelegate::installed();
    for (const int64_t id : propertyIds) {
        dispatchGroup->enter();
        if (content) {
            // The content manager runs the fetch when there is one, and it comes back to this
            // class for the download. Without it the tree is requested here directly. Either way
            // the group is left from the callback, with or without a tree.
            content->fetchPropertyCategoryTree(id, [dispatchGroup] { dispatchGroup->leave(); });
        } else {
            getPropertyCategoryTree(
                id, [dispatchGroup](std::shared_ptr<CMSCategoryTree>) { dispatchGroup->leave(); });
        }
    }
}

// Tries to build the tree from the cached category file. The answer also says who owes the
// completion: with true it was passed on to the extraction, with false it has not been called and
// the caller must still see to it. One caller then goes on to download, the other reports null.
bool VLNetworkManager::extractFromCategoryFile(int64_t propertyId, const std::string& tag,
                                               const TreeCompletion& completion) {
    std::optional<PropertyCategoriesResponse> file = readPropertyCategoriesFromFile(propertyId);
    if (!file) {
        VL_LOG(debug, "cmsFetchPropertyCategoryTree(propertyId:completion:)",
               "%s Unable to extract from file.", tag.c_str());
        return false;
    }
    VL_LOG(debug, "cmsFetchPropertyCategoryTree(propertyId:completion:)",
           "%s Will attempt to extract from file.", tag.c_str());
    extractPropertyCategories(propertyId, *file, completion);
    return true;
}

// Chooses between the cached file and the server. The file is used when the content in memory and
// the stored categories carry the same sync identifier; in the other cases, or when that file
// cannot be read, the categories are downloaded.
void VLNetworkManager::cmsFetchPropertyCategoryTree(int64_t propertyId, TreeCompletion completion) {
    const std::string tag = "Property Categories:[" + std::to_string(propertyId) + "]:Fetching.";
    const auto content = VLNetworkContentDelegate::installed();
    const std::optional<std::string> current =
        content ? content->propertyContentSyncId(propertyId) : std::nullopt;
    const std::optional<std::string> stored =
        content ? content->fetchCategorySyncId(propertyId) : std::nullopt;
    // Both identifiers must be present, not empty and equal. With "a1" in memory and "a1" stored
    // the file is enough; with "a0" stored, or nothing, the download follows. Two empty strings
    // are equal but prove nothing, hence the extra test.
    if (current && stored && !current->empty() && *current == *stored) {
        VL_LOG(debug, __func__, "%s No need to download from server", tag.c_str());
        // `completion` is passed by reference and not moved here, because the download below still
        // needs it when the file turns out to be unusable.
        if (extractFromCategoryFile(propertyId, tag, completion)) return;
    }
    VL_LOG(debug, __func__, "%s Will need to download from server", tag.c_str());
    const std::string address = withStaging(url_->getUrl(VLRequestType::CMSCategoriesForProperty) +
                                            std::to_string(propertyId) + "/categories");
    VL_LOG(debug, __func__, "#CMSURL - fetchUrl .CMSCategoriesForProperty: %s", address.c_str());
    std::weak_ptr<VLNetworkManager> weakSelf = weak_from_this();
    VLNetworkUtils::requestPostAsync<PropertyCategoriesResponse>(
        address, "POST", CMSNetworkRequest().parameters(),
        [weakSelf, propertyId, completion = std::move(completion)](
            std::optional<PropertyCategoriesResponse> reply, std::optional<NetworkError> error, auto) {
            const auto self = weakSelf.lock();
            // With the client gone the reply is not processed, but the completion is still called,
            // since a group may be waiting for it.
            if (!self) {
                if (completion) completion(nullptr);
                return;
            }
            self->handlePropertyCategories(propertyId, std::move(reply), std::move(error), completion);
        });
}

void VLNetworkManager::handlePropertyCategories(int64_t propertyId,
                                                std::optional<PropertyCategoriesResponse> reply,
                                                std::optional<NetworkError> error,
                                                const TreeCompletion& completion) {
    const std::string tag = "Property Categories:[" + std::to_string(propertyId) + "]:Fetching.";
    constexpr char kFunction[] = "cmsFetchPropertyCategoryTree(propertyId:completion:)";
    if (error) {
        VL_LOG(error, kFunction, "%s Download from server failed with error :- %s", tag.c_str(),
               error->message.c_str());
        // The right-hand side runs only when no file could be used, so the completion is called
        // once: by the extraction, or here with null.
        if (!extractFromCategoryFile(propertyId, tag, completion) && completion) completion(nullptr);
        return;
    }
    if (!reply) {
        VL_LOG(error, kFunction, "%s Downloaded from server. But unable to process", tag.c_str());
        if (completion) completion(nullptr);
        return;
    }
    VL_LOG(debug, kFunction, "%s Downloaded from server. Now processing", tag.c_str());
    // The file write is only queued here, so the tree does not wait for the disk. The extraction
    // calls the completion, and the content store is written after that, with its result merely
    // logged.
    writePropertyCategoriesToFile(propertyId, *reply);
    extractPropertyCategories(propertyId, *reply, completion);
    savePropertyCategoriesInDB(propertyId, reply, [](bool) {});
}

void VLNetworkManager::cmsFetchGlobalCategories(const std::vector<int64_t>& properties,
                                                TreeCompletion completion) {
    constexpr char kTag[] = "Global Categories Fetch:";
    if (properties.empty()) {
        VL_LOG(error, __func__, "%s Unable to fetch global categories without properties", kTag);
        if (completion) completion(nullptr);
        return;
    }
    std::vector<int64_t> sorted;
    for (const int64_t id : properties) {
        if (id != 78) sorted.push_back(id);
    }
    // Sorting gives the same address for the same set of properties, whatever order they came in.
    // Each id is followed by a comma, the last one too: {9, 3} becomes "3,9,".
    std::sort(sorted.begin(), sorted.end());
    std::string list;
    for (const int64_t id : sorted) list += std::to_string(id) + ",";
    const std::string address = withStaging(url_->getUrl(VLRequestType::CMSCategoriesGlobal) + list);
    VL_LOG(debug, __func__, "#CMSURL fullUrl .CMSCategoriesGlobal: %s", address.c_str());
    VL_LOG(debug, __func__, "%s fetching from %s", kTag, address.c_str());
    std::weak_ptr<VLNetworkManager> weakSelf = weak_from_this();
    VLNetworkUtils::requestPostAsync<GlobalCategoriesResponse2>(
        address, "POST", GlobalCategoriesRequest2().parameters(),
        [weakSelf, completion](std::optional<GlobalCategoriesResponse2> reply,
                               std::optional<NetworkError> error, auto) {
            if (const auto self = weakSelf.lock())
                self->handleGlobalCategories(std::move(reply), std::move(error), completion);
        });
    if (completion) completion(nullptr);
}

// Handles the answer to the global category request. A good reply is written to the cache file and
// installed as the global tree; after an error the file from an earlier reply is decoded and
// installed in its place.
void VLNetworkManager::handleGlobalCategories(std::optional<GlobalCategoriesResponse2> reply,
                                              std::optional<NetworkError> error,
                                              const TreeCompletion& completion) {
    constexpr char kTag[] = "Global Categories Fetch:";
    constexpr char kFunction[] = "cmsFetchGlobalCategories(properties:completion:)";
    const auto content = VLNetworkContentDelegate::installed();
    if (error) {
        VL_LOG(error, kFunction, "%s Unable to fetch Global Categories from . Failed with error :- %s", kTag,
               error->message.c_str());
        const std::optional<std::string> path = getPathWithFileName(0, kGlobalDescriptor);
        if (!path) return;
        VL_LOG(error, kFunction, "%s will use json file for 0.", kTag);
        const std::optional<std::string> bytes = readWholeFile(*path);
        if (!bytes) {
            VL_LOG(error, kFunction,
                   "%s Found No Global Categories. Failed with error :- the file cannot be read", kTag);
            // Null tells the caller that neither the server nor the file gave a tree; the same
            // goes for a file that cannot be decoded.
            if (completion) completion(nullptr);
            return;
        }
        DecodeResult<GlobalCategoriesResponse2> decoded =
            JsonDecoder::decode<GlobalCategoriesResponse2>(*bytes);
        if (!decoded) {
            VL_LOG(error, kFunction, "%s Found No Global Categories. Failed with error :- %s", kTag,
                   decoded.error().description().c_str());
            if (completion) completion(nullptr);
            return;
        }
        // The tree is made by the content side. Without one there is nothing to build it with, and
        // the completion gets null although the file was good.
        std::shared_ptr<CMSCategoryTree> tree =
            content ? content->installGlobalCategories(decoded.value()) : nullptr;
        if (completion) completion(std::move(tree));
        return;
    }
    if (!reply) return;
    // A reply that cannot be encoded is only missing from the cache; it is still installed below.
    if (std::optional<std::string> encoded = JsonEncoder::encode(*reply)) {
        saveJson(0, kGlobalDescriptor, std::move(*encoded));
    } else {
        VL_LOG(error, kFunction,
               "%s Saving global categories json data failed with error : the reply holds a value JSON "
               "cannot carry "
               "for 0",
               kTag);
    }
    std::shared_ptr<CMSCategoryTree> tree = content ? content->installGlobalCategories(*reply) : nullptr;
    if (completion) completion(std::move(tree));
}

// Building content.

bool VLNetworkManager::cmsFetchBuildingData(int64_t propertyId, int64_t buildingId, bool syncCheck) {
    const std::string tag =
        "Building Entities Fetch:[" + std::to_string(propertyId) + ":" + std::to_string(buildingId) + "].";
    // `syncCheck` set to true skips the whole comparison and goes straight to the server.
    // Otherwise the cached file serves when the building's saved sync identifier equals that of
    // the property content in memory.
    if (!syncCheck) {
        const auto content = VLNetworkContentDelegate::installed();
        const std::optional<std::string> latest =
            content ? content->propertyContentSyncId(propertyId) : std::nullopt;
        const std::optional<std::string> saved =
            content ? content->fetchBuildingSyncId(propertyId, buildingId) : std::nullopt;
        if (latest && saved && !latest->empty() && *latest == *saved) {
            VL_LOG(debug, __func__, "%s No need to download stores", tag.c_str());
            // Matching identifiers do not prove that the file is still there or readable. When it
            // is not, control falls through to the download.
            if (std::optional<EntitiesResponse> file = readBuildingDataFromFile(propertyId, buildingId)) {
                VL_LOG(debug, __func__, "%s Will attempt to extract from file.", tag.c_str());
                extractBuildingData(propertyId, buildingId, *file, nullptr);
                return true;
            }
        }
    }
    VL_LOG(debug, __func__, "%s Do need to download stores", tag.c_str());
    // The handler writes the result before it leaves the group; it is read only after the wait.
    struct BuildingRun {
        DispatchGroup group;
        bool result = false;
    };
    auto run = std::make_shared<BuildingRun>();
    // Entered before the request, so a fast reply cannot leave the group first. The handler owns a
    // share of `run`, which keeps the group and the result alive while it works.
    run->group.enter();
    const std::string address = withStaging(replaceAll(
        replaceAll(url_->getUrl(VLRequestType::propertyEntities), "$0", std::to_string(propertyId)), "$1",
        std::to_string(buildingId)));
    VL_LOG(debug, __func__, "#CMSURL - fetchUrl .propertyEntities: %s", address.c_str());
    std::weak_ptr<VLNetworkManager> weakSelf = weak_from_this();
    VLNetworkUtils::requestPostAsync<EntitiesResponse>(
        address, "POST", CMSNetworkRequest().parameters(),
        [run, weakSelf, propertyId, buildingId, tag](std::optional<EntitiesResponse> reply,
                                                     std::optional<NetworkError> error, auto) {
            // When the client is gone `result` keeps its initial false, and the group is left all
            // the same. Until that happens the calling thread is blocked.
            if (const auto self = weakSelf.lock())
                run->result =
                    self->handleBuildingData(propertyId, buildingId, tag, std::move(reply), std::move(error));
            run->group.leave();
        });
    run->group.wait();
    VL_LOG(debug, __func__, "%s After requesting data.", tag.c_str());
    return run->result;
}

// Runs on the reply's thread while `cmsFetchBuildingData` waits for its result. True means that
// building content, from the reply or from the cached file, was passed on to the content side. It
// does not report how the extraction or the save went, because both are started with a null
// completion.
bool VLNetworkManager::handleBuildingData(int64_t propertyId, int64_t buildingId, const std::string& tag,
                                          std::optional<EntitiesResponse> reply,
                                          std::optional<NetworkError> error) {
    constexpr char kFunction[] = "cmsFetchBuildingData(propertyId:buildingId:syncCheck:)";
    if (error) {
        VL_LOG(debug, kFunction, "%s Download data from server failed with error ... %s", tag.c_str(),
               error->message.c_str());
        // The cached file is the fallback for a failed request only; when there is no error but
        // also no reply, the method answers false without reading it.
        std::optional<EntitiesResponse> file = readBuildingDataFromFile(propertyId, buildingId);
        if (!file) {
            VL_LOG(debug, kFunction, "%s Unable to extract from file.", tag.c_str());
            return false;
        }
        VL_LOG(debug, kFunction, "%s Will attempt to extract from file.", tag.c_str());
        extractBuildingData(propertyId, buildingId, *file, nullptr);
        return true;
    }
    if (!reply) {
        VL_LOG(debug, kFunction, "%s Unable to download data from server.", tag.c_str());
        return false;
    }
    VL_LOG(debug, kFunction, "%s Able to download from server.", tag.c_str());
    // Writing the cache file is queued in the background, so the extraction right after it does
    // not wait for the disk.
    writeBuildingDataToFile(propertyId, buildingId, *reply);
    extractBuildingData(propertyId, buildingId, *reply, nullptr);
    saveBuildingEntitiesInDB(propertyId, buildingId, reply, nullptr);
    return true;
}

void VLNetworkManager::getBuildingDataForProperty(int64_t propertyId, int64_t buildingId, bool syncCheck,
                                                  FlagCompletion completion) {
    // Capturing by reference works because the queue's `sync` returns after the block has run, so
    // the parameters outlive it. The completion has therefore been called by the time this method
    // returns.
    DispatchQueue::global(DispatchQos::Background).sync([&] {
        const bool result = cmsFetchBuildingData(propertyId, buildingId, syncCheck);
        if (completion) completion(result);
    });
}

void VLNetworkManager::getBuildingData(int64_t /*buildingId*/, FlagCompletion /*completion*/) {}

void VLNetworkManager::getPropertyCategoryTree(int64_t propertyId, TreeCompletion completion) {
    // `sync` covers only the start of the fetch. With a usable file the tree comes before this
    // returns; with a download it comes later from the reply handler. That is why the completion
    // is moved into the inner callback and not captured there by reference.
    DispatchQueue::global(DispatchQos::Background).sync([&] {
        cmsFetchPropertyCategoryTree(
            propertyId, [completion = std::move(completion)](std::shared_ptr<CMSCategoryTree> tree) {
                if (completion) completion(std::move(tree));
            });
    });
}

void VLNetworkManager::getPropertyMetaDataAsync(int64_t /*propertyId*/, FlagCompletion completion) {
    // The queued task keeps the client alive until it has run.
    DispatchQueue::global(DispatchQos::Background)
        .async([self = shared_from_this(), completion = std::move(completion)] {
            if (completion) completion(false);
        });
}

// Content handed to the content manager and the content store.

void VLNetworkManager::extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                                 const TreeCompletion& completion) {
    // The slot is read once into a local pointer, so the content side cannot vanish between the
    // test and the call. Without one the completion gets null at once, which releases a caller
    // that is waiting for the tree.
    const auto content = VLNetworkContentDelegate::installed();
    if (content) {
        content->extractPropertyCategories(propertyId, data, completion);
    } else if (completion) {
        completion(nullptr);
    }
}

void VLNetworkManager::extractBuildingData(int64_t propertyId, int64_t buildingId,
                                           const EntitiesResponse& data, const FlagCompletion& completion) {
    // Follows the same rule as the categories: with no content side installed the outcome is false
    // and is reported at once. A null completion is allowed, and the building paths here pass one.
    const auto content = VLNetworkContentDelegate::installed();
    if (content) {
        content->extractBuildingData(propertyId, buildingId, data, completion);
    } else if (completion) {
        completion(false);
    }
}

namespace {

// The store's callback: logs the outcome under `tag`, then passes it on.
VLNetworkContentDelegate::FlagCompletion savedCallback(const std::string& tag, const char* function,
                                                       VLNetworkManager::FlagCompletion completion) {
    // The tag is copied into the callback, while `function` stays a pointer; callers pass
    // `__func__`, which has static storage and remains valid after they return.
    return [tag, function, completion = std::move(completion)](bool success) {
        VL_LOG(debug, function, "%s %s saving data to cache", tag.c_str(), success ? "Success" : "Failure");
        if (completion) completion(success);
    };
}

}  // namespace

void VLNetworkManager::savePropertyCategoriesInDB(int64_t propertyId,
                                                  const std::optional<PropertyCategoriesResponse>& data,
                                                  const FlagCompletion& completion) {
    const std::string tag = "Property Categories:[" + std::to_string(propertyId) + "]:Saving.";
    VL_LOG(debug, __func__, "%s Started processing categories.", tag.c_str());
    if (!data) return;
    VL_LOG(debug, __func__, "%s Found PropertyCategoriesResponse", tag.c_str());
    // The outcome is logged even when the caller gave no completion. Without a content side the
    // same callback is run with false, so that case leaves a log line too.
    auto callback = savedCallback(tag, __func__, completion);
    if (const auto content = VLNetworkContentDelegate::installed())
        content->savePropertyCategories(propertyId, *data, callback);
    else
        callback(false);
}

void VLNetworkManager::saveBuildingEntitiesInDB(int64_t propertyId, int64_t buildingId,
                                                const std::optional<EntitiesResponse>& data,
                                                const FlagCompletion& completion) {
    const std::string ids = std::to_string(propertyId) + " - " + std::to_string(buildingId);
    const std::string tag =
        "Building Entities Save: [" + std::to_string(propertyId) + ":" + std::to_string(buildingId) + "]";
    VL_LOG(debug, __func__, "%s Started processing data for %s.", tag.c_str(), ids.c_str());
    if (!data) return;
    VL_LOG(debug, __func__, "%s Found EntitiesResponse for %s", tag.c_str(), ids.c_str());
    // Built before the content side is looked up, so a missing one is logged as a failed save
    // through the same path.
    auto callback = savedCallback(tag, __func__, completion);
    if (const auto content = VLNetworkContentDelegate::installed())
        content->saveStore(propertyId, buildingId, *data, callback);
    else
        callback(false);
}

// Content JSON file cache.

std::optional<std::string> VLNetworkManager::getDocumentsDirectory() const {
    const std::string documents = PlatformSandbox::documentsDirectory();
    std::error_code error;
    // The overload with an error code does not throw. A folder that is missing or cannot be
    // examined counts as absent; it is not created here, and the file operations then do nothing.
    if (!std::filesystem::is_directory(documents, error)) return std::nullopt;
    return documents;
}

// The one place that forms cache file names, so reads and writes agree: "12" and "X" give
// "12_X.json". `removeLeftoverFiles` recognises this pattern, so a change here has to be repeated
// there.
std::string VLNetworkManager::getFileName(const std::string& prefix, const std::string& descriptor) {
    return prefix + "_" + descriptor + ".json";
}

std::string VLNetworkManager::getFileName(int64_t dataId, const std::string& descriptor) {
    return getFileName(std::to_string(dataId), descriptor);
}

std::optional<std::string> VLNetworkManager::getPathWithFileName(const std::string& prefix,
                                                                 const std::string& descriptor) const {
    // Only plain names: a descriptor or prefix from outside can never step out of the folder.
    if (!isSafeDescriptor(prefix) || !isSafeDescriptor(descriptor)) return std::nullopt;
    const std::optional<std::string> documents = getDocumentsDirectory();
    if (!documents) return std::nullopt;
    return (std::filesystem::path(*documents) / getFileName(prefix, descriptor)).string();
}

std::optional<std::string> VLNetworkManager::getPathWithFileName(int64_t dataId,
                                                                 const std::string& descriptor) const {
    return getPathWithFileName(std::to_string(dataId), descriptor);
}

void VLNetworkManager::saveJson(const std::string& prefix, const std::string& descriptor,
                                std::string jsonData) {
    const std::optional<std::string> path = getPathWithFileName(prefix, descriptor);
    if (!path) return;
    // The path is worked out on the calling thread and the write is queued, with the text moved
    // into the task. The method returns before the file exists, so a read straight afterwards may
    // still find the earlier content. Success or failure shows only in the log.
    DispatchQueue::global(DispatchQos::Background).async([path = *path, jsonData = std::move(jsonData)] {
        const std::string name = lastComponent(path);
        if (AtomicFile::write(path, jsonData, "content json file"))
            VL_LOG(debug, "saveJson(_:descriptor:jsonData:)", "Saved json to %s", name.c_str());
        else
            VL_LOG(error, "saveJson(_:descriptor:jsonData:)", "Unable to save json to %s", name.c_str());
    });
}

void VLNetworkManager::saveJson(int64_t dataId, const std::string& descriptor, std::string jsonData) {
    saveJson(std::to_string(dataId), descriptor, std::move(jsonData));
}

// The second parameter serves as the file's descriptor, whatever its name says. The text is
// returned undecoded, and nothing is returned for a refused name or an unreadable file.
std::optional<std::string> VLNetworkManager::readJson(int64_t dataId, const std::string& languageCode) const {
    const std::optional<std::string> path = getPathWithFileName(dataId, languageCode);
    if (!path) return std::nullopt;
    return readWholeFile(*path);
}

namespace {

// Encodes `data` and queues it as the file `prefix`_`descriptor`.json; logs `failure` + the reason when
// the reply cannot be encoded.
template <class Reply>
void writeReply(VLNetworkManager& manager, const std::string& prefix, const char* descriptor,
                const Reply& data, const char* function,
                const std::function<std::string(const std::string&)>& failure) {
    // The file holds the decoded reply encoded anew, not the bytes the server sent, so `readReply`
    // can decode it with the same type.
    std::optional<std::string> encoded = JsonEncoder::encode(data);
    if (!encoded) {
        VL_LOG(error, function, "%s", failure("the reply holds a value JSON cannot carry").c_str());
        return;
    }
    manager.saveJson(prefix, descriptor, std::move(*encoded));
}

// Reads and decodes the file `prefix`_`descriptor`.json. Without a path: nothing, silently. A file that
// cannot be read or decoded: `failure`(path, reason) is logged and nothing is returned.
template <class Reply>
std::optional<Reply> readReply(
    const VLNetworkManager& manager, const std::string& prefix, const char* descriptor, const char* function,
    const std::function<std::string(const std::string&, const std::string&)>& failure) {
    const std::optional<std::string> path = manager.getPathWithFileName(prefix, descriptor);
    if (!path) return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(*path);
    if (!bytes) {
        VL_LOG(error, function, "%s", failure(*path, "The file could not be read.").c_str());
        return std::nullopt;
    }
    // Decoding may fail although the file was read, for example when its JSON does not fit
    // `Reply`. This is logged and treated like a missing file, so callers have one case to handle.
    DecodeResult<Reply> decoded = JsonDecoder::decode<Reply>(*bytes);
    if (!decoded) {
        VL_LOG(error, function, "%s", failure(*path, decoded.error().description()).c_str());
        return std::nullopt;
    }
    return std::move(decoded).toOptional();
}

// The separator keeps different pairs apart: 12 and 7 give "12_7", while 1 and 27 give "1_27";
// without it both would be "127" and share one file.
std::string pair(int64_t propertyId, int64_t buildingId) {
    return std::to_string(propertyId) + "_" + std::to_string(buildingId);
}

}  // namespace

void VLNetworkManager::writePropertyCategoriesToFile(int64_t propertyId,
                                                     const PropertyCategoriesResponse& data) {
    const std::string id = std::to_string(propertyId);
    const std::string tag = "Property Categories:[" + id + "]:Writing.";
    // The lambda captures local variables by reference. This holds because `writeReply` calls it
    // before it returns and does not pass it to the queued write.
    writeReply(*this, id, kPropertyCategories, data, __func__, [&](const std::string& error) {
        return tag + " Saving property categories json failed with error : " + error + " for Property:" + id;
    });
}

std::optional<PropertyCategoriesResponse> VLNetworkManager::readPropertyCategoriesFromFile(
    int64_t propertyId) const {
    const std::string id = std::to_string(propertyId);
    const std::string tag = "Property Categories:[" + id + "]:Reading.";
    // Uses the same id and descriptor as the matching write; if one of them changed alone, the
    // cached categories would no longer be found.
    return readReply<PropertyCategoriesResponse>(
        *this, id, kPropertyCategories, __func__, [&](const std::string& location, const std::string& error) {
            return tag + " Retrieving data from " + location + " failed with error : " + error +
                   " for Property:" + id;
        });
}

void VLNetworkManager::writeBuildingDataToFile(int64_t propertyId, int64_t buildingId,
                                               const EntitiesResponse& data) {
    const std::string tag =
        "Saving building data for:[" + std::to_string(propertyId) + "|" + std::to_string(buildingId) + "]";
    // The prefix is made of both ids, because buildings of different properties are cached side by
    // side in one folder.
    writeReply(
        *this, pair(propertyId, buildingId), kBuildingEntities, data, __func__,
        [&](const std::string& error) { return tag + " Saving building json failed with error : " + error; });
}

std::optional<EntitiesResponse> VLNetworkManager::readBuildingDataFromFile(int64_t propertyId,
                                                                           int64_t buildingId) const {
    const std::string tag = "Retrieving building data for:[" + std::to_string(propertyId) + "|" +
                            std::to_string(buildingId) + "].";
    std::optional<EntitiesResponse> reply =
        readReply<EntitiesResponse>(*this, pair(propertyId, buildingId), kBuildingEntities, __func__,
                                    [&](const std::string& location, const std::string& error) {
                                        return tag + " Failed with error : " + error + ". Path: " + location;
                                    });
    // Failures have already been logged by `readReply`, so only the success is added here.
    if (reply) VL_LOG(debug, __func__, "%s Completed with success.", tag.c_str());
    return reply;
}

void VLNetworkManager::writePropertyDataToFile(int64_t propertyId, const EntitiesResponse& data) {
    const std::string id = std::to_string(propertyId);
    const std::string tag = "Saving property data for:" + id;
    // Property content has its own descriptor, so it does not overwrite the category file that is
    // stored under the same property id.
    writeReply(*this, id, kPropertyInfo, data, __func__, [&](const std::string& error) {
        return tag + " Saving property json failed with error : " + error + " for Property:" + id;
    });
}

std::optional<EntitiesResponse> VLNetworkManager::readPropertyDataFromFile(int64_t propertyId) const {
    const std::string id = std::to_string(propertyId);
    const std::string tag = "Retrieving property data for:" + id;
    return readReply<EntitiesResponse>(*this, id, kPropertyInfo, __func__,
                                       [&](const std::string& location, const std::string& error) {
                                           return tag + " Retrieving data from " + location +
                                                  " failed with error : " + error + " for Property:" + id;
                                       });
}

}  // namespace Velnora
