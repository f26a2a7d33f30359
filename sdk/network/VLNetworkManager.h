#pragma once

// The SDK layer's client of its servers: the property-list synchronisation with its backup, the content
// fetches with their JSON file cache, the live-position and push-token posts and the retry hooks. The
// system uses one network client, `shared()`: the orchestrator, the content manager and the retry timer
// all reach the same object, so retry policies and the retry timer exist once per process. Subclasses
// (tests) may replace the virtual operations; internal calls go through them. An instance is always held
// by a std::shared_ptr (`shared()`, or std::make_shared for a subclass): reply handlers reach it through a
// weak reference, so a reply that arrives after it has gone is dropped.
//
// Threads: every operation may be called from any thread unless its comment says otherwise. The fields
// set at construction never change; `lastPostTime` is guarded by its own mutex and the retry manager
// is created once under a once-flag.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/DispatchGroup.h"
#include "sdk/models/CMSOnlineSearchResultInfo.h"
#include "sdk/models/CMSSearchResultInfo.h"
#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/VLNetworkRequestFactory.h"
#include "sdk/network/VLNetworkRetryManager.h"
#include "sdk/network/VLNetworkRetryStatus.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLUrlManager.h"

namespace Velnora {

class CMSCategoryTree;
class VLPosition;
struct EntitiesResponse;
struct GlobalCategoriesResponse2;
struct PropertyCategoriesResponse;
struct VLPropertyList;

class VLNetworkManager : public std::enable_shared_from_this<VLNetworkManager> {
  public:
    // Receives the synchronisation's status messages 1 to 7 on the synchronising thread.
    using StatusMessageHandler = std::function<void(int64_t messageType)>;
    using TreeCompletion = std::function<void(std::shared_ptr<CMSCategoryTree> tree)>;
    using FlagCompletion = std::function<void(bool success)>;

    // The status messages of the synchronisation.
    static constexpr int64_t kStatusDownloadStarting = 1;
    static constexpr int64_t kStatusNoPropertyList = 2;
    static constexpr int64_t kStatusNoProperties = 3;
    static constexpr int64_t kStatusProcessing = 4;
    static constexpr int64_t kStatusStoredContentLoaded = 5;
    static constexpr int64_t kStatusGlobalCategoriesStarted = 6;
    static constexpr int64_t kStatusCategoriesFetched = 7;
    // The settings key of the property list's base-map tile package.
    static constexpr char kBaseMapTilesKey[] = "KEY_PROPERTYLIST_BASEMAPTILES_FILERID";

    // Installs the receiver of the status messages (the set-up controller); null removes it.
    static void setStatusMessageHandler(StatusMessageHandler handler);

    // The one network client of the process, made on first use (thread-safe).
    static std::shared_ptr<VLNetworkManager> shared();
    // Replaces the shared client (null: the next `shared()` makes a fresh one). Tests only.
    static void setSharedForTesting(std::shared_ptr<VLNetworkManager> manager);

    virtual ~VLNetworkManager();
    VLNetworkManager(const VLNetworkManager&) = delete;
    VLNetworkManager& operator=(const VLNetworkManager&) = delete;

    VLNetworkStatus& status() const { return status_; }
    VLNetworkRetryStatus& retryStatus() const { return *retryStatus_; }
    VLNetworkRequestFactory& requestFactory() const { return *requestFactory_; }
    const VLUrlManager& url() const { return *url_; }
    const std::string& marketingBaseURL() const { return marketingBaseURL_; }
    const std::string& baseFolderName() const { return baseFolderName_; }
    const std::string& zipFileName() const { return zipFileName_; }

    // Seconds since 1970 of the last live-position post; the construction time before the first.
    double lastPostTime() const;

    // Posts `pos` to the live-position endpoint when more than 5 s have passed since the last post
    // (checked and updated as one step); returns at once, the reply is ignored. The setting
    // "VLPostLiveLocationEnable" is the caller's to check: the positioning adapter calls only while on.
    void postLivePosition(const VLPosition& pos);
    // Posts the push token and the application package name with the device identifier; returns at once.
    void postUserFirebaseToken(const std::string& firebaseToken, const std::string& appPackageName);

    // The current locale's language code, or "en" when it has none.
    virtual std::string getLanguageCode();

    // Retries.

    // Starts the retry timer of the retry manager (created on first use).
    virtual void setup();
    // Removes the temporary files that writes of the client's own files (the property list's backup,
    // the content replies' JSON files "<id>_<descriptor>.json" in Documents) killed before their rename
    // left; no other file of Documents is touched. For the SDK's start, before any download.
    void removeLeftoverFiles() const;
    // Hands the policy to the retry manager; with `retryNow` also runs one retry tick at once on the
    // caller's thread.
    virtual void createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                   std::optional<int64_t> id, std::optional<int64_t> language,
                                   std::optional<VLRequestType> type, FlagCompletion completion);
    // The retry manager, created on first use (once, also under concurrent first use).
    VLNetworkRetryManager& retry();

    // Property list and content synchronisation.

    // Downloads the property list (falling back to the backup), refreshes the content of the properties
    // whose sync identifier changed, loads the stored content, starts the global category download, fetches
    // every property's category tree and stores the list's entries in the map-data store, sending status
    // messages 1 to 7 on the calling thread. Blocks; runs are serialised (a second caller waits for the
    // first run to end). True only when a non-empty list was processed. On the main thread it logs an error
    // and returns false at once.
    virtual bool getPropertyAndCategorySync();
    // `getPropertyAndCategorySync()` on the caller's thread.
    virtual bool getPropertyInfosSync();
    // Runs `getPropertyInfosSync()` on a background global queue, then calls `completion` (when given) there
    // with its result; returns at once.
    virtual void getPropertyInfosAsync(FlagCompletion completion);
    // True while a synchronisation runs or waits for the one running.
    bool isSynchronising() const;

    // Replaces the backup Documents/PropertyProto/Backup.zip with `compressedData` (the property list's JSON
    // text, which the synchronisation writes without the list's client key): written to a temporary file and
    // renamed, so a failed write keeps the old backup. True when the file now holds the bytes; false, with a
    // log line, without a Documents folder.
    virtual bool saveData(const std::vector<uint8_t>& compressedData);
    // The backup's bytes, or nothing when it cannot be read.
    virtual std::optional<std::vector<uint8_t>> readBackupData();

    // Content fetches.

    // Asks the content server for the property's latest content sync identifier; `completion` is called
    // once on a session thread with it, or with nothing on any failure.
    virtual void cmsFetchPropertyLatestSyncId(int64_t propertyId,
                                              std::function<void(std::optional<std::string>)> completion);

    // Searches and holidays (VLNetworkManagerSearch.cpp, VLNetworkManagerRequests.cpp).

    // Receives the hits of a global search, in reply order (possibly none), or nothing on failure.
    using SearchCompletion = std::function<void(std::optional<std::vector<CMSSearchResultInfo>> hits)>;
    // A holiday reply: per key a map of texts; the keys are not interpreted.
    using HolidayReply = std::map<std::string, std::map<std::string, std::string>>;

    // Searches the content of `propertyIds` (in this order, duplicates kept) for the entities of the
    // category `categoryName`. `completion` (when given) is called once on a session thread, or at once
    // when the address is not valid.
    virtual void cmsGlobalSearchCategories(const std::vector<int64_t>& propertyIds,
                                           const std::string& categoryName, SearchCompletion completion);
    // Searches the content of `propertyIds` for the entities that match `lookup`; hits on floors 0 and
    // below are left out. Called back as `cmsGlobalSearchCategories`.
    virtual void cmsGlobalSearch(const std::vector<int64_t>& propertyIds, const std::string& lookup,
                                 SearchCompletion completion);
    // Downloads the holidays of `countryCode` in `year` and logs them. Blocks until the reply has been
    // handled; `completion` (when given) is called once before, with the reply or nothing on failure. Not
    // on the main thread.
    virtual void cmsFetchHolidays(int64_t year, const std::string& countryCode,
                                  std::function<void(std::optional<HolidayReply>)> completion);
    // End of the block of VLNetworkManagerSearch.cpp and VLNetworkManagerRequests.cpp.

    // Downloads the content of every property (one request each) and stores each reply with its sync
    // identifier in the content store; blocks until every reply has been handled, then calls `completion`
    // (when given) with nothing.
    virtual void cmsFetchPropertyInfoBatch(const std::vector<int64_t>& propertyIds,
                                           std::function<void()> completion);
    // Downloads the content of one property and stores each reply with its sync identifier in the content
    // store; returns at once. `completion` (when given) is called once on a session thread after the reply
    // was handled: true when a reply list arrived and was handed on, false after a transport error or a
    // reply that does not decode (nothing is stored then).
    virtual void cmsFetchPropertyInfo(int64_t propertyId, FlagCompletion completion);
    // Kept for subclasses: always false, requests nothing.
    virtual bool fetchLastestSyncId(int64_t propertyId);
    // For each property enters `dispatchGroup` and starts its category-tree fetch through the content
    // manager, which leaves the group once when that fetch has ended; returns without waiting.
    virtual void cmsFetchPropertyCategories(const std::vector<int64_t>& propertyIds,
                                            const std::shared_ptr<DispatchGroup>& dispatchGroup);
    // The category tree of one property: from its file when the stored categories carry the content's sync
    // identifier, else downloaded (then cached, extracted and stored), falling back to the file when the
    // download fails. `completion` is called once with the tree or nothing.
    virtual void cmsFetchPropertyCategoryTree(int64_t propertyId, TreeCompletion completion);
    // Downloads the global category tree of the properties; `completion` is called with nothing at once and
    // again with the tree (or nothing) when the reply has been handled; an empty list calls it once.
    virtual void cmsFetchGlobalCategories(const std::vector<int64_t>& properties, TreeCompletion completion);

    // The content of one building: from its file when the held property content and the stored building
    // content carry the same non-empty sync identifier (not checked when `syncCheck` is true), else
    // downloaded, then cached, extracted and stored, falling back to the file when the download fails.
    // True when content was extracted. Blocks until the reply has been handled; not on the main thread.
    virtual bool cmsFetchBuildingData(int64_t propertyId, int64_t buildingId, bool syncCheck);
    // Runs `cmsFetchBuildingData` on a background global queue and calls `completion` (when given) there
    // with its result; the caller waits until the completion has run. Not on the main thread.
    virtual void getBuildingDataForProperty(int64_t propertyId, int64_t buildingId, bool syncCheck,
                                            FlagCompletion completion);
    // Calls `completion` (when given) with false on a background global queue; requests nothing. Returns
    // at once.
    virtual void getPropertyMetaDataAsync(int64_t propertyId, FlagCompletion completion);
    // Kept for subclasses: does nothing, and `completion` is never called.
    virtual void getBuildingData(int64_t buildingId, FlagCompletion completion);
    // Starts `cmsFetchPropertyCategoryTree` on a background global queue, waits until that call has
    // returned, and passes its tree (or nothing) on to `completion`, which may come later on a session
    // thread.
    virtual void getPropertyCategoryTree(int64_t propertyId, TreeCompletion completion);
    // Downloads the property's destination instructions and hands a non-empty reply to the content store.
    // `completion` is called once, with true when a status-200 reply in UTF-8 was taken (and, when not
    // empty, stored), else false; on a session thread, or at once when the address is not valid.
    virtual void cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion);
    // The keyword search of one property, one page: `completion` is called once, with the result or with
    // nothing on failure; on a session thread, or at once on the caller's thread when the network is not
    // reachable (nothing is sent then). `text` and `lang` are percent-encoded into the query.
    virtual void cmsOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang,
                                 int64_t page, int64_t limit,
                                 std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion);
    // Downloads the recorded data-capture package of `dataCaptureId` from the positioning-data server.
    // `completion` is called exactly once, never on the calling thread: on a session thread with the
    // package bytes (gzip-compressed, unchanged), or with nothing on a failed transfer, a status outside
    // 200-299 or an empty reply (an address that cannot be formed answers nothing on a background global
    // queue). The transfer's time-outs bound the wait. Returns at once.
    virtual void fetchDataForDataCapture(int64_t dataCaptureId,
                                         std::function<void(std::optional<std::vector<uint8_t>>)> completion);

    // Content handed to the content manager and the content store (through the installed
    // VLNetworkContentDelegate); see that interface.

    void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                   const TreeCompletion& completion);
    void extractBuildingData(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                             const FlagCompletion& completion);
    // Logs and hands the reply to the category store; without a reply only the start line is logged.
    void savePropertyCategoriesInDB(int64_t propertyId, const std::optional<PropertyCategoriesResponse>& data,
                                    const FlagCompletion& completion);
    // Logs and hands the reply to the building store; without a reply only the start line is logged.
    void saveBuildingEntitiesInDB(int64_t propertyId, int64_t buildingId,
                                  const std::optional<EntitiesResponse>& data,
                                  const FlagCompletion& completion);

    // Content JSON file cache, directly in the Documents folder. Names are "<prefix>_<descriptor>.json";
    // a descriptor holds only letters, digits, "_" and "-" (any other gives no path). Writes are queued on a
    // background global queue and return at once; reads are synchronous. Without a Documents folder writes do
    // nothing and reads give nothing, silently.

    // The descriptors of the content files.
    static constexpr char kPropertyInfo[] = "PropertyInfo";
    static constexpr char kPropertyCategories[] = "PropertyCategories";
    static constexpr char kBuildingEntities[] = "BuildingEntities";

    // The Documents folder, or nothing.
    std::optional<std::string> getDocumentsDirectory() const;
    static std::string getFileName(const std::string& prefix, const std::string& descriptor);
    static std::string getFileName(int64_t dataId, const std::string& descriptor);
    std::optional<std::string> getPathWithFileName(const std::string& prefix,
                                                   const std::string& descriptor) const;
    std::optional<std::string> getPathWithFileName(int64_t dataId, const std::string& descriptor) const;
    void saveJson(const std::string& prefix, const std::string& descriptor, std::string jsonData);
    void saveJson(int64_t dataId, const std::string& descriptor, std::string jsonData);
    // The bytes of "<dataId>_<languageCode>.json", or nothing; never logs.
    std::optional<std::string> readJson(int64_t dataId, const std::string& languageCode) const;
    void writePropertyCategoriesToFile(int64_t propertyId, const PropertyCategoriesResponse& data);
    std::optional<PropertyCategoriesResponse> readPropertyCategoriesFromFile(int64_t propertyId) const;
    void writeBuildingDataToFile(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data);
    std::optional<EntitiesResponse> readBuildingDataFromFile(int64_t propertyId, int64_t buildingId) const;
    void writePropertyDataToFile(int64_t propertyId, const EntitiesResponse& data);
    std::optional<EntitiesResponse> readPropertyDataFromFile(int64_t propertyId) const;

  protected:
    // Takes the shared progress registry, a new retry-policy store, request factory and URL manager, and
    // the current time as the last post time; the retry timer, once made, ticks every `retryInterval_s`
    // seconds. Sends nothing and touches no file.
    explicit VLNetworkManager(double retryInterval_s = 15.0);

  private:
    // Of VLNetworkManagerSearch.cpp: POSTs a global search to `address` and reads its reply with the log
    // tag `tag`.
    void sendGlobalSearch(const std::string& address, const std::string& tag,
                          CMSSearchReplies::GlobalSearch search, SearchCompletion completion);
    // End of the block of VLNetworkManagerSearch.cpp.

    // Stores the list's base-map tile identifier under kBaseMapTilesKey, or removes the key.
    static void storeBaseMapTiles(const VLPropertyList& list);
    // The property-list reply handler: fills the slots and saves the backup.
    // Only a list from a 2xx answer is taken: an error object of a failed answer must never replace the
    // backup.
    void handlePropertyList(std::optional<VLPropertyList> list,
                            const std::optional<HTTPURLResponse>& response,
                            std::optional<VLPropertyList>& listSlot,
                            std::optional<std::vector<uint8_t>>& dataSlot);
    // Compares stored and latest sync identifiers and downloads the content that changed.
    void refreshChangedContent(const std::vector<int64_t>& propertyIds);
    // Sends the content request of one property; `handled` gets whether a reply list arrived and was
    // handed to the content store.
    void requestPropertyContent(int64_t propertyId, const char* tag, const char* function,
                                std::function<void(bool handled)> handled);
    // Handles a downloaded category reply (or the failure) of `cmsFetchPropertyCategoryTree`.
    void handlePropertyCategories(int64_t propertyId, std::optional<PropertyCategoriesResponse> reply,
                                  std::optional<NetworkError> error, const TreeCompletion& completion);
    // Builds the tree from the category file; false when the file gives no reply.
    bool extractFromCategoryFile(int64_t propertyId, const std::string& tag,
                                 const TreeCompletion& completion);
    // Handles the building reply (or the failure) of `cmsFetchBuildingData`; true when content was extracted.
    bool handleBuildingData(int64_t propertyId, int64_t buildingId, const std::string& tag,
                            std::optional<EntitiesResponse> reply, std::optional<NetworkError> error);
    void handleGlobalCategories(std::optional<GlobalCategoriesResponse2> reply,
                                std::optional<NetworkError> error, const TreeCompletion& completion);

    // Serialises the synchronisation runs; `synchronising_` counts the runs running or waiting.
    std::mutex syncMutex_;
    std::atomic<int64_t> synchronising_{0};

    VLNetworkStatus& status_;
    const std::unique_ptr<VLNetworkRetryStatus> retryStatus_;
    const std::unique_ptr<VLNetworkRequestFactory> requestFactory_;
    const std::unique_ptr<VLUrlManager> url_;
    const std::string marketingBaseURL_;
    mutable VelnoraCpp::Mutex lastPostMutex_;
    double lastPostTime_ VL_GUARDED_BY(lastPostMutex_);
    const std::string baseFolderName_ = "PropertyProto";
    const std::string zipFileName_ = "Backup.zip";
    const double retryInterval_s_;
    // Last, so that the retry timer stops before the rest goes.
    std::once_flag retryOnce_;
    std::unique_ptr<VLNetworkRetryManager> retry_;
};

}  // namespace Velnora
