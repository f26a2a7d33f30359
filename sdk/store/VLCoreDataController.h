#pragma once

// The SDK's map-data store: one row per property and per building, under each of them one row per
// map-data file (the payload gzip-compressed in the row, or, above 10,000 bytes, in the file
// Documents/payloads/<dataId>), the per-language files, the property descriptions, the global category tree,
// cached marketing content and one row per analytics package waiting for upload. The engine's data
// pulls are answered from it by data-type code, unzipped.
//
// The store is the SQLite file "DataModel.sqlite" in the sandbox's Documents folder, opened by
// `initCoreData`. Before that, and after a failed open, every operation does nothing and gives its
// empty result. Every write runs in one transaction, so a crash (or a kill) leaves the rows as they
// were before the write or as the write left them; a payload file is written to a temporary file and
// renamed over its name before the rows that name it are marked downloaded.
//
// Threads: every operation may be called from any thread and blocks until its work is done. Writes run
// one at a time on the store's writer connection; reads run on reader connections of their own and never
// wait for a write (payload files are read and unzipped after the SQL). Nothing is cached between calls
// apart from the two
// downloaded-status maps and the property-description flag. No exception leaves an operation: a
// failure is logged and gives the empty result.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/data/VLObjectDataMap.h"
#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/support/VLData.h"
#include "sdk/store/BridgeVLCoreDataControllerInterface.h"
#include "sdk/store/BuildingDataListItemResponse.h"
#include "sdk/store/DownloadFileInfo.h"
#include "sdk/store/VLMapDataResponse.h"

namespace Velnora {

class ObjectContext;
class ObjectStore;

class VLCoreDataController final : public BridgeVLCoreDataControllerInterface {
  public:
    // (stored data version of the property or building, stored version of the language file asked for).
    using Versions = std::pair<std::optional<int64_t>, std::optional<int64_t>>;

    // The owner id of the row that keeps the global category tree: no property of a server list has it, so
    // a real property's files never mix with the tree and a property list without it keeps the tree.
    static constexpr int64_t globalCategoriesOwnerId = -3000;

    // The process-wide store, created on first use (thread-safe); it is not opened until `initCoreData`.
    static VLCoreDataController& shared();
    static VLCoreDataController& sharedInstance() { return shared(); }
    // For tests: closes the shared store and replaces it by a new, unopened one with empty status maps
    // and the flag false. No other thread may be inside the store meanwhile.
    static void resetForTesting();

    ~VLCoreDataController() override;
    VLCoreDataController(const VLCoreDataController&) = delete;
    VLCoreDataController& operator=(const VLCoreDataController&) = delete;

    // Opens (or creates) the store file, creating the Documents folder when it is missing. A file that
    // is not a store, or cannot be opened, is logged ("Error migrating store: ...") and leaves the store
    // closed. Does nothing when the store is already open.
    void initCoreData();
    // Whether the store is open.
    bool isOpen() const;
    // The main context: the open store, on which every operation runs its unit of work (a write is one
    // transaction, saved whole; a read sees one committed state); none before set-up or after a failed
    // open.
    std::shared_ptr<ObjectStore> mainContext() const;
    // A new working context on the main context, for one unit of work on this thread; none before
    // set-up. Every call makes another.
    std::unique_ptr<ObjectContext> managedObjectContext() const;
    // Saves the working context's changes to the store file. On failure logs "Cannot save instances to
    // database, " with the error at warning level, and the changes are discarded. True when saved.
    bool saveItems(ObjectContext& managedObjectContext);

    // ----- Reads for the engine -----

    // Every stored file of the property except its description (code -1000), keyed by data-type code,
    // each unzipped; never null, empty when nothing is stored or the store is closed. A payload that
    // does not unzip or whose file cannot be read gives no entry (and removes an earlier entry of its
    // code).
    std::shared_ptr<VLObjectDataMap> getPropertyData(int64_t propertyId);
    // Every stored file of the building, as `getPropertyData`.
    std::shared_ptr<VLObjectDataMap> getBuildingData(int64_t buildingId);
    // The property's language file of `languageCode`, unzipped, keyed by the code (at most one entry).
    std::shared_ptr<VLObjectDataMap> getPropertyLanguage(int64_t propertyId, int64_t languageCode);
    std::shared_ptr<VLObjectDataMap> getBuildingLanguage(int64_t buildingId, int64_t languageCode);
    // The property's stored data version and, when `languageId` is given, the version of its language
    // file of that code; both absent when the property has no row or the store is closed.
    Versions getPropertyVersion(int64_t propertyId, std::optional<int64_t> languageId = std::nullopt);
    Versions getBuildingVersion(int64_t buildingId, std::optional<int64_t> languageId = std::nullopt);
    // The global category tree (under the code -3000), unzipped, from its own owner row; empty, after the
    // missing-row line, when none is stored.
    std::shared_ptr<VLObjectDataMap> getGlobalCategories();

    // ----- Property descriptions and categories -----

    // Replaces the stored property descriptions: every property row whose id is not a key of `infos` is
    // deleted with everything under it (the category tree's owner row is no property and stays); each key
    // gets (a row with version -1 when new, and) one description holding its bytes. Sets
    // `propertyInfosUpdated` once the stored rows were read, whether or not the save then succeeded (a
    // failed save keeps the descriptions stored before).
    void insertOrUpdateProperty(const std::map<int64_t, VLData>& infos);
    // The stored descriptions by property id; nothing while `propertyInfosUpdated` is false.
    std::shared_ptr<VLObjectDataMap> getPropertyInfos();
    // The stored descriptions as UTF-8 texts, in no defined order (a description that is not UTF-8 is
    // logged and left out); nothing while `propertyInfosUpdated` is false, and nothing, after the error
    // line "Do not have managedObjectContext", when the store is closed.
    std::optional<std::vector<std::string>> getPropertyInfoJsonList();
    // One property's description as UTF-8 text, whatever the flag; nothing when it is not stored.
    std::optional<std::string> getPropertyInfoJson(int64_t propertyId);
    // Stores the global category tree (compressed bytes) under its own owner row, replacing the last.
    void insertOrUpdateCategory(const VLData& data);

    // ----- Getting map data in -----

    // Records a property's file list: the property row (which must exist) takes the list's version and
    // size, and each listed file of language code 0 or less gets its row (by data-type code), set back
    // to not downloaded without payload. Without a property row nothing is written.
    void storePropertyFiles(int64_t propertyId, const VLMapDataResponse& propertyData);
    // Records one building's file list, creating the building row when it is missing.
    void storeBuildingFileList(int64_t propertyId, int64_t buildingId,
                               const BuildingDataListItemResponse& buildingData);
    // Records a building's files given in the form of a property file list: the building row (created
    // when missing) takes the list's version and size, and each file of language code 0 or less gets its
    // row; the rows' property and building ids are left as they are.
    void storeBuildingFiles(int64_t buildingId, const VLMapDataResponse& buildingData);
    // Every map-data file not yet downloaded, of every owner.
    std::vector<DownloadFileInfo> getDataFilesToDownload();
    // Every language file not yet downloaded, under the empty group key and with its language code.
    std::vector<DownloadFileInfo> getLanguageFilesToDownload();
    // Records a downloaded file's bytes in every row that names `file.fileID` (language rows when
    // `file.languageCode` is above 0) and marks them downloaded: up to 10,000 bytes in the rows, more in
    // its payload file (`payloadFilePath`). A file identifier that is not a plain file name, or a file that
    // cannot be written, is logged and leaves the rows not downloaded.
    void updateDownloadData(const DownloadFileInfo& file, const std::vector<uint8_t>& data);
    // Stores a parsed property (or building) response: the row (created when missing) takes its version
    // and each item with bytes replaces the stored files of its code.
    void insertOrUpdateProperty(const VLParsedDataResponse& data);
    void insertOrUpdateBuilding(const VLParsedDataResponse& data);
    // "<Documents>/<fileName>"; nothing is created or tested.
    static std::string getFilePath(const std::string& fileName);
    // Where the payload file of `fileId` lives: Documents/payloads/<fileId>; nothing when `fileId` is not a
    // plain file name.
    static std::optional<std::string> payloadFilePath(const std::string& fileId);
    // Whether `name` names a file directly inside a folder: not empty, no separator, no NUL, not "." or
    // "..". File identifiers come from the server and become file names.
    static bool isPlainFileName(const std::string& name);

    // ----- Download state -----

    // Whether the property has at least one file besides its description and all of them are
    // downloaded; a true answer is remembered until `propertyDataHasUpdate`, a new file list of the
    // property or a removal of its data.
    bool propertyDataDownloaded(int64_t propertyId);
    // Whether the building row exists and all its files are downloaded (a row without files counts);
    // remembered as for a property.
    bool buildingDataDownloaded(int64_t buildingId);
    // Forget a remembered true answer, so the next test reads the rows again.
    void propertyDataHasUpdate(int64_t propertyId);
    void buildingDataHasUpdate(int64_t buildingId);
    // Whether the engine holds the property's description, its files are downloaded and so are those of
    // each of its buildings whose data max version is 0 or more.
    bool isPropertyDownloadedInternal(int64_t propertyId);
    // The bridge's question, answered by the shared store.
    bool isPropertyDownloaded(int64_t propertyId) override {
        return shared().isPropertyDownloadedInternal(propertyId);
    }
    bool isDownloaded(int64_t propertyId) { return isPropertyDownloadedInternal(propertyId); }
    // Whether a file list has been recorded: the property row holds a file besides its description; the
    // building row holds any file.
    bool isPropertyFileListDownloaded(int64_t propertyId);
    bool isBuildingFileListDownloaded(int64_t buildingId);
    // Language files are never recorded as a whole: always false.
    bool isPropertyLanguageDownloaded(int64_t propertyId);
    bool propertyLanguageDownloaded(int64_t /*propertyId*/) { return false; }

    // ----- Removal -----

    // Delete every property (building) row with everything under it; a failure is logged.
    void removeAllPropertyData();
    void removeAllBuildingData();
    // Sets the property's version to -1 and deletes its files (all but its description) and language
    // files; the row stays. Payload files in Documents stay.
    void removePropertyData(int64_t propertyId);
    // Deletes the building row with its files and language files.
    void removeBuildingData(int64_t buildingId);

    // ----- Style data -----

    // The property's (building's) map-style reference file (code 120, 480), unzipped; null when there is
    // none, it cannot be read or it does not unzip.
    VLData getPropertyCartoCSSData(int64_t propertyId);
    VLData getBuildingCartoCSSData(int64_t buildingId);

    // ----- Marketing content -----

    // Caches `data` under its content type, owner kind, owner id and the bridge's client key (the empty
    // text when the bridge has none): one row per combination, taking the data and version of the last call.
    // The row keeps the key's SHA-256 (`storedLicenceKey`), never the key itself.
    void insertOrUpdateMarketingContent(const VLParsedContentResponse& data);
    // What a content row keeps of the client key `licenceId`: its SHA-256 in hexadecimal, or the empty
    // text for no key.
    static std::string storedLicenceKey(const std::string& licenceId);
    // The version of the cached content of these four keys (`licenceId` as the client key itself);
    // nothing when none is cached.
    std::optional<int64_t> fetchMarketingContentVersion(int64_t contentType, int64_t dataType, int64_t dataId,
                                                        const std::string& licenceId);

    // ----- Analytics packages -----

    // Records a saved package file, unsent, stamped now. Rows are found again by the file's name (the
    // last component of its path), so a path rebuilt under a moved application folder still finds them.
    void saveAnalyticsPackageInternal(const std::string& filePath, int64_t propertyId, int32_t type);
    // Marks the first package row of `filePath`'s file name sent, stamped now.
    void updateAnalyticsPackageAsSentInternal(const std::string& filePath);
    // Deletes the first package row of `filePath`'s file name; nothing when there is none.
    void deleteAnalyticsPackageInternal(const std::string& filePath);
    // The `limit` newest unsent packages with a path (every one when `limit` is negative), each with
    // "path" and "type".
    std::vector<PackageDescription> fetchAnalyticsPackagesToPostInternal(int limit = 5);
    // The bridge's analytics operations, each on the shared store's operation of the same name + Internal.
    void saveAnalyticsPackage(const std::string& filePath, int64_t propertyId, int32_t type) override {
        shared().saveAnalyticsPackageInternal(filePath, propertyId, type);
    }
    std::vector<PackageDescription> fetchAnalyticsPackagesToPost() override {
        return shared().fetchAnalyticsPackagesToPostInternal();
    }
    void deleteAnalyticsPackage(const std::string& filePath) override {
        shared().deleteAnalyticsPackageInternal(filePath);
    }
    void updateAnalyticsPackageAsSent(const std::string& filePath) override {
        shared().updateAnalyticsPackageAsSentInternal(filePath);
    }
    // The calibration packages (kind 4), newest first, each with "path", "type", "propertyId",
    // "status", "timstamp" and "sentTimestamp" (the two dates only when set).
    std::vector<PackageDescription> fetchAnalyticsPackages();

    // ----- Flag -----

    // Whether the property descriptions may be handed out in this process; false at first.
    bool propertyInfosUpdated() const { return propertyInfosUpdated_.load(); }
    void setPropertyInfosUpdated(bool updated) { propertyInfosUpdated_.store(updated); }
    bool isPropertyInfosUpdatedInternal() const { return propertyInfosUpdated(); }
    // The bridge's question: the shared store's flag.
    bool isPropertyInfosUpdated() override { return shared().isPropertyInfosUpdatedInternal(); }

  private:
    VLCoreDataController();

    // Runs `work(database)` on the open store in one transaction, committed when `work` returns true;
    // true when it was committed. Nothing runs while the store is closed; an exception rolls the
    // transaction back and is logged with `function`.
    template <typename Work>
    bool write(const char* function, Work work);
    // `work(database)` on a reader connection of the open store; `empty` while it is closed or when
    // `work` throws (logged).
    template <typename Result, typename Work>
    Result read(const char* function, Result empty, Work work);
    // As `read`, on the writer's connection under its lock: no write commits while `work` runs.
    template <typename Result, typename Work>
    Result readLatest(const char* function, Result empty, Work work);
    template <typename Result, typename Work>
    Result readFrom(bool latest, const char* function, Result empty, Work work);

    enum class Owner { property, building };
    // Every stored property description (property id to bytes); nothing, after the error line "Do not
    // have managedObjectContext", while the store is closed.
    std::optional<std::map<int64_t, VLData>> storedDescriptions(const char* function);
    std::shared_ptr<VLObjectDataMap> ownerData(Owner owner, int64_t ownerId, const char* function);
    std::shared_ptr<VLObjectDataMap> ownerLanguage(Owner owner, int64_t ownerId, int64_t languageCode,
                                                   const char* function);
    Versions ownerVersion(Owner owner, int64_t ownerId, std::optional<int64_t> languageId);
    bool ownerDownloaded(Owner owner, int64_t ownerId);
    bool ownerHasFileList(Owner owner, int64_t ownerId);
    // The language files (`language`) or map-data files not yet downloaded.
    std::vector<DownloadFileInfo> filesToDownload(bool language, const char* function);
    void storeMapDataList(Owner owner, int64_t ownerId, const VLMapDataResponse& list);
    void insertOrUpdateOwner(Owner owner, const VLParsedDataResponse& data);
    VLData styleData(Owner owner, int64_t ownerId, int64_t code, const char* function);
    void removeAllRows(Owner owner);
    // Opens the store file; true when this call opened it.
    bool openStore();
    // Removes every file of the payload folder that no file row names: the payloads of rows removed or
    // pointed at another file, and what a write killed before it committed left there.
    void removeUnnamedPayloadFiles();
    // Drops the remembered "downloaded" of the owner; called inside the writes that make it untrue.
    void forgetDownloaded(Owner owner, int64_t ownerId);

    // Guards `store_`, which is set once by `initCoreData`; held only to open it or to take a reference.
    mutable std::mutex storeMutex_;
    std::shared_ptr<ObjectStore> store_;

    // Guards the two status maps; may be taken while the store's writer lock is held, never the other
    // way round.
    mutable std::mutex statusMutex_;
    std::unordered_map<int64_t, bool> propertyDownloadedStatus_;
    std::unordered_map<int64_t, bool> buildingDownloadedStatus_;

    std::atomic<bool> propertyInfosUpdated_{false};
};

}  // namespace Velnora
