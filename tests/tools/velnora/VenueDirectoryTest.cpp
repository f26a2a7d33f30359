/*
 * Tests reading and writing a venue directory and serving its contents through VenueDirectory. The
 * tests share a fixture that gives each one its own temporary root and a small sample venue. Data
 * goes from VenueContents to disk with writeVenueDirectory, back with loadVenueDirectory, and then
 * into a VenueDirectory, which answers the engine's callbacks and exposes a store of buffers.
 * Built from contents alone, it hands out the same buffers again; built with a root path as well,
 * it reads the files anew. The last tests feed the loader faulty directories and look for the
 * reasons it gives.
 */
#include "tools/velnora/VenueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

// The process id and the test's name go into the root path, so tests that run at the same time in
// separate processes do not delete each other's files.
class VenueDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("velnora-venue-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. The root does not
        // exist after this; writeVenueDirectory or write creates it.
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Property 9 is described but has no data, which gives the tests a known id whose requests
    // must fail. The versions 12 and 2 differ so that a mix-up of property and building would
    // show.
    static VenueContents sample() {
        VenueContents contents;
        contents.descriptions = {R"({"propertyId":4,"name":"Quay"})", R"({"propertyId":9})"};
        // The zero byte in the middle of "abc\0def" checks that bytes are carried by length:
        // treated as a C string, the item would shrink from 7 bytes to 3.
        contents.properties[4] = {{{1, std::string("\x08\x01", 2)}, {7, std::string("abc\0def", 7)}}, 12};
        contents.buildings[40] = {{{3, "building bytes"}}, 2};
        return contents;
    }

    // The buffers that two requests for property 4 get from `store`, by code, each checked byte for byte
    // against `expected`.
    static std::pair<std::map<int32_t, VLData>, std::map<int32_t, VLData>> twoRequests(
        VenueMapDataStore& store, const StoredMapData& expected) {
        std::map<int32_t, VLData> served[2];
        for (std::map<int32_t, VLData>& buffers : served) {
            const auto data = store.objectDataMapForPropertyData(4);
            EXPECT_TRUE(data && data->dataMap());
            // An ASSERT macro cannot be used in a function that returns a value. A failed request
            // therefore leaves its map empty, and the callers' check for two entries stops them.
            if (!data || !data->dataMap()) continue;
            buffers.insert(data->dataMap()->begin(), data->dataMap()->end());
            EXPECT_EQ(buffers.size(), expected.items.size());
            for (const auto& [code, bytes] : expected.items) {
                const auto found = buffers.find(code);
                // Inside this loop body the name refers to the flag and hides the array of maps.
                // The flag also keeps the comparison below from going through a missing buffer.
                const bool served = found != buffers.end() && found->second;
                EXPECT_TRUE(served) << code;
                if (served) {
                    EXPECT_EQ(std::string(found->second->begin(), found->second->end()), bytes) << code;
                }
            }
        }
        return {served[0], served[1]};
    }

    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // Binary mode keeps line ends as given. The stream is a temporary, so the file is flushed
        // and closed when the statement ends and can be read straight away; an existing file is
        // replaced.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path root_;
};

// Follows the sample through a full round trip, then asks for ids that are present, described
// without data, and unknown. Each kind of request has its own sign for nothing found: an empty
// string, -1 or false.
TEST_F(VenueDirectoryTest, WrittenContentsReadBackAndServeTheEngine) {
    std::string error;
    ASSERT_TRUE(writeVenueDirectory(root_.string(), sample(), error)) << error;
    std::vector<std::string> problems;
    const std::optional<VenueContents> loaded = loadVenueDirectory(root_.string(), problems);
    ASSERT_TRUE(loaded) << testing::PrintToString(problems);
    EXPECT_EQ(loaded->descriptions, sample().descriptions);
    EXPECT_EQ(loaded->properties.at(4).items, sample().properties.at(4).items);  // binary bytes kept
    EXPECT_EQ(loaded->properties.at(4).version, 12);
    EXPECT_EQ(loaded->buildings.at(40).version, 2);

    VenueDirectory store(*loaded);
    std::vector<std::string> list;
    store.populatePropertyInfoJsonList(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(store.getPropertyInfoJson(9), R"({"propertyId":9})");
    EXPECT_EQ(store.getPropertyInfoJson(5), "");
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> items;
    // The return value is the version stored with the entry, and the items arrive through the
    // pointer.
    EXPECT_EQ(store.getPropertyData(4, &items), 12);
    ASSERT_TRUE(items.get(7));
    // Seven bytes, not three, show that the zero byte inside the item did not end it.
    EXPECT_EQ(items.get(7)->getLength(), 7u);
    EXPECT_EQ(store.getPropertyData(9, &items), -1);
    EXPECT_EQ(store.getBuildingData(40, VelnoraCpp::BuildingDataType{}, &items), 2);
    // Downloads succeed only for what the directory holds.
    EXPECT_TRUE(store.downloadPropertyList());
    EXPECT_TRUE(store.downloadPropertyData(4));
    EXPECT_FALSE(store.downloadPropertyData(9));
    EXPECT_TRUE(store.downloadBuildingData(40));
    EXPECT_FALSE(store.downloadBuildingData(41));
    // Refused even for building 40, whose data is present.
    EXPECT_FALSE(store.downloadBuildingCalibrationHexs(40));
}

TEST_F(VenueDirectoryTest, TheEnginesCallbacksAndTheBridgesStoreServeOneCopyOfTheBytes) {
    const VenueContents expected = sample();
    const VenueDirectory venue(expected);
    // The listing keeps what the command prints, without the bytes.
    EXPECT_EQ(venue.listing().descriptions, expected.descriptions);
    // Stops the test if the entry is missing, because at() below would throw.
    ASSERT_EQ(venue.listing().properties.count(4), 1u);
    EXPECT_EQ(venue.listing().properties.at(4).version, 12);
    EXPECT_EQ(venue.listing().properties.at(4).files, 2u);
    ASSERT_EQ(venue.listing().buildings.count(40), 1u);
    EXPECT_EQ(venue.listing().buildings.at(40).files, 1u);

    // Every request hands out the store's own buffers: nothing is copied per request, and nothing else
    // holds the bytes.
    const auto [first, second] = twoRequests(*venue.store(), expected.properties.at(4));
    // Without this, two empty maps would compare equal below and the test would prove nothing.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(second, first) << "the same buffers on every request";

    // The engine's callback copies those bytes, byte for byte.
    VenueDirectory engineSide(expected);
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> items;
    EXPECT_EQ(engineSide.getPropertyData(4, &items), 12);
    // The loop below looks up the expected codes, so a surplus item would be noticed here alone.
    ASSERT_EQ(items.size(), 2u);
    for (const auto& [code, bytes] : expected.properties.at(4).items) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(items.get(code));
        const std::vector<char> copied = items.get(code)->getCharArray();
        EXPECT_EQ(std::string(copied.begin(), copied.end()), bytes);
    }
    // The store answers an unknown building with a null pointer, the engine's callback with -1.
    EXPECT_EQ(venue.store()->objectDataMapForBuildingData(41), nullptr);
    EXPECT_EQ(engineSide.getBuildingData(41, VelnoraCpp::BuildingDataType{}, &items), -1);
}

// A venue read from a directory on disk is served from its files: each request reads them again, byte for
// byte as they were loaded, so the store holds no copy. A file that no longer holds what was loaded serves
// nothing of its property until it does again; the other entries are served as before.
TEST_F(VenueDirectoryTest, AVenueOnDiskIsReadAgainOnEachRequestAndNotServedOnceChanged) {
    const VenueContents expected = sample();
    std::string error;
    ASSERT_TRUE(writeVenueDirectory(root_.string(), expected, error)) << error;
    std::vector<std::string> problems;
    std::optional<VenueContents> loaded = loadVenueDirectory(root_.string(), problems);
    ASSERT_TRUE(loaded) << testing::PrintToString(problems);
    // The second argument is the directory to read from on later requests. The loaded contents are
    // moved in, so the checks from here on compare with expected.
    VenueDirectory venue(std::move(*loaded), root_.string());
    EXPECT_EQ(venue.listing().properties.at(4).files, 2u);
    EXPECT_EQ(venue.store()->propertyVersion(4), 12);

    const auto [first, second] = twoRequests(*venue.store(), expected.properties.at(4));
    ASSERT_EQ(first.size(), 2u);
    // twoRequests has already found the bytes equal, so this comparison is about the identity of
    // the buffers, not their content.
    for (const auto& [code, read] : first) EXPECT_NE(second.at(code), read) << "each request reads anew";
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> items;
    EXPECT_EQ(venue.getBuildingData(40, VelnoraCpp::BuildingDataType{}, &items), 2);
    ASSERT_TRUE(items.get(3));
    const std::vector<char> building = items.get(3)->getCharArray();
    EXPECT_EQ(std::string(building.begin(), building.end()), "building bytes");

    const fs::path changed = fs::path("property-4") / "7.pb";
    // The first change keeps the length at 7 and alters just the last letter, so comparing file
    // sizes would miss it. The other three change the length or take the file away.
    const struct {
        const char* name;
        std::optional<std::string> text;  // nothing: the file is removed
    } changes[] = {
        {"other bytes of the same length", std::string("abc\0deF", 7)},
        {"a byte more", std::string("abc\0defg", 8)},
        {"a byte less", std::string("abc\0de", 6)},
        {"removed", std::nullopt},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // Removing the file first covers the case without a text, in which nothing is written
        // back.
        fs::remove(root_ / changed);
        if (change.text) write(changed, *change.text);
        // File 1.pb of the property is untouched, yet the property is withheld as a whole instead
        // of being served with one item fewer.
        EXPECT_EQ(venue.store()->objectDataMapForPropertyData(4), nullptr);
        EXPECT_EQ(venue.getPropertyData(4, &items), -1);
        EXPECT_NE(venue.store()->objectDataMapForBuildingData(40), nullptr);
    }
    // Putting the original bytes back is enough: the same VenueDirectory serves version 12 again
    // without being rebuilt.
    write(changed, expected.properties.at(4).items.at(7));
    EXPECT_EQ(venue.getPropertyData(4, &items), 12);
    // The map held code 3 of the building earlier; a size of 2 shows that it is gone and that
    // codes 1 and 7 alone remain.
    EXPECT_EQ(items.size(), 2u);
}

TEST_F(VenueDirectoryTest, AFaultyDirectoryIsRefusedWithTheFileAndTheReason) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* expected;  // part of the message
    };
    // Most cases include a valid properties.json, "[]", so that the fault under test is not masked
    // by a missing list. A case may raise further problems: "building-3/../x.pb" lands in the root
    // as a stray file, while the case looks for the message about a.pb.
    const Case cases[] = {
        {"no description list", {{"property-1/version", "1"}}, "properties.json: missing"},
        {"JSON error on line 3",
         {{"properties.json", "[\n{\"propertyId\":1},\n{oops}\n]"}},
         "properties.json:3:"},
        {"not an array", {{"properties.json", "{\"propertyId\":1}"}}, "expected a JSON array"},
        {"element not an object", {{"properties.json", "[1]"}}, "element 0 is not an object"},
        {"stray entry", {{"properties.json", "[]"}, {"notes.txt", "x"}}, "notes.txt: not properties.json"},
        {"id with letters", {{"properties.json", "[]"}, {"property-1a/version", "1"}}, "property-1a"},
        {"missing version",
         {{"properties.json", "[]"}, {"building-3/1.pb", "x"}},
         "building-3/version: missing"},
        {"bad version", {{"properties.json", "[]"}, {"building-3/version", "v2"}}, "not a decimal version"},
        {"bad item name",
         {{"properties.json", "[]"},
          {"building-3/version", "2"},
          {"building-3/../x.pb", ""},
          {"building-3/a.pb", "x"}},
         "a.pb: not a <data-type code>.pb"},
        // Two names for one item would leave one of them unread.
        {"code with a leading zero",
         {{"properties.json", "[]"}, {"building-3/version", "2"}, {"building-3/01301.pb", "x"}},
         "01301.pb: not a <data-type code>.pb"},
        {"id with a leading zero", {{"properties.json", "[]"}, {"building-03/version", "2"}}, "building-03"},
    };
    for (const Case& c : cases) {
        // Files of the previous case would add their own problems, so each case starts from an
        // empty root.
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& [path, text] : c.files) write(path, text);
        std::vector<std::string> problems;
        EXPECT_FALSE(loadVenueDirectory(root_.string(), problems)) << c.name;
        // Joins the problems into one text, so a case passes when any of them contains the
        // expected part.
        const std::string all = testing::PrintToString(problems);
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << ": " << all;
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(loadVenueDirectory((root_ / "absent").string(), problems));
    // A root that is absent yields this one problem, with no further complaint about a missing
    // properties.json.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not a directory"), std::string::npos);
}

// The reading goes on past a bad entry, so that one run names every bad file.
TEST_F(VenueDirectoryTest, EveryBadEntryIsNamedInOneRun) {
    write("properties.json", "[");
    write("notes.txt", "x");
    write("property-1/version", "one");
    write("building-3/version", "2");
    write("building-3/a.pb", "x");
    // Must not be reported. The loader looks at names, versions and the JSON list, not at the
    // bytes of an item: "f" is 0x66, which as a protobuf tag would have the invalid wire type 6.
    write("building-3/1301.pb", "fine");
    std::vector<std::string> problems;
    EXPECT_FALSE(loadVenueDirectory(root_.string(), problems));
    const char* expected[] = {"properties.json:1:", "building-3/a.pb", "notes.txt",
                              "property-1/version:1: not a decimal"};
    // The exact count shows that the good file is not named and that no entry is reported twice.
    // The search below does not depend on the order of the problems.
    ASSERT_EQ(problems.size(), std::size(expected)) << testing::PrintToString(problems);
    for (const char* part : expected)
        EXPECT_NE(testing::PrintToString(problems).find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace Velnora::Tools
