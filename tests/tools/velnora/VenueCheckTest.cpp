/*
 * Tests the checks that a venue's files go through: wireFormatProblem on raw bytes,
 * checkVenueFiles on contents held in memory, and loadCheckedVenue on a directory. The first test
 * walks through faults of the protobuf wire format. The second builds a venue of sound, cut, empty
 * and unknown files and compares the reports in order, and the third writes such a venue to a
 * temporary directory and reads it back. Problem texts are compared in part, so the rest of their
 * wording is free to change.
 */
#include "tools/velnora/VenueCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/proto/PositioningProto.pb.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

TEST(VenueCheckTest, TheWireFormatProblemNamesTheFieldAndTheByte) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;  // part of the problem; empty for none
    };
    // Lengths are given explicitly because a plain literal would end at a zero byte. Literals are
    // split after some escapes, as between 0x15 and "abcd", since a hex escape takes in the hex
    // digits behind it. A tag is the field number times 8 plus the wire type: in the string cut
    // short, 0x12 at byte 2 is field 2 of type 2, byte 3 gives the length 5, and 2 bytes are left
    // from byte 4.
    const Case cases[] = {
        {"no bytes", "", ""},
        {"a whole varint field and a whole string field", std::string("\x08\x96\x01\x12\x02hi", 7), ""},
        {"fixed fields of 8 and 4 bytes",
         std::string("\x09"
                     "12345678"
                     "\x15"
                     "abcd",
                     14),
         ""},
        {"a string field cut short",
         std::string("\x08\x01\x12\x05"
                     "ab",
                     6),
         "byte 2: field 2 needs 5 bytes from byte 4, the file ends 2 bytes after it (cut short at 6 bytes?)"},
        {"a length cut short", std::string("\x12\x80", 2), "field 2: the file ends inside its length"},
        {"a tag cut short", std::string("\x08\x01\x80", 3), "byte 2: the file ends inside a field's tag"},
        {"a varint cut short", std::string("\x08\x80", 2), "field 1: the file ends inside its number"},
        {"a fixed field cut short", std::string("\x09\x01\x02", 3),
         "field 1: the file ends inside its value"},
        {"field number 0", std::string("\x00\x01", 2), "byte 0: field number 0 is not a valid one"},
        {"wire type 7", std::string("\x08\x01\x0F", 3), "byte 2: field 1: wire type 7"},
        {"a group", std::string("\x0B\x0C", 2), "wire type 3"},
        {"a tag of eleven bytes", std::string(11, '\xFF'),
         "byte 0: a field's tag runs past ten bytes (garbled"},
        {"a length of eleven bytes", "\x12" + std::string(11, '\xFF'),
         "field 2: its length runs past ten bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = wireFormatProblem(c.bytes);
        // An empty text is found at position 0 of any string, so the good cases need an exact
        // comparison; a search would pass whatever was reported.
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
        }
    }
}

// Every file is read as the message its code names. The check reports each file, the good ones too.
TEST(VenueCheckTest, EveryFileIsReadAsTheMessageOfItsCode) {
    PositioningProto::BuildingMagneticMap magnetic;
    magnetic.set_buildingid(5);
    PositioningProto::KeyValuePair_Int32_FloorMagneticMap* floor = magnetic.add_floormagneticmaps();
    floor->set_key(51);
    floor->mutable_value()->mutable_hexgridparams()->set_size(0.75);
    const std::string whole = magnetic.SerializeAsString();
    // Half of 13 bytes or more keeps at least 6. The cut file then still holds the floor list's
    // tag at byte 3, two bytes long because 50 * 8 + 2 = 402 exceeds 127, and its length at byte
    // 5.
    ASSERT_GT(whole.size(), 12u);

    VenueContents contents;
    contents.properties[1].items = {
        {200, PositioningProto::PropertyEntities().SerializeAsString() + "\x08\x01"}};
    // In 1400 the outer message is whole: 0x52 is field 10 of type 2 with length 1. Its one byte,
    // 0xFF, announces a further tag byte that is not there, so the fault shows up only in the
    // nested message.
    contents.buildings[5].items = {
        {1203, whole},
        {1301, whole.substr(0, whole.size() / 2)},  // cut: the floor list runs past the end
        {1400, std::string("\x52\x01\xFF", 3)},     // a routing-node list whose node does not parse
        {1600, ""},                                 // empty
        {300, "not read"},                          // a code of the enumeration that no part reads
        {7, "x"},                                   // no code of the enumeration
    };
    struct Expected {
        const char* file;
        const char* content;
        const char* problem;  // part of it; empty for none
    };
    // Properties come before buildings and codes ascend, so 7 and 300 stand ahead of 1203 although
    // they were added last.
    const Expected expected[] = {
        {"property-1/200.pb", "entities (PropertyEntities)", ""},
        {"building-5/7.pb", "", "not a data-type code"},
        {"building-5/300.pb", "not read by the engine", ""},
        {"building-5/1203.pb", "magnetic map (BuildingMagneticMap)", ""},
        {"building-5/1301.pb", "hex grid (BuildingMixedHexGrid)",
         "does not parse as a BuildingMixedHexGrid: byte 3: field 50 needs"},
        {"building-5/1400.pb", "routing nodes (BuildingNodes)",
         "does not parse as a BuildingNodes: a message nested in it is malformed"},
        {"building-5/1600.pb", "points (BuildingPoints)", "empty file: it holds no points"},
    };
    const std::vector<VenueFileCheck> checks = checkVenueFiles(contents);
    // The loop below indexes both lists by the same i, so a difference in size has to end the test
    // here.
    ASSERT_EQ(checks.size(), std::size(expected));
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(checks[i].file, expected[i].file);
        EXPECT_EQ(checks[i].content, expected[i].content);
        if (std::string(expected[i].problem).empty()) {
            EXPECT_EQ(checks[i].problem, "");
        } else {
            EXPECT_NE(checks[i].problem.find(expected[i].problem), std::string::npos) << checks[i].problem;
        }
    }
    EXPECT_EQ(checks[3].bytes, whole.size());
}

// The command's reading of a directory reports every bad file at once, each with the path given.
TEST(VenueCheckTest, ADirectoryWithBadFilesIsRefusedWithEveryOneNamed) {
    const fs::path root = fs::temp_directory_path() / ("velnora-venue-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    VenueContents contents;
    contents.descriptions = {R"({"propertyId":1})"};
    contents.properties[1] = {{{200, ""}}, 3};
    // In 1301, 0x0A opens field 1 with a length of 9, but "short" supplies 5 bytes. File 1500 is
    // well formed and must raise no problem.
    contents.buildings[5] = {{{1301, "\x0A\x09short"}, {1500, std::string("\x08\x01", 2)}}, 2};
    std::string error;
    ASSERT_TRUE(writeVenueDirectory(root.string(), contents, error)) << error;
    std::vector<std::string> problems;
    std::vector<VenueFileCheck> checks;
    EXPECT_FALSE(loadCheckedVenue(root.string(), problems, &checks));
    ASSERT_EQ(problems.size(), 2u);
    // Position 0 means that the message starts with the full path, not just that it contains it.
    EXPECT_EQ(problems[0].find((root / "property-1/200.pb").string() + ": empty file"), 0u) << problems[0];
    EXPECT_EQ(problems[1].find((root / "building-5/1301.pb").string() + ": does not parse"), 0u)
        << problems[1];
    // The reports are filled in although the load is refused, the one for the good file included.
    EXPECT_EQ(checks.size(), 3u);
    fs::remove_all(root);
}

}  // namespace
}  // namespace Velnora::Tools
