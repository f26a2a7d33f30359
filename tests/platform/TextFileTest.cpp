#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/PlatformResources.h"
#include "platform/UserDefaults.h"

namespace Velnora {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
};

TEST(TextFileTest, DecodesEachEncodingAndReplacesInvalidSequences) {
    const std::string replacement = "\xEF\xBF\xBD";
    const DecodeCase cases[] = {
        {"utf-8 as is", "GPS,1\xC3\xA9", TextEncoding::Utf8, "GPS,1\xC3\xA9"},
        {"utf-8 mark dropped",
         "\xEF\xBB\xBF"
         "ab",
         TextEncoding::Utf8, "ab"},
        {"utf-8 stray continuation", "a\x80z", TextEncoding::Utf8, "a" + replacement + "z"},
        {"utf-8 truncated sequence", "a\xE2\x80", TextEncoding::Utf8, "a" + replacement},
        {"utf-8 overlong", "\xC0\xAF", TextEncoding::Utf8, replacement + replacement},
        {"utf-8 surrogate", "\xED\xA0\x80", TextEncoding::Utf8, replacement + replacement + replacement},
        {"utf-16 little-endian mark",
         std::string("\xFF\xFE"
                     "A\0\xE9\0",
                     6),
         TextEncoding::Utf16, "A\xC3\xA9"},
        {"utf-16 big-endian mark", std::string("\xFE\xFF\0A\0\xE9", 6), TextEncoding::Utf16, "A\xC3\xA9"},
        {"utf-16 unmarked is little-endian", std::string("A\0B\0", 4), TextEncoding::Utf16, "AB"},
        {"utf-16 big-endian unmarked", std::string("\0A\0B", 4), TextEncoding::Utf16BigEndian, "AB"},
        {"utf-16 big-endian yields to a little-endian mark",
         std::string("\xFF\xFE"
                     "A\0",
                     4),
         TextEncoding::Utf16BigEndian, "A"},
        {"utf-16 surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), TextEncoding::Utf16,
         "\xF0\x9F\x98\x80"},
        {"utf-16 lone surrogate",
         std::string("\x3D\xD8"
                     "A\0",
                     4),
         TextEncoding::Utf16, replacement + "A"},
        {"utf-16 odd last byte", std::string("A\0B", 3), TextEncoding::Utf16, "A" + replacement},
        {"utf-16 empty", "", TextEncoding::Utf16, ""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeText(c.bytes, c.encoding), c.utf8);
    }
}

TEST(TextFileTest, TheBytesShowTheirEncodingByTheirMarkOrTheirNulBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding otherwise;
        TextEncoding shown;
    };
    const Case cases[] = {
        {"utf-8 mark",
         "\xEF\xBB\xBF"
         "GPS",
         TextEncoding::Utf16, TextEncoding::Utf8},
        {"utf-16 little-endian mark", std::string("\xFF\xFEG\0", 4), TextEncoding::Utf8, TextEncoding::Utf16},
        {"utf-16 big-endian mark", std::string("\xFE\xFF\0G", 4), TextEncoding::Utf8,
         TextEncoding::Utf16BigEndian},
        {"unmarked with NUL bytes at odd offsets", std::string("G\0P\0", 4), TextEncoding::Utf8,
         TextEncoding::Utf16},
        {"unmarked with NUL bytes at even offsets", std::string("\0G\0P", 4), TextEncoding::Utf8,
         TextEncoding::Utf16BigEndian},
        // UTF-16 text of non-Latin characters has fewer NUL bytes: a quarter of one side is enough.
        {"unmarked, a quarter of the odd offsets NUL", std::string("1\0\x16\x4E\x4C\x75\x4C\x75", 8),
         TextEncoding::Utf8, TextEncoding::Utf16},
        {"one NUL byte in UTF-8 text", std::string("GPS,1700000000000,0,1.5,2.5,10\n\0WIFI,1", 38),
         TextEncoding::Utf16, TextEncoding::Utf8},
        {"unmarked without NUL bytes", "GPS,1\xC3\xA9", TextEncoding::Utf16, TextEncoding::Utf8},
        {"empty", "", TextEncoding::Utf16, TextEncoding::Utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodingShownBy(c.bytes, c.otherwise), c.shown);
        // Read in pieces, odd and even, a NUL byte's offset counts from the start of the whole text.
        for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}}) {
            EncodingEvidence evidence;
            for (size_t at = 0; at < c.bytes.size(); at += piece)
                evidence.add(std::string_view(c.bytes).substr(at, piece));
            EXPECT_EQ(evidence.shown(c.otherwise), c.shown) << "pieces of " << piece;
        }
    }
}

TEST(TextFileTest, ResourcesAreFilesOfTheResourceDirectory) {
    const std::filesystem::path directory = std::filesystem::path(::testing::TempDir()) / "velnora_resources";
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "walk.csv", std::ios::binary) << std::string(
        "\xFF\xFE"
        "x\0",
        4);
    PlatformResources::setResourceDirectory(directory.string());

    const auto path = PlatformResources::pathForResource("walk", "csv");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(readTextFile(*path, TextEncoding::Utf16), "x");
    EXPECT_FALSE(PlatformResources::pathForResource("missing", "csv").has_value());
    EXPECT_FALSE(PlatformResources::pathForResource("../walk", "csv").has_value());
    EXPECT_FALSE(readTextFile((directory / "missing.csv").string(), TextEncoding::Utf8).has_value());
}

// A file is decoded in the buffer it was read into when it is valid UTF-8; what comes out must be what
// decodeText makes of the same bytes, in every case that path has to tell apart.
TEST(TextFileTest, FilesReadAsTheirBytesDecode) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"valid UTF-8", "GPS,1\xC3\xA9\n", TextEncoding::Utf8},
        {"a byte-order mark before valid UTF-8", "\xEF\xBB\xBFWIFI,1", TextEncoding::Utf8},
        {"a byte-order mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8},
        {"an invalid byte",
         "a\xFF"
         "b",
         TextEncoding::Utf8},
        {"a byte-order mark and a truncated sequence", "\xEF\xBB\xBFx\xE2\x82", TextEncoding::Utf8},
        {"empty", "", TextEncoding::Utf8},
        {"UTF-16 with its mark", std::string("\xFF\xFEx\0", 4), TextEncoding::Utf16},
    };
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "velnora_decoded.csv";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(readTextFile(path.string(), c.encoding), decodeText(c.bytes, c.encoding));
        TextEncoding used = TextEncoding::Utf16BigEndian;
        EXPECT_EQ(readTextFileInItsEncoding(path.string(), c.encoding, &used),
                  decodeText(c.bytes, encodingShownBy(c.bytes, c.encoding)));
        EXPECT_EQ(used, encodingShownBy(c.bytes, c.encoding));
    }
}

// Bytes cut at any place, a character, a byte-order mark or a surrogate pair cut in two among them, must
// decode to what decodeText makes of them whole, and each piece handed out must be whole characters.
TEST(TextFileTest, BytesDecodedBlockByBlockGiveTheWholeText) {
    const std::string samples[] = {
        "GPS,1\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBFWIFI,\xE2\x80\xA8x",
        "\xEF\xBB",
        "a\x80z\xC0\xAF\xED\xA0\x80\xE0\x80q\xF8",
        "x\xE2\x82",
        "x\xF0\x9F\x98",
        std::string("\xFF\xFE"
                    "A\0\xE9\0\x3D\xD8\x00\xDE",
                    10),
        std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00\0B", 10),
        std::string("\x3D\xD8"
                    "A\0B",
                    5),
        std::string("A\0\x3D\xD8", 4),
        "",
    };
    for (const std::string& bytes : samples) {
        for (const TextEncoding encoding :
             {TextEncoding::Utf8, TextEncoding::Utf16, TextEncoding::Utf16BigEndian}) {
            for (size_t block = 1; block <= bytes.size() + 1; ++block) {
                SCOPED_TRACE(::testing::Message() << "bytes " << ::testing::PrintToString(bytes) << ", "
                                                  << encodingName(encoding) << ", blocks of " << block);
                TextDecoder decoder(encoding);
                std::string text;
                for (size_t at = 0; at < bytes.size(); at += block) {
                    std::string piece;
                    decoder.feed(std::string_view(bytes).substr(at, block), piece);
                    EXPECT_EQ(repairUtf8(piece), piece);
                    text += piece;
                }
                decoder.finish(text);
                EXPECT_EQ(text, decodeText(bytes, encoding));
            }
        }
    }
}

TEST(TextFileTest, FilesReadInPiecesGiveTheirWholeText) {
    const std::string cases[] = {
        "GPS,1\xC3\xA9\nWIFI,2\r\n",
        "\xEF\xBB\xBF",
        "a\xFF"
        "b\xE2\x82",
        std::string("G\0P\0S\0,\0", 8),
        std::string("\xFE\xFF\0G\0P", 6),
        "",
    };
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "velnora_pieces.csv";
    for (const std::string& bytes : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        for (const size_t block : {size_t{1}, size_t{3}, size_t{1} << 20}) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(bytes) << ", blocks of " << block);
            for (const TextEncoding otherwise : {TextEncoding::Utf8, TextEncoding::Utf16}) {
                std::string text;
                size_t pieces = 0;
                TextEncoding used = TextEncoding::Utf16BigEndian;
                const auto join = [&](std::string_view piece) {
                    ++pieces;
                    text += piece;
                };
                ASSERT_TRUE(readTextFileInItsEncodingInPieces(path.string(), otherwise, &used, join, block));
                TextEncoding wholeUsed = TextEncoding::Utf16BigEndian;
                EXPECT_EQ(text, readTextFileInItsEncoding(path.string(), otherwise, &wholeUsed));
                EXPECT_EQ(used, wholeUsed);
                EXPECT_EQ(pieces == 0, text.empty());
                text.clear();
                ASSERT_TRUE(readTextFileInPieces(path.string(), otherwise, join, block));
                EXPECT_EQ(text, readTextFile(path.string(), otherwise));
            }
        }
    }
    const auto ignore = [](std::string_view) {};
    EXPECT_FALSE(
        readTextFileInPieces((path.parent_path() / "missing.csv").string(), TextEncoding::Utf8, ignore));
    EXPECT_FALSE(
        readTextFileInItsEncodingInPieces(path.parent_path().string(), TextEncoding::Utf8, nullptr, ignore));
}

TEST(TextFileTest, UserDefaultsReadTheLatestValueUntilReset) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.reset();
    EXPECT_FALSE(defaults.boolForKey(kDebugReadAsIOSKey));
    defaults.setBool(kDebugReadAsIOSKey, true);
    EXPECT_TRUE(defaults.boolForKey(kDebugReadAsIOSKey));
    EXPECT_FALSE(defaults.boolForKey(kTestFileIOSEncodingKey));
    defaults.setBool(kDebugReadAsIOSKey, false);
    EXPECT_FALSE(defaults.boolForKey(kDebugReadAsIOSKey));
    defaults.setBool(kTestFileIOSEncodingKey, true);
    defaults.reset();
    EXPECT_FALSE(defaults.boolForKey(kTestFileIOSEncodingKey));
}

}  // namespace
}  // namespace Velnora
