/*
 * Exercises the shared VLCoreDataController store against a real SQLite file and real payload
 * files, checking results through its public calls, through second database connections and
 * through the file system. A typical test inserts property descriptions, stores file lists, hands
 * in downloaded payloads with updateDownloadData and reads the unpacked bytes back by type code.
 * Calling reopen() plays a process restart: rows survive it, the in-memory update flag does not.
 * Order matters, because a property needs its row before its file list is accepted, and a list
 * must name a file before its download is stored. Later groups cover analytics packages, marketing
 * content kept per client key, and the upgrade of a version 1 store file.
 */
#include "sdk/store/VLCoreDataController.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/store/BridgeCoreDataController.h"
#include "sdk/store/VLBuildingDataType.h"
#include "sdk/store/VLPropertyDataType.h"
#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora::StoreTest {
namespace {

namespace fs = std::filesystem;

// Gives the response and its items one owner id and one version, so a caller varies only type
// codes and bytes. The data is stored as handed in, so callers compress it themselves when they
// expect it to be readable later.
std::shared_ptr<VLParsedDataResponse> parsedResponse(int64_t ownerId, int64_t version,
                                                     const std::vector<std::pair<int64_t, VLData>>& items) {
    VLParsedDataResponse::Items parsed;
    for (const auto& [type, data] : items) {
        parsed.push_back(VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(ownerId, type,
                                                                                              version, data));
    }
    return VLParsedDataResponse::initWithDataId_version_dataItems(ownerId, version, std::move(parsed));
}

// The fixed size 99 is what the download listing is later checked against. A language code of 0 or
// -1 makes the item a map-data file, while a positive code makes it a language file that
// storePropertyFiles skips.
VLMapDataItem propertyFile(int64_t type, const std::string& dataId, int64_t languageCode = 0) {
    VLMapDataItem item;
    item.itemDataType = type;
    item.itemDataVersion = 7;
    item.languageCode = languageCode;
    item.dataId = dataId;
    item.totalDownloadSize = 99;
    return item;
}

// Turns (type, file id) pairs into list items with a fixed size of 3, keeping their order. An
// empty vector is a valid input and gives a building that lists no files.
BuildingDataListItemResponse buildingList(int64_t buildingId, int64_t version,
                                          const std::vector<std::pair<int64_t, std::string>>& files) {
    BuildingDataListItemResponse list;
    list.buildingId = buildingId;
    list.version = version;
    list.totalSizeKb = 12;
    for (const auto& [type, filerId] : files) list.dataItems.push_back({type, filerId, 3});
    return list;
}

// GoogleTest allows one stdout capture at a time, so the action must not call this function again.
// A failing EXPECT inside the action still fails the test, but its message lands in the returned
// text instead of on the console.
std::string captureStdout(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

using StoreBeforeOpen = StoreFixture;

TEST_F(StoreBeforeOpen, EveryOperationGivesItsEmptyResultAndTouchesNothing) {
    VLCoreDataController::resetForTesting();  // a store never opened
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    store().insertOrUpdateCategory(dataOf(gzip(bytesOf("tree"))));
    store().saveAnalyticsPackageInternal("/a", 5, 4);
    store().setPropertyInfosUpdated(true);

    EXPECT_TRUE(store().getPropertyData(5)->getDataMap().empty());
    EXPECT_TRUE(store().getGlobalCategories()->getDataMap().empty());
    // A default Versions has both halves empty. That differs from a known property without a file
    // list, whose first half is -1.
    EXPECT_EQ(store().getPropertyVersion(5, 1), VLCoreDataController::Versions{});
    EXPECT_FALSE(store().propertyDataDownloaded(5));
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    EXPECT_TRUE(store().fetchAnalyticsPackages().empty());
    EXPECT_EQ(store().getPropertyCartoCSSData(5), nullptr);
    // A closed store gives no value and logs the reason, whereas an open store without properties
    // gives an empty vector. Callers can therefore tell "cannot answer" from "nothing there".
    const std::string log =
        captureStdout([] { EXPECT_FALSE(store().getPropertyInfoJsonList().has_value()); });
    EXPECT_NE(log.find("Do not have managedObjectContext"), std::string::npos);

    // Opening now finds what the file held before: nothing was written while closed.
    store().initCoreData();
    EXPECT_FALSE(store().getPropertyInfoJson(5).has_value());
}

TEST_F(StoreBeforeOpen, OperationsBeforeTheOpenCreateNoStoreFile) {
    VLCoreDataController::resetForTesting();
    // SQLite finds the -wal and -shm files by the database's name, so they are removed together
    // with it. The fixture has already created a store file, and the final existence check would
    // be meaningless if that one were left behind.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(databasePath() + suffix);
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "a"}}));
    // With 20000 bytes the payload is over the 10000-byte limit for keeping data in the row, so an
    // open store would use a payload file. That is why the payload path is checked below as well
    // as the database path.
    store().updateDownloadData({"5:34", "a", 1, -1}, Bytes(20000, 'x'));
    store().saveAnalyticsPackageInternal("/a", 5, 4);
    EXPECT_TRUE(store().getBuildingData(34)->getDataMap().empty());
    EXPECT_FALSE(fs::exists(databasePath()));
    EXPECT_FALSE(fs::exists(*VLCoreDataController::payloadFilePath("a")));
}

TEST_F(StoreBeforeOpen, AFileThatIsNotAStoreLeavesTheStoreClosed) {
    VLCoreDataController::resetForTesting();
    {
        // The inner block ends the stream's life, which flushes the bytes to disk before
        // initCoreData opens the file. The repeated 0x5a bytes do not form an SQLite header, so
        // SQLite rejects the file as a database.
        std::ofstream garbage(databasePath(), std::ios::binary | std::ios::trunc);
        garbage << std::string(4096, '\x5a');
    }
    const std::string log = captureStdout([] { store().initCoreData(); });
    EXPECT_FALSE(store().isOpen());
    EXPECT_NE(log.find("Error migrating store: "), std::string::npos);
    // After the failed open, reads behave as on a store that was never opened: an empty map and no
    // exception.
    EXPECT_TRUE(store().getPropertyData(1)->getDataMap().empty());
}

TEST_F(StoreBeforeOpen, AnUpToDateStoreOpensWithoutCommittingAWrite) {
    // A full disk refuses every write: a store that needs no change must still open.
    SQLite::Database watcher(databasePath(), SQLite::OPEN_READONLY);
    // SQLite changes data_version for a connection when a different connection commits. Values can
    // be compared only within one connection, so the same watcher has to stay open for the whole
    // test.
    const auto committed = [&watcher] { return watcher.execAndGet("PRAGMA data_version").getInt64(); };
    const int64_t before = committed();
    reopen();
    ASSERT_TRUE(store().isOpen());
    EXPECT_EQ(committed(), before);
    // The watcher does see another connection's commit.
    execute("CREATE TABLE Probe (value INTEGER)");
    EXPECT_NE(committed(), before);
}

using PropertyInfos = StoreFixture;

// Inserts 5 and 6 with one file each, then replaces the list with 5 and 7. Property 5 gets the new
// description but keeps file 600 and version 3, property 6 disappears with its file, and property
// 7 starts out without files.
TEST_F(PropertyInfos, ReplacementKeepsListedPropertiesWithTheirFilesAndDeletesTheOthers) {
    store().insertOrUpdateProperty(
        {{5, dataOf(bytesOf(R"({"id":5})"))}, {6, dataOf(bytesOf(R"({"id":6})"))}});
    store().insertOrUpdateProperty(*parsedResponse(5, 3, {{600, dataOf(gzip(bytesOf("polygons")))}}));
    store().insertOrUpdateProperty(*parsedResponse(6, 3, {{600, dataOf(gzip(bytesOf("other")))}}));

    // The map overload takes the complete set of properties: a row whose id is absent from it is
    // deleted. Passing only the changed properties would therefore lose the others.
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5,"v":2})"))}, {7, dataOf(bytesOf("{}"))}});

    EXPECT_EQ(store().getPropertyInfoJson(5), R"({"id":5,"v":2})");
    EXPECT_EQ(*entry(store().getPropertyData(5), 600), bytesOf("polygons"));
    EXPECT_EQ(store().getPropertyVersion(5).first, 3);
    EXPECT_FALSE(store().getPropertyInfoJson(6).has_value());
    EXPECT_TRUE(store().getPropertyData(6)->getDataMap().empty());
    // A new row starts at -1, which means that no file list or parsed response has set its version
    // yet.
    EXPECT_EQ(store().getPropertyVersion(7).first, -1);

    const std::vector<std::string> list = *store().getPropertyInfoJsonList();
    // Compared as multisets because the order of the descriptions is not part of what is checked,
    // while a duplicate would still show up.
    EXPECT_EQ(std::multiset<std::string>(list.begin(), list.end()),
              (std::multiset<std::string>{R"({"id":5,"v":2})", "{}"}));
}

// The flag is cleared first so that the check after the replacement proves that even an empty list
// sets it.
TEST_F(PropertyInfos, AnEmptyListDeletesEveryPropertyButKeepsTheCategoryTreeAndSetsTheFlag) {
    store().insertOrUpdateCategory(dataOf(gzip(bytesOf("tree"))));
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}, {6, dataOf(bytesOf("{}"))}});
    store().insertOrUpdateProperty(*parsedResponse(5, 3, {{600, dataOf(gzip(bytesOf("polygons")))}}));
    store().setPropertyInfosUpdated(false);

    // Naming the map type selects the overload that replaces the list, since
    // insertOrUpdateProperty also accepts a parsed response.
    store().insertOrUpdateProperty(std::map<int64_t, VLData>{});
    EXPECT_TRUE(store().propertyInfosUpdated());
    for (const int64_t id : {5, 6}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(store().getPropertyInfoJson(id).has_value());
        EXPECT_EQ(store().getPropertyVersion(id), VLCoreDataController::Versions{});
    }
    EXPECT_TRUE(store().getPropertyData(5)->getDataMap().empty());
    EXPECT_EQ(store().getPropertyInfoJsonList(), std::vector<std::string>{});
    EXPECT_EQ(*entry(store().getGlobalCategories(), VLPropertyDataType::CategoryTree), bytesOf("tree"));
    // The one remaining row is the category tree's. The count is read from the table itself, so
    // file rows orphaned by the deleted properties would be noticed even though the store's own
    // calls could no longer reach them.
    EXPECT_EQ(SQLite::Database(databasePath()).execAndGet("SELECT COUNT(*) FROM DataObject").getInt(), 1);
}

// The flag lives in memory and tells whether the list was refreshed in this process. While it is
// false the two list calls give nothing, although the rows are on disk, but a query for one
// property ignores the flag.
TEST_F(PropertyInfos, TheListWaitsForTheFlagWhileOneDescriptionIsReadFromTheStoreAtOnce) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5})"))}});
    EXPECT_TRUE(store().propertyInfosUpdated());
    reopen();  // a new process: the flag starts false, the file keeps the rows
    EXPECT_FALSE(store().propertyInfosUpdated());
    EXPECT_FALSE(store().getPropertyInfoJsonList().has_value());
    EXPECT_EQ(store().getPropertyInfos(), nullptr);
    EXPECT_EQ(store().getPropertyInfoJson(5), R"({"id":5})");
    store().setPropertyInfosUpdated(true);
    EXPECT_EQ(*store().getPropertyInfoJsonList(), std::vector<std::string>{R"({"id":5})"});
}

// Shows that a failed replacement is undone as a whole. If the deletion of property 5 were kept
// while the insertion of 6 failed, the list would come back empty instead of holding the old
// description.
TEST_F(PropertyInfos, AReplacementThatCannotBeSavedHandsOutTheDescriptionsStoredBefore) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5})"))}});
    reopen();  // a new process, whose first replacement cannot be saved (a full disk refuses it)
    // RAISE(ABORT) makes an insert into DataObject fail with an error, which stands for a write
    // refused by the disk. The trigger is created after reopen(), so property 5 was already stored
    // normally.
    execute("CREATE TRIGGER refuse BEFORE INSERT ON DataObject BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    captureStdout([] { store().insertOrUpdateProperty({{6, dataOf(bytesOf(R"({"id":6})"))}}); });
    // The flag becomes true even though nothing was saved. Without that, readers would get no list
    // at all in this process instead of the older descriptions.
    EXPECT_TRUE(store().propertyInfosUpdated());
    EXPECT_EQ(*store().getPropertyInfoJsonList(), std::vector<std::string>{R"({"id":5})"});
}

TEST_F(PropertyInfos, ADescriptionThatIsNotUtf8IsLeftOutOfTheTextsButKeptAsBytes) {
    // In UTF-8 the byte 0xC3 starts a two-byte character and must be followed by a byte from 0x80
    // to 0xBF. 0x28 is outside that range, so the sequence is invalid.
    const Bytes notUtf8{'{', 0xC3, 0x28, '}'};
    store().insertOrUpdateProperty({{5, dataOf(notUtf8)}, {6, dataOf(bytesOf("{}"))}});
    // One unreadable description is dropped on its own; the description of property 6 is still
    // returned.
    EXPECT_EQ(*store().getPropertyInfoJsonList(), std::vector<std::string>{"{}"});
    EXPECT_FALSE(store().getPropertyInfoJson(5).has_value());
    // getPropertyInfos keys its map by property id and hands out raw bytes, so it needs no valid
    // text.
    EXPECT_EQ(*entry(store().getPropertyInfos(), 5), notUtf8);
}

// Uses property 1 as the sensitive id, because a version 1 store file kept the category tree under
// that property. The test shows that adding, filling and deleting property 1 now leaves the tree
// alone.
TEST_F(PropertyInfos, GlobalCategoriesKeepTheirOwnRowApartFromEveryProperty) {
    const std::string none =
        captureStdout([] { EXPECT_TRUE(store().getGlobalCategories()->getDataMap().empty()); });
    EXPECT_NE(none.find("Cannot get property data model from propertyId: "), std::string::npos);
    // Two writes in a row show that the tree is replaced and not added: the map afterwards has one
    // entry holding the second text.
    store().insertOrUpdateCategory(dataOf(gzip(bytesOf("first tree"))));
    store().insertOrUpdateCategory(dataOf(gzip(bytesOf("tree"))));
    EXPECT_EQ(store().getGlobalCategories()->getDataMap().size(), 1u);
    EXPECT_EQ(*entry(store().getGlobalCategories(), VLPropertyDataType::CategoryTree), bytesOf("tree"));

    // A real property 1 holds only its own files, and a list without it leaves the tree in place.
    store().insertOrUpdateProperty({{1, dataOf(bytesOf("{}"))}});
    store().insertOrUpdateProperty(*parsedResponse(1, 3, {{600, dataOf(gzip(bytesOf("p")))}}));
    EXPECT_EQ(store().getPropertyData(1)->getDataMap().size(), 1u);
    EXPECT_EQ(entry(store().getPropertyData(1), VLPropertyDataType::CategoryTree), nullptr);
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    // The list that named only property 5 has deleted property 1, so its versions are empty again
    // while the tree is still readable on the next line.
    EXPECT_EQ(store().getPropertyVersion(1), VLCoreDataController::Versions{});
    EXPECT_EQ(*entry(store().getGlobalCategories(), VLPropertyDataType::CategoryTree), bytesOf("tree"));
    store().setPropertyInfosUpdated(true);
    EXPECT_EQ(store().getPropertyInfos()->getDataMap().size(), 1u);  // the tree's row has no description
}

using FileLists = StoreFixture;

// Of the three items, the ones with codes 0 and -1 become rows and the one with code 1 is left
// out. Both kept files are reported with language code -1, whichever of the two codes the list
// used.
TEST_F(FileLists, APropertyFileListNeedsThePropertyRowAndSkipsLanguageFiles) {
    VLMapDataResponse list;
    list.version = 4;
    list.totalDownloadSize = 745;
    list.dataItems = {propertyFile(600, "poly"), propertyFile(700, "lines", -1), propertyFile(200, "fr", 1)};
    // No row exists for property 5 yet, so the whole list is dropped. It is not kept for a later
    // insert either, which is why the same list is stored again after the property has been added.
    store().storePropertyFiles(5, list);
    EXPECT_TRUE(store().getDataFilesToDownload().empty());

    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    store().storePropertyFiles(5, list);
    store().storePropertyFiles(5, list);  // listing again reuses the rows
    // A multiset keeps duplicates, so rows added a second time by the repeated listing would
    // appear as four ids instead of two.
    std::multiset<std::string> ids;
    for (const DownloadFileInfo& file : store().getDataFilesToDownload()) {
        ids.insert(file.fileID);
        EXPECT_EQ(file.groupID, "5");
        EXPECT_EQ(file.downloadSize, 99);
        EXPECT_EQ(file.languageCode, -1);
    }
    EXPECT_EQ(ids, (std::multiset<std::string>{"poly", "lines"}));
    EXPECT_EQ(store().getPropertyVersion(5).first, 4);
}

// A building list, unlike a property's, is accepted before the property row exists. The key is
// built from the ids given with the list: 12 and 34 give "12:34", a property id of 0 gives no key,
// and a property's own file gives just "12".
TEST_F(FileLists, GroupKeysNameThePropertyAndTheBuildingOnlyWhenThePropertyIsKnown) {
    store().storeBuildingFileList(12, 34, buildingList(34, 9, {{1700, "a"}}));
    store().storeBuildingFileList(0, 35, buildingList(35, 9, {{1700, "b"}}));
    store().insertOrUpdateProperty({{12, dataOf(bytesOf("{}"))}});
    VLMapDataResponse list;
    list.dataItems = {propertyFile(600, "c")};
    store().storePropertyFiles(12, list);

    std::map<std::string, std::string> groups;
    for (const DownloadFileInfo& file : store().getDataFilesToDownload()) groups[file.fileID] = file.groupID;
    EXPECT_EQ(groups, (std::map<std::string, std::string>{{"a", "12:34"}, {"b", ""}, {"c", "12"}}));
    EXPECT_EQ(store().getBuildingVersion(34).first, 9);
}

// Sizes are clamped to the signed 32-bit range, and ids keep all 64 bits. For example, 4294967301
// is stored as 2147483647, and -1099511627776 is stored as -2147483648.
TEST_F(FileLists, SizesBeyondThirtyTwoBitsAreHeldAtTheEndsAndIdsStayWhole) {
    struct Case {
        int64_t size;
        int64_t stored;
    };
    const Case cases[] = {
        {5, 5},
        {int64_t{1} << 32 | 5, INT32_MAX},  // would wrap to 5
        {int64_t{1} << 31, INT32_MAX},      // would wrap negative
        {-(int64_t{1} << 40), INT32_MIN},
    };
    // The value is 4294967308. If it were cut to 32 bits, 12 would remain and the group key would
    // read "12:34", a plausible key for the wrong property.
    const int64_t bigProperty = (int64_t{1} << 32) + 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BuildingDataListItemResponse list;
        list.buildingId = 34;
        list.version = 1;
        list.totalSizeKb = c.size;
        list.dataItems = {{1700, "sized", c.size}};
        // The cases reuse one building and one type, so each new list replaces the previous row.
        // This is why exactly one file is expected each time and the Building query finds a single
        // row.
        store().storeBuildingFileList(bigProperty, 34, list);
        const std::vector<DownloadFileInfo> files = store().getDataFilesToDownload();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].downloadSize, c.stored);
        EXPECT_EQ(files[0].groupID, "4294967308:34");
        // A second connection reads what was committed, so this checks the stored column itself
        // and not a value converted on the way out.
        SQLite::Database db(databasePath());
        EXPECT_EQ(db.execAndGet("SELECT totalDownloadSize FROM Building").getInt64(), c.stored);
    }
}

// Places one payload exactly on the limit and one a single byte above it. 10000 bytes stay in the
// row and 10001 go to a file, and reading gives the same unpacked bytes by either route.
TEST_F(FileLists, PayloadsUpToTenThousandBytesStayInTheRowLargerOnesGoToDocuments) {
    struct Case {
        const char* fileId;
        size_t size;
        bool inFile;
    };
    const Case cases[] = {{"small", 10000, false}, {"large", 10001, true}};
    std::vector<std::pair<int64_t, std::string>> files;
    // Gives the files the codes 1700 and 1800. They must differ, because a building's data is
    // looked up by type code.
    for (size_t i = 0; i < std::size(cases); ++i) files.emplace_back(1700 + 100 * i, cases[i].fileId);
    store().storeBuildingFileList(12, 34, buildingList(34, 9, files));

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fileId);
        // Stored (level 0) gzip of a pattern, padded to exactly the size of the case.
        Bytes plain(cases[i].size - 18 - 5 * (cases[i].size / 65000 + 1), static_cast<uint8_t>('a' + i));
        // Level 0 wraps the input without shrinking it: 18 bytes of gzip header and trailer plus 5
        // for a stored block. For the first case that is 10000 - 18 - 5 = 9977 plain bytes, which
        // grow back to 10000.
        Bytes payload = gzip(plain, 0);
        // Stops here if the size arithmetic no longer matches the output of gzip. Otherwise the
        // two cases could slip to the same side of the limit and test nothing.
        ASSERT_EQ(payload.size(), cases[i].size);
        store().updateDownloadData({"12:34", cases[i].fileId, 3, -1}, payload);
        // The limit applies to the compressed payload as received, not to the unpacked data.
        EXPECT_EQ(fs::exists(*VLCoreDataController::payloadFilePath(cases[i].fileId)), cases[i].inFile);
        EXPECT_EQ(*entry(store().getBuildingData(34), 1700 + 100 * i), plain);
    }
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    EXPECT_TRUE(store().buildingDataDownloaded(34));
}

// The two lists make three pending rows: "shared" for 34, "shared" for 35 and "other" for 35. One
// download of "shared" completes two of them although its group key names only building 34,
// because rows are matched by file id.
TEST_F(FileLists, OneDownloadMarksEveryOwnerOfTheFileAndAnUnknownFileChangesNothing) {
    store().storeBuildingFileList(12, 34, buildingList(34, 9, {{1700, "shared"}}));
    store().storeBuildingFileList(12, 35, buildingList(35, 9, {{1700, "shared"}, {800, "other"}}));
    // A file id that no row names is ignored. No row is created for it, and the three pending ones
    // stay pending.
    store().updateDownloadData({"", "unknown", 1, -1}, gzip(bytesOf("x")));
    EXPECT_EQ(store().getDataFilesToDownload().size(), 3u);
    store().updateDownloadData({"12:34", "shared", 1, -1}, gzip(bytesOf("x")));
    EXPECT_EQ(store().getDataFilesToDownload().size(), 1u);
    EXPECT_EQ(*entry(store().getBuildingData(35), 1700), bytesOf("x"));
}

TEST_F(FileLists, ServerFileIdsNeverReachAFileOutsideThePayloadFolder) {
    const std::string documents = PlatformSandbox::documentsDirectory();
    // Plants a file in the documents folder itself, with the same name as one of the file ids
    // below. Its unchanged content at the end shows that the payload went into the separate
    // payload folder.
    std::ofstream(documents + "/images.json") << "[]";
    struct Case {
        const char* fileId;
        bool stored;
    };
    const Case cases[] = {
        {"../escaped", false},
        {"/abs", false},
        {"..", false},
        {".", false},
        {"", false},
        // Plain names land in the payload folder, whatever they are called.
        {"DataModel.sqlite", true},
        {"DataModel.sqlite-wal", true},
        {"images.json", true},
    };
    std::vector<std::pair<int64_t, std::string>> files;
    // The position in the table becomes the type code, 100 to 107, so each case can be read back
    // on its own. All eight names are listed, because a bad name is refused when the payload
    // arrives and not when the list is stored.
    for (size_t i = 0; i < std::size(cases); ++i) files.emplace_back(100 + i, cases[i].fileId);
    store().storeBuildingFileList(12, 34, buildingList(34, 9, files));
    // A payload of more than 10000 bytes is needed here. A smaller one would be kept in the row
    // and the file name would never be used.
    const Bytes payload = gzip(Bytes(20000, 7), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fileId);
        store().updateDownloadData({"12:34", cases[i].fileId, 1, -1}, payload);
        // A refused name gives no entry at all, so the payload is not kept in the row as a
        // fallback.
        EXPECT_EQ(entry(store().getBuildingData(34), static_cast<int32_t>(100 + i)) != nullptr,
                  cases[i].stored);
    }
    EXPECT_FALSE(fs::exists(folder_.path() / "escaped"));
    EXPECT_FALSE(fs::exists(fs::path(documents).parent_path() / "escaped"));
    std::ifstream images(documents + "/images.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(images), {}), "[]");
    // The store's own file is untouched and still opens.
    reopen();
    ASSERT_TRUE(store().isOpen());
    // Eight files were listed and three were stored, which leaves five pending.
    EXPECT_EQ(store().getDataFilesToDownload().size(), 5u);  // the refused ones stay to download
}

TEST_F(FileLists, APayloadFileThatCannotBeWrittenLeavesItsRowsPending) {
    store().storeBuildingFileList(12, 34, buildingList(34, 9, {{1700, "big"}}));
    // A plain file where the payload folder should be: the write fails.
    std::ofstream(PlatformSandbox::documentsDirectory() + "/payloads") << "x";
    store().updateDownloadData({"12:34", "big", 1, -1}, gzip(Bytes(20000, 7), 0));
    // The rows are marked as downloaded only when the payload file has been written. Still
    // pending, the file stays in the download list and can be fetched again.
    EXPECT_EQ(store().getDataFilesToDownload().size(), 1u);
    EXPECT_FALSE(store().buildingDataDownloaded(34));
    EXPECT_TRUE(store().getBuildingData(34)->getDataMap().empty());
}

using Reads = StoreFixture;

// Stores the payloads under one property in a single response, so the test also shows that one
// unreadable payload does not hide its neighbours. A null expected value means that the map has no
// entry for that type.
TEST_F(Reads, EachStoredPayloadGivesItsEntryOrNothing) {
    struct Case {
        const char* name;
        int64_t type;
        VLData stored;
        VLData expected;
    };
    const Case cases[] = {
        {"gzip", 600, dataOf(gzip(bytesOf("polygons"))), dataOf(bytesOf("polygons"))},
        {"zlib header", 700, dataOf([] {
             // compress writes the zlib format, so this case has a different header from the gzip
             // ones. The size variable holds the buffer's capacity before the call and the number
             // of bytes written after it, hence the resize.
             Bytes out(64);
             uLongf size = out.size();
             compress(out.data(), &size, reinterpret_cast<const Bytef*>("lines"), 5);
             out.resize(size);
             return out;
         }()),
         dataOf(bytesOf("lines"))},
        {"zero bytes", 500, dataOf(Bytes{}), dataOf(Bytes{})},
        {"not compressed", 400, dataOf(bytesOf("plain text")), nullptr},
        {"truncated gzip", 200, dataOf([] {
             Bytes whole = gzip(bytesOf("entities entities entities"));
             // A gzip stream ends with 8 bytes, a checksum and the length. Cutting 6 leaves the
             // compressed content complete but the trailer broken, and such a payload must still
             // count as unreadable.
             whole.resize(whole.size() - 6);
             return whole;
         }()),
         nullptr},
        {"unnamed code", 4242, dataOf(gzip(bytesOf("new kind"))), dataOf(bytesOf("new kind"))},
    };
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    std::vector<std::pair<int64_t, VLData>> items;
    for (const Case& c : cases) items.emplace_back(c.type, c.stored);
    store().insertOrUpdateProperty(*parsedResponse(5, 2, items));

    const std::shared_ptr<VLObjectDataMap> data = store().getPropertyData(5);
    EXPECT_EQ(entry(data, VLPropertyDataType::PropertyInfo), nullptr);  // the description is not a file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero stored bytes come back as an entry with zero bytes, not as a missing entry. A type
        // code without a named constant, 4242, is passed through like the others.
        const VLData got = entry(data, static_cast<int32_t>(c.type));
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

// The rows are written with SQL because the test needs two files of the same type under one
// property, while listing a file again reuses its row.
TEST_F(Reads, OfTwoFilesWithOneCodeTheLastDecidesAndACorruptLastOneLeavesNoEntry) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    const Bytes good = gzip(bytesOf("good"));
    SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE);
    // DataObject refers to the Property table's own id and not to propertyId, so the SELECT
    // translates 5 into that id. Without a matching property it would insert nothing.
    const auto addFile = [&db](int64_t type, const Bytes& data) {
        SQLite::Statement insert(
            db,
            "INSERT INTO DataObject (propertyRow, type, data, downloaded) SELECT id, ?, ?, 1 "
            "FROM Property WHERE propertyId = 5");
        insert.bind(1, static_cast<int64_t>(type));
        insert.bind(2, data.data(), static_cast<int>(data.size()));
        insert.exec();
    };
    // The two types get the same pair of payloads in opposite order. Type 600 ends with the
    // corrupt one and has no entry, so the earlier good bytes are not used as a substitute; type
    // 700 ends with the good one and returns it.
    addFile(600, good);
    addFile(600, bytesOf("corrupt"));
    addFile(700, bytesOf("corrupt"));
    addFile(700, good);
    const std::shared_ptr<VLObjectDataMap> data = store().getPropertyData(5);
    EXPECT_EQ(entry(data, 600), nullptr);
    ASSERT_NE(entry(data, 700), nullptr);
    EXPECT_EQ(*entry(data, 700), bytesOf("good"));
}

// Both reads give an empty map, and the log tells the cases apart: a known property without files
// is silent, while an unknown one is reported with its id.
TEST_F(Reads, APropertyWithOnlyItsDescriptionGivesAnEmptyMapAndIsNotDownloaded) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    const std::string log =
        captureStdout([] { EXPECT_TRUE(store().getPropertyData(5)->getDataMap().empty()); });
    EXPECT_EQ(log, "");
    // A property that has no files is not considered downloaded, whereas a building row without
    // files is.
    EXPECT_FALSE(store().propertyDataDownloaded(5));
    const std::string missing =
        captureStdout([] { EXPECT_TRUE(store().getPropertyData(8)->getDataMap().empty()); });
    EXPECT_NE(missing.find("Cannot get property data model from propertyId: 8"), std::string::npos);
    EXPECT_EQ(store().getPropertyVersion(8), VLCoreDataController::Versions{});
}

// Prepares three situations: code 2 has a row with data, code 3 has a row without data, and code 4
// has no row. The second half of the versions is the language row's version and stays empty if no
// code is given or no row matches.
TEST_F(Reads, LanguageFilesAnswerByCodeAndTheirVersionOnlyWhenACodeIsAsked) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    store().insertOrUpdateProperty(*parsedResponse(5, 3, {{600, dataOf(gzip(bytesOf("p")))}}));
    const Bytes french = gzip(bytesOf("bonjour"));
    SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db,
                             "INSERT INTO Language (propertyRow, languageCode, version, data, downloaded) "
                             "SELECT id, 2, 11, ?, 1 FROM Property WHERE propertyId = 5");
    insert.bind(1, french.data(), static_cast<int>(french.size()));
    insert.exec();
    db.exec(
        "INSERT INTO Language (propertyRow, languageCode, version) SELECT id, 3, 12 FROM Property "
        "WHERE propertyId = 5");

    EXPECT_EQ(*entry(store().getPropertyLanguage(5, 2), 2), bytesOf("bonjour"));
    EXPECT_TRUE(store().getPropertyLanguage(5, 3)->getDataMap().empty());  // no payload
    // Version 12 is reported although the row for code 3 has no payload, so a version alone does
    // not mean that the data is there.
    EXPECT_EQ(store().getPropertyVersion(5, 3), (VLCoreDataController::Versions{3, 12}));
    EXPECT_EQ(store().getPropertyVersion(5), (VLCoreDataController::Versions{3, std::nullopt}));
    EXPECT_EQ(store().getPropertyVersion(5, 4), (VLCoreDataController::Versions{3, std::nullopt}));
    EXPECT_FALSE(store().isPropertyLanguageDownloaded(5));
}

// Covers style data held in the row (property 5), held in a payload file (building 34), listed but
// never downloaded (building 35), not compressed (property 6), and asked for a property that does
// not exist (9).
TEST_F(Reads, StyleDataIsUnzippedFromTheRowOrItsFileAndNothingOtherwise) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}, {6, dataOf(bytesOf("{}"))}});
    store().insertOrUpdateProperty(*parsedResponse(5, 3, {{120, dataOf(gzip(bytesOf("style")))}}));
    store().insertOrUpdateProperty(*parsedResponse(6, 3, {{120, dataOf(bytesOf("not gzip"))}}));
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{480, "bstyle"}}));
    store().storeBuildingFileList(5, 35, buildingList(35, 9, {{480, "missing"}}));
    // 12000 bytes packed at level 0 stay above the 10000-byte limit, which sends this style
    // through a payload file and tests that reading route.
    Bytes plain(12000, 's');
    store().updateDownloadData({"5:34", "bstyle", 1, -1}, gzip(plain, 0));

    EXPECT_EQ(*store().getPropertyCartoCSSData(5), bytesOf("style"));
    EXPECT_EQ(*store().getBuildingCartoCSSData(34), plain);
    EXPECT_EQ(store().getBuildingCartoCSSData(35), nullptr);
    EXPECT_TRUE(store().getBuildingData(35)->getDataMap().empty());  // its file is not in Documents
    // An unreadable style gives null like a missing one, and the logged error is what
    // distinguishes it.
    const std::string log = captureStdout([] { EXPECT_EQ(store().getPropertyCartoCSSData(6), nullptr); });
    EXPECT_NE(log.find("Error in getPropertyCartoCSSData: "), std::string::npos);
    const std::string none = captureStdout([] { EXPECT_EQ(store().getPropertyCartoCSSData(9), nullptr); });
    EXPECT_NE(none.find("Cannot get property data model from propertyId: 9"), std::string::npos);
}

using DownloadState = StoreFixture;

// A "downloaded" answer is cached, so whatever can make it untrue has to drop it. The test
// alternates between asking and changing the rows, since a question asked before the change is
// what fills the cache.
TEST_F(DownloadState, APositiveAnswerIsRememberedUntilTheOwnerHasAnUpdate) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    VLMapDataResponse list;
    list.dataItems = {propertyFile(600, "poly")};
    store().storePropertyFiles(5, list);
    EXPECT_FALSE(store().propertyDataDownloaded(5));
    store().updateDownloadData({"5", "poly", 1, -1}, gzip(bytesOf("p")));
    EXPECT_TRUE(store().propertyDataDownloaded(5));

    // Storing the same list again turns the finished row back to pending, even with an unchanged
    // file id and version. The remembered answer must go at the same moment, or the property would
    // still count as downloaded.
    store().storePropertyFiles(5, list);  // listed anew: pending again, and the answer follows
    EXPECT_FALSE(store().propertyDataDownloaded(5));
    EXPECT_EQ(entry(store().getPropertyData(5), 600),
              nullptr);  // the old bytes are not served as the new file
    store().updateDownloadData({"5", "poly", 1, -1}, gzip(bytesOf("p")));
    EXPECT_TRUE(store().propertyDataDownloaded(5));
    // This call only drops the remembered answer and leaves the rows alone. The next question
    // reads the rows, finds the file present and answers yes again.
    store().propertyDataHasUpdate(5);
    EXPECT_TRUE(store().propertyDataDownloaded(5));  // read again from the rows

    store().storeBuildingFileList(5, 34, buildingList(34, 9, {}));
    EXPECT_TRUE(store().buildingDataDownloaded(34));  // a building row without files counts
    EXPECT_FALSE(store().buildingDataDownloaded(99));
    // The yes for the empty list was remembered two lines earlier. The new list adds a pending
    // file and has to clear that answer as well.
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "b"}}));
    EXPECT_FALSE(store().buildingDataDownloaded(34));
    // The engine holds no description of the property, so it is not downloaded as a whole.
    EXPECT_FALSE(store().isPropertyDownloadedInternal(5));
}

using Removal = StoreFixture;

// Removes the files of the property but not the property. Its version returns to -1, the value of
// a property that was never listed, so it is ready for a new list without inserting the
// description again.
TEST_F(Removal, RemovingAPropertysDataKeepsItsRowAndDescription) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5})"))}});
    VLMapDataResponse list;
    list.version = 4;
    list.dataItems = {propertyFile(600, "poly")};
    store().storePropertyFiles(5, list);
    store().removePropertyData(5);
    store().removePropertyData(77);  // unknown: nothing happens

    EXPECT_EQ(store().getPropertyVersion(5).first, -1);
    EXPECT_EQ(store().getPropertyInfoJson(5), R"({"id":5})");
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
}

// The two buildings own separate rows that name the same file. Removing building 34 deletes its
// row alone, and the remaining group key shows that the survivor belongs to 35.
TEST_F(Removal, RemovingABuildingTakesItsFilesAndLeavesTheOtherOwnersOfTheSameFile) {
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "shared"}}));
    store().storeBuildingFileList(5, 35, buildingList(35, 9, {{1700, "shared"}}));
    store().removeBuildingData(99);  // unknown: nothing happens
    EXPECT_EQ(store().getDataFilesToDownload().size(), 2u);
    store().removeBuildingData(34);
    EXPECT_EQ(store().getBuildingVersion(34).first, std::nullopt);
    ASSERT_EQ(store().getDataFilesToDownload().size(), 1u);
    EXPECT_EQ(store().getDataFilesToDownload()[0].groupID, "5:35");
}

// A building's rows hang on the Building table. Clearing the properties therefore leaves the file
// of building 34 pending, even though its list was stored with property id 5.
TEST_F(Removal, RemovingAllRowsOfAKindTakesEverythingUnderThem) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    VLMapDataResponse list;
    list.dataItems = {propertyFile(600, "poly")};
    store().storePropertyFiles(5, list);
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "b"}}));

    store().removeAllPropertyData();
    EXPECT_FALSE(store().getPropertyInfoJson(5).has_value());
    EXPECT_EQ(store().getDataFilesToDownload().size(), 1u);
    store().removeAllBuildingData();
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
}

// Payload files are shared by file id, so a file may be deleted only when no remaining row names
// it. The steps take rows away in different ways and check each time which files are still on
// disk.
TEST_F(Removal, ThePayloadFilesOfRemovedOrRelistedRowsGoAndFilesStillNamedStay) {
    // Large enough to be written to the payload folder; data kept in the row would leave no file
    // to look for.
    const Bytes large = gzip(Bytes(20000, 7), 0);
    const auto stored = [](const char* fileId) {
        return fs::exists(*VLCoreDataController::payloadFilePath(fileId));
    };
    // ASSERT_TRUE returns from this lambda only, not from the test. The file id is added to the
    // message because the helper is called for several files.
    const auto download = [&](const char* group, const char* fileId) {
        store().updateDownloadData({group, fileId, 1, -1}, large);
        ASSERT_TRUE(stored(fileId)) << fileId;
    };
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}, {6, dataOf(bytesOf("{}"))}});
    VLMapDataResponse list;
    list.dataItems = {propertyFile(600, "poly")};
    store().storePropertyFiles(5, list);
    list.dataItems = {propertyFile(600, "poly6")};
    store().storePropertyFiles(6, list);
    store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "first"}, {800, "shared"}}));
    store().storeBuildingFileList(5, 35, buildingList(35, 9, {{800, "shared"}}));
    download("5", "poly");
    // The file belongs to property 6 although the group key says "5". The download still reaches
    // its row, because the file id decides.
    download("5", "poly6");
    download("5:34", "first");
    download("5:34", "shared");

    // A new list points the building's row at another file: the old one goes, the unchanged one stays.
    store().storeBuildingFileList(5, 34, buildingList(34, 10, {{1700, "second"}, {800, "shared"}}));
    EXPECT_FALSE(stored("first"));
    EXPECT_TRUE(stored("shared"));
    download("5:34", "second");
    // A removed building takes its own files; a file another building lists stays.
    store().removeBuildingData(34);
    EXPECT_FALSE(stored("second"));
    EXPECT_TRUE(stored("shared"));
    store().removeAllBuildingData();
    EXPECT_FALSE(stored("shared"));
    // A property's removed data, and a property the new list leaves out.
    store().removePropertyData(5);
    EXPECT_FALSE(stored("poly"));
    // The new list leaves out property 6, so its row is deleted and its payload file goes with it.
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    EXPECT_FALSE(stored("poly6"));

    // What a killed write left in the folder goes at the next open; a payload still named stays.
    store().storeBuildingFileList(5, 36, buildingList(36, 9, {{1700, "kept"}}));
    download("5:36", "kept");
    // The folder's location is taken from a known payload path, so the test does not depend on the
    // folder's name.
    const fs::path folder = fs::path(*VLCoreDataController::payloadFilePath("kept")).parent_path();
    // Neither of the two files is named by a row: one has an ordinary name, the other looks like a
    // temporary file of the "kept" payload. Opening the store removes both and keeps the file that
    // a row does name.
    std::ofstream(folder / "never-committed") << "x";
    std::ofstream(folder / ".kept.tmp-4711") << "x";
    reopen();
    ASSERT_TRUE(store().isOpen());
    EXPECT_FALSE(fs::exists(folder / "never-committed"));
    EXPECT_FALSE(fs::exists(folder / ".kept.tmp-4711"));
    EXPECT_TRUE(stored("kept"));
    EXPECT_EQ(*entry(store().getBuildingData(36), 1700), Bytes(20000, 7));
}

// Each case builds one downloaded property and one downloaded building, removes something and
// compares both answers. The untouched owner is checked as well, so a removal that forgets too
// much or too little is noticed.
TEST_F(Removal, ARemovalForgetsThatTheOwnerWasDownloaded) {
    struct Case {
        const char* name;
        std::function<void()> remove;
        bool propertyDownloaded;
        bool buildingDownloaded;
    };
    const Case cases[] = {
        {"one property", [] { store().removePropertyData(5); }, false, true},
        {"one building", [] { store().removeBuildingData(34); }, true, false},
        {"all rows",
         [] {
             store().removeAllPropertyData();
             store().removeAllBuildingData();
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the store so that a case does not inherit rows from the one before it.
        store().removeAllPropertyData();
        store().removeAllBuildingData();
        store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
        VLMapDataResponse list;
        list.dataItems = {propertyFile(600, "poly")};
        store().storePropertyFiles(5, list);
        store().storeBuildingFileList(5, 34, buildingList(34, 9, {{1700, "b"}}));
        store().updateDownloadData({"5", "poly", 1, -1}, gzip(bytesOf("p")));
        store().updateDownloadData({"5:34", "b", 1, -1}, gzip(bytesOf("b")));
        // These two questions also make the store remember a yes for both owners. Without them the
        // later checks would just read the rows and could not reveal an outdated answer.
        ASSERT_TRUE(store().propertyDataDownloaded(5));
        ASSERT_TRUE(store().buildingDataDownloaded(34));
        c.remove();
        EXPECT_EQ(store().propertyDataDownloaded(5), c.propertyDownloaded);
        EXPECT_EQ(store().buildingDataDownloaded(34), c.buildingDownloaded);
    }
}

using StoredExtras = StoreFixture;

// Packages are looked up by the last part of the path, so a row saved under /old is found through
// /new. The stored path is not rewritten, which is why the package left to post still shows the
// /old folder.
TEST_F(StoredExtras, PackageRowsAreFoundByTheirFileNameUnderAMovedFolder) {
    store().saveAnalyticsPackageInternal("/old/Documents/Analytics/Analytics_1", 5, 4);
    store().saveAnalyticsPackageInternal("/old/Documents/Analytics/Analytics_2", 5, 1);
    store().saveAnalyticsPackageInternal("/old/Documents/Analytics/Analytics_3", 5, 1);
    store().updateAnalyticsPackageAsSentInternal("/new/Documents/Analytics/Analytics_1");
    store().deleteAnalyticsPackageInternal("/new/Documents/Analytics/Analytics_2");
    store().deleteAnalyticsPackageInternal("/new/Documents/Analytics/Analytics_");  // a prefix is no match
    std::vector<std::string> toPost;
    for (const auto& package : store().fetchAnalyticsPackagesToPost()) {
        toPost.push_back(std::get<std::string>(package.at("path")));
    }
    EXPECT_EQ(toPost, std::vector<std::string>{"/old/Documents/Analytics/Analytics_3"});
    // This call returns packages of type 4 only, so Analytics_1 is found here while Analytics_3,
    // saved with type 1, is not. Status 1 means sent.
    const auto calibration = store().fetchAnalyticsPackages();
    ASSERT_EQ(calibration.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(calibration[0].at("status")), 1);
}

// Seven packages are saved and f is marked as sent. Counting back from the newest gives g, e, d, c
// and b, and the limit of five cuts off a.
TEST_F(StoredExtras, ThePackagesToPostAreTheFiveNewestUnsentNewestFirst) {
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        store().saveAnalyticsPackageInternal(std::string("/docs/Analytics/") + name, 5, 1);
    store().updateAnalyticsPackageAsSentInternal("/docs/Analytics/f");
    std::vector<std::string> paths;
    for (const VLCoreDataController::PackageDescription& package : store().fetchAnalyticsPackagesToPost())
        paths.push_back(std::get<std::string>(package.at("path")));
    EXPECT_EQ(paths, (std::vector<std::string>{"/docs/Analytics/g", "/docs/Analytics/e", "/docs/Analytics/d",
                                               "/docs/Analytics/c", "/docs/Analytics/b"}));
}

// Five packages are saved and four come back, since b has type 1 and not 4. The order is d, d, c,
// a, newest first.
TEST_F(StoredExtras, CalibrationPackagesComeNewestFirstWithTheirSendState) {
    store().saveAnalyticsPackageInternal("/docs/Analytics/a", 5, 4);
    store().saveAnalyticsPackageInternal("/docs/Analytics/b", 5, 1);
    store().saveAnalyticsPackageInternal("/docs/Analytics/c", 6, 4);
    store().saveAnalyticsPackageInternal("/docs/Analytics/d", 6, 4);
    store().saveAnalyticsPackageInternal("/docs/Analytics/d", 6, 4);
    store().updateAnalyticsPackageAsSentInternal("/docs/Analytics/a");
    store().updateAnalyticsPackageAsSentInternal("/docs/Analytics/d");  // the same path twice: one row marked
    store().updateAnalyticsPackageAsSentInternal("/other/Analytics/e");  // no such file: no change

    std::vector<VLCoreDataController::PackageDescription> packages = store().fetchAnalyticsPackages();
    ASSERT_EQ(packages.size(), 4u);
    EXPECT_EQ(std::get<std::string>(packages[0].at("path")), "/docs/Analytics/d");
    // Two rows share the path of d and one of them was marked as sent. Adding the two statuses
    // checks for exactly one without fixing which row it is.
    EXPECT_EQ(std::get<int64_t>(packages[0].at("status")) + std::get<int64_t>(packages[1].at("status")), 1);
    // Drops the two rows of d, so index 0 is now c, which was never sent, and index 1 is a, which
    // was.
    packages.erase(packages.begin(), packages.begin() + 2);
    EXPECT_EQ(std::get<std::string>(packages[0].at("path")), "/docs/Analytics/c");
    EXPECT_EQ(std::get<int64_t>(packages[0].at("status")), 0);
    // The key is absent until the package is sent, so callers have to test for it before reading;
    // at() would throw.
    EXPECT_EQ(packages[0].count("sentTimestamp"), 0u);
    EXPECT_EQ(packages[0].count("timstamp"), 1u);
    EXPECT_EQ(std::get<std::string>(packages[1].at("path")), "/docs/Analytics/a");
    EXPECT_EQ(std::get<int64_t>(packages[1].at("status")), 1);
    EXPECT_EQ(std::get<int64_t>(packages[1].at("type")), 4);
    EXPECT_EQ(std::get<int64_t>(packages[1].at("propertyId")), 5);
    // Equality is allowed because both times may come from the same clock reading.
    EXPECT_GE(std::get<double>(packages[1].at("sentTimestamp")),
              std::get<double>(packages[1].at("timstamp")));
}

// Writes through the bridge's static functions and reads through store() as well, which shows that
// both work on the same rows.
TEST_F(StoredExtras, TheBridgeEntryPointsReachTheSharedStore) {
    BridgeCoreDataController::saveAnalyticsPackage("/docs/Analytics/Analytics_c", 5, 4);
    BridgeCoreDataController::saveAnalyticsPackage("/docs/Analytics/Analytics_u", 5, 1);
    // The list of packages to post is not limited to one type: it holds the type 4 package and the
    // type 1 package.
    EXPECT_EQ(BridgeCoreDataController::fetchAnalyticsPackagesToPost().size(), 2u);
    BridgeCoreDataController::updateAnalyticsPackageAsSent("/docs/Analytics/Analytics_c");
    BridgeCoreDataController::deleteAnalyticsPackage("/docs/Analytics/Analytics_u");
    EXPECT_TRUE(BridgeCoreDataController::fetchAnalyticsPackagesToPost().empty());
    ASSERT_EQ(store().fetchAnalyticsPackages().size(), 1u);
    EXPECT_EQ(std::get<int64_t>(store().fetchAnalyticsPackages()[0].at("status")), 1);

    EXPECT_FALSE(BridgeCoreDataController::isPropertyInfosUpdated());
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    EXPECT_TRUE(BridgeCoreDataController::isPropertyInfosUpdated());
    EXPECT_FALSE(BridgeCoreDataController::isPropertyDownloaded(5));  // the engine holds no description
    // The cast to the interface matters, because the address of a base part can differ from that
    // of the whole object. Comparing interface pointers shows that shared() is this very store.
    EXPECT_EQ(&BridgeCoreDataController::shared(),
              static_cast<BridgeVLCoreDataControllerInterface*>(&store()));
}

TEST_F(StoredExtras, MarketingContentVersionMatchesAllFourKeys) {
    // The row is written with the key's stored form, while the queries pass the plain key. The
    // lookup has to convert its argument in the same way, or the first check would find nothing.
    execute("INSERT INTO Content (contentType, dataType, dataId, licenceId, version) VALUES (3, 1, 5, '" +
            VLCoreDataController::storedLicenceKey("key") + "', 8)");
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "key"), 8);
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "key2"), std::nullopt);
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 2, 5, "key"), std::nullopt);
    // A key is compared as a whole text, never as a pattern.
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "%"), std::nullopt);
}

}  // namespace
}  // namespace Velnora::StoreTest

namespace Velnora::StoreTest {
namespace {

// The tables of a version 1 store file, as the earlier release wrote them.
constexpr char kVersion1Schema[] = R"sql(
CREATE TABLE Property (id INTEGER PRIMARY KEY, propertyId INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
    totalDownloadSize INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Building (id INTEGER PRIMARY KEY, buildingId INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
    totalDownloadSize INTEGER NOT NULL DEFAULT 0);
CREATE TABLE DataObject (id INTEGER PRIMARY KEY,
    propertyRow INTEGER REFERENCES Property(id) ON DELETE CASCADE,
    buildingRow INTEGER REFERENCES Building(id) ON DELETE CASCADE,
    type INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0, dataId TEXT, data BLOB,
    downloaded INTEGER NOT NULL DEFAULT 0, downloadSize INTEGER NOT NULL DEFAULT 0,
    propertyId INTEGER NOT NULL DEFAULT 0, buildingId INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Language (id INTEGER PRIMARY KEY,
    propertyRow INTEGER REFERENCES Property(id) ON DELETE CASCADE,
    buildingRow INTEGER REFERENCES Building(id) ON DELETE CASCADE,
    languageCode INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0, dataId TEXT, data BLOB,
    downloaded INTEGER NOT NULL DEFAULT 0, downloadSize INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Content (id INTEGER PRIMARY KEY, contentType INTEGER NOT NULL, dataType INTEGER NOT NULL,
    dataId INTEGER NOT NULL, licenceId TEXT, version INTEGER NOT NULL DEFAULT 0, data BLOB);
CREATE TABLE Analytics (id INTEGER PRIMARY KEY, objectFilePath TEXT, propertyId INTEGER NOT NULL DEFAULT 0,
    dataType INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, timestamp REAL, sentTimestamp REAL);
PRAGMA user_version = 1;
)sql";

using OlderStoreFile = StoreFixture;

// Builds a version 1 file by hand, lets initCoreData upgrade it and checks the moved data through
// the normal calls. It then opens the store a second time to show that an upgraded file is not
// converted again.
TEST_F(OlderStoreFile, OpeningAVersionOneFileMovesTreePayloadFilesPackageKeysAndHashesClientKeys) {
    VLCoreDataController::resetForTesting();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(databasePath() + suffix);
    const Bytes tree = gzip(bytesOf("tree"));
    const Bytes large = gzip(Bytes(20000, 'L'), 0);
    {
        // The enclosing block closes this connection before the store opens the file. OPEN_CREATE
        // is needed because the fixture's own store file has just been deleted.
        SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(kVersion1Schema);
        // In a version 1 file the category tree sits under property 1, as the DataObject row with
        // type -3000 inserted next. The upgrade has to take it out of there, so that property 1 no
        // longer shows it.
        db.exec("INSERT INTO Property (id, propertyId, version) VALUES (1, 1, -1)");
        SQLite::Statement insertTree(
            db, "INSERT INTO DataObject (propertyRow, type, version, data) VALUES (1, -3000, -1, ?)");
        insertTree.bind(1, tree.data(), static_cast<int>(tree.size()));
        insertTree.exec();
        db.exec("INSERT INTO Building (id, buildingId, version) VALUES (1, 34, 9)");
        // The row is marked as downloaded but has no data, because its bytes are in a file named
        // after dataId directly in the documents folder. The upgrade must bring that file to where
        // payloads are now read, and the old copy must be gone.
        db.exec(
            "INSERT INTO DataObject (buildingRow, type, dataId, downloaded, propertyId, buildingId) VALUES "
            "(1, 1700, 'legacy', 1, 5, 34)");
        // This row has nothing but the full path to identify it. The deletion through a different
        // folder further down works only if the upgrade has derived the file name from that path.
        db.exec(
            "INSERT INTO Analytics (objectFilePath, propertyId, dataType, status, timestamp) VALUES "
            "('/old/Analytics/Analytics_9', 5, 1, 0, 1)");
        // The client key is stored as plain text here. After the upgrade the column must hold its
        // hash, and a query with the plain key must still find version 4.
        db.exec(
            "INSERT INTO Content (contentType, dataType, dataId, licenceId, version) VALUES (3, 1, 5, 'k', "
            "4)");
    }
    std::ofstream(PlatformSandbox::documentsDirectory() + "/legacy", std::ios::binary)
        .write(reinterpret_cast<const char*>(large.data()), static_cast<std::streamsize>(large.size()));

    store().initCoreData();
    ASSERT_TRUE(store().isOpen());
    EXPECT_EQ(*entry(store().getGlobalCategories(), VLPropertyDataType::CategoryTree), bytesOf("tree"));
    EXPECT_EQ(entry(store().getPropertyData(1), VLPropertyDataType::CategoryTree), nullptr);
    EXPECT_EQ(*entry(store().getBuildingData(34), 1700), Bytes(20000, 'L'));
    EXPECT_FALSE(fs::exists(PlatformSandbox::documentsDirectory() + "/legacy"));
    store().deleteAnalyticsPackageInternal("/new/Analytics/Analytics_9");
    EXPECT_TRUE(store().fetchAnalyticsPackagesToPost().empty());
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "k"), 4);
    EXPECT_EQ(SQLite::Database(databasePath()).execAndGet("SELECT licenceId FROM Content").getString(),
              VLCoreDataController::storedLicenceKey("k"));

    // Opened again, the migrated file stays as it is.
    reopen();
    EXPECT_EQ(*entry(store().getBuildingData(34), 1700), Bytes(20000, 'L'));
    // The raised user_version marks the file as upgraded, so the next open can leave it alone.
    EXPECT_EQ(SQLite::Database(databasePath()).execAndGet("PRAGMA user_version").getInt(), 2);
}

}  // namespace
}  // namespace Velnora::StoreTest

namespace Velnora::StoreTest {
namespace {

// A bridge whose client key the test sets.
class KeyedBridge : public VLVelnoraLib {
  public:
    // An empty optional plays a client without a key. The store asks for the key at the time of a
    // write, so a test can change it between two writes.
    std::optional<std::string> getLicenceId() override { return key; }
    std::optional<std::string> key;
};

class LessUsedOperations : public StoreFixture {
  protected:
    // The base fixture is set up first and the replaced bridge installed after it. TearDown runs
    // in the reverse order, so the shared bridge is put back before the store's fixture is taken
    // down.
    void SetUp() override {
        StoreFixture::SetUp();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
    }
    void TearDown() override {
        VLVelnoraLib::resetSharedInstanceForTesting();
        StoreFixture::TearDown();
    }
    std::shared_ptr<KeyedBridge> bridge_ = std::make_shared<KeyedBridge>();
};

// storeBuildingFiles creates the building row itself, unlike storePropertyFiles, which needs an
// existing property. The item with language code 2 is skipped, so one of the two files becomes a
// row.
TEST_F(LessUsedOperations, ABuildingListInPropertyFormMakesTheRowAndLeavesTheOwnerIdsUnset) {
    EXPECT_FALSE(store().isBuildingFileListDownloaded(34));
    VLMapDataResponse list;
    list.version = 6;
    list.dataItems = {VLMapDataItem{0, 1700, 6, 0, "poly", 0, 5}, VLMapDataItem{0, 200, 6, 2, "fr", 0, 5}};
    store().storeBuildingFiles(34, list);
    EXPECT_EQ(store().getBuildingVersion(34).first, 6);
    const std::vector<DownloadFileInfo> files = store().getDataFilesToDownload();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileID, "poly");
    EXPECT_EQ(files[0].groupID, "");  // no property id on the row
    EXPECT_TRUE(store().isBuildingFileListDownloaded(34));

    // A property's file list counts only once it names a file besides the description.
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    // The description alone does not count as a file list, so this stays false until
    // storePropertyFiles has added the first file.
    EXPECT_FALSE(store().isPropertyFileListDownloaded(5));
    store().storePropertyFiles(5, list);
    EXPECT_TRUE(store().isPropertyFileListDownloaded(5));
    EXPECT_FALSE(store().isPropertyFileListDownloaded(6));
    EXPECT_FALSE(store().propertyLanguageDownloaded(5));
}

// Language files have a listing of their own and do not appear among the map-data files. Handing
// the listed entry straight back to updateDownloadData is enough to fill the row, as its file id
// identifies it.
TEST_F(LessUsedOperations, LanguageFilesToDownloadCarryTheirCodeAndADownloadFillsThem) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf("{}"))}});
    execute(
        "INSERT INTO Language (propertyRow, languageCode, version, dataId, downloadSize) SELECT id, 2, 4, "
        "'fr-file', 8 FROM Property WHERE propertyId = 5");
    const std::vector<DownloadFileInfo> files = store().getLanguageFilesToDownload();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].groupID, "");
    EXPECT_EQ(files[0].fileID, "fr-file");
    EXPECT_EQ(files[0].downloadSize, 8);
    EXPECT_EQ(files[0].languageCode, 2);
    EXPECT_TRUE(store().getDataFilesToDownload().empty());  // not a map-data file

    store().updateDownloadData(files[0], gzip(bytesOf("bonjour")));
    EXPECT_TRUE(store().getLanguageFilesToDownload().empty());
    EXPECT_EQ(*entry(store().getPropertyLanguage(5, 2), 2), bytesOf("bonjour"));
}

TEST_F(LessUsedOperations, MarketingContentKeepsOneRowPerContentOwnerAndClientKey) {
    // Arguments are given as data id 5, data type 1 and content type 3, while
    // fetchMarketingContentVersion takes them in the opposite order: 3, 1, 5. The licence text
    // "ignored" must have no effect, since the key comes from the bridge.
    const auto content = [](int64_t version, const std::string& text) {
        return VLParsedContentResponse::
            initWithDataId_dataType_contentType_dataVersion_licenceId_compressedData(
                5, 1, 3, version, "ignored", dataOf(bytesOf(text)));
    };
    bridge_->key = "key-a";
    store().insertOrUpdateMarketingContent(*content(1, "first"));
    // Same owner, content and key as the call before, so this overwrites that row: version 1
    // becomes 2 and the data becomes "second".
    store().insertOrUpdateMarketingContent(*content(2, "second"));
    bridge_->key = "key-b";
    store().insertOrUpdateMarketingContent(*content(7, "other key"));
    bridge_->key.reset();
    store().insertOrUpdateMarketingContent(*content(9, "no key"));

    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "key-a"), 2);
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "key-b"), 7);
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, ""), 9);
    EXPECT_EQ(store().fetchMarketingContentVersion(3, 1, 5, "ignored"), std::nullopt);
    // Looks at the raw rows through a separate connection. A stored digest consists of the digits
    // and the letters a to f, so the text "key" cannot turn up in it by chance and finding it
    // would mean a plain key was saved.
    SQLite::Database db(databasePath());
    // Four writes leave three rows: one for key-a, which was written twice, one for key-b and one
    // for the write without a key.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM Content").getInt(), 3);
    // The rows keep the keys' SHA-256, never the keys.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM Content WHERE licenceId LIKE '%key%'").getInt(), 0);
    SQLite::Statement second(db, "SELECT CAST(data AS TEXT) FROM Content WHERE licenceId = ?");
    second.bind(1, VLCoreDataController::storedLicenceKey("key-a"));
    ASSERT_TRUE(second.executeStep());
    EXPECT_EQ(second.getColumn(0).getString(), "second");
    // The expected text is the well-known SHA-256 digest of "abc", which pins the stored form to
    // unsalted, lower-case hexadecimal. A different form would no longer match the rows in
    // existing store files.
    EXPECT_EQ(VLCoreDataController::storedLicenceKey("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace Velnora::StoreTest
