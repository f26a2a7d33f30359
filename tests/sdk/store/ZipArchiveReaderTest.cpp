// Archives from a server unpack whole into their folder, or not at all.

#include "sdk/store/ZipArchiveReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileBytes.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora::StoreTest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

// Builds zip archives in memory, writes each to disk and unpacks it into a scratch folder, then
// checks the returned flag together with the files left behind. rawZip lays out an archive byte by
// byte so that names can be repeated or point outside the folder, while zipOf supplies the
// archives used for ordinary contents. The fixture keeps the archive beside the extraction folder
// and lists everything else below the scratch folder, so a partly unpacked archive and a file that
// landed one level too high both show up. Tests that expect files from one round must empty the
// folder before the next.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Low byte first, as zip stores its numbers: 0x0403 goes out as 03 04. Bits above the low 16 are
// dropped silently, so a name length or entry count must stay below 65536.
void put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first, so 0x04034b50 goes out as 50 4b 03 04, which starts with the letters "PK" that
// open a zip record.
void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A zip archive of stored (uncompressed) entries with the names exactly as given, repeats included,
// which a zip writer library would not make.
Bytes rawZip(const Entries& entries) {
    Bytes out;
    // Collected alongside the entries because each directory record repeats the checksum, sizes
    // and offset of its entry, yet the whole directory has to follow the last one.
    Bytes central;
    for (const auto& [name, data] : entries) {
        const auto crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        // Has to be read before the local header goes out, since the directory points at that
        // header. After one entry "a" of 400 bytes the next offset is 431: 30 header bytes, 1 name
        // byte and the data.
        const auto offset = static_cast<uint32_t>(out.size());
        const auto size = static_cast<uint32_t>(data.size());
        put32(out, 0x04034b50);
        for (uint32_t field : {20u, 0u, 0u, 0u, 0x21u})
            put16(out, field);  // version, flags, method, time, date
        put32(out, crc);
        // Compressed size, then uncompressed size; they are equal because method 0 keeps the bytes
        // as they are.
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<uint32_t>(name.size()));
        put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), data.begin(), data.end());

        put32(central, 0x02014b50);
        // Version made by, version needed, flags, method, time, date: one version field more than
        // the local header has.
        for (uint32_t field : {20u, 20u, 0u, 0u, 0u, 0x21u}) put16(central, field);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, static_cast<uint32_t>(name.size()));
        for (int i = 0; i < 4; ++i) put16(central, 0);  // extra, comment, disk, internal attributes
        put32(central, 0);                              // external attributes
        put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    // Read before the directory is appended, so it is the position where the directory starts.
    const auto centralOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    // The end record: two disk numbers, the entry count for this disk and in total, the
    // directory's size and offset, and a comment length of 0.
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

class ZipArchives : public ::testing::Test {
  protected:
    // Writes `archive` beside the extraction folder and unpacks it there.
    bool unzip(const Bytes& archive, const ZipArchiveReader::Limits& limits = {}) {
        const fs::path path = scratch_.path() / "set.zip";
        // The stream is a temporary, so it is flushed and closed at the end of the statement; a
        // named one could still hold bytes in its buffer when the reader opens the file. Opening
        // also truncates the archive of an earlier call.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        return ZipArchiveReader::unzipFile(path.string(), folder().string(), limits);
    }
    fs::path folder() const { return scratch_.path() / "Extracts"; }
    // Every file below the scratch folder but the archive, as paths relative to it.
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(scratch_.path())) {
            // Relative to the scratch folder, not to Extracts: an unpacked file reads
            // "Extracts/a1.pb", one written to the parent reads "escape.pb". Folders are listed
            // too, so a leftover "Extracts/sub" would count.
            const std::string name = fs::relative(item.path(), scratch_.path()).string();
            if (name != "set.zip" && name != "Extracts") names.push_back(name);
        }
        // Directory iteration has no fixed order, and callers compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetUp() override { fs::create_directories(folder()); }

    VelnoraCpp::TestSupport::ScratchFolder scratch_{"velnora-zip"};
};

TEST_F(ZipArchives, AnArchiveOfPlainNamesUnpacksEveryEntryWithItsBytes) {
    for (const auto& [what, archive] : std::vector<std::pair<const char*, Bytes>>{
             {"deflated", zipOf({{"a1.pb", bytes("first")}, {"b2.x.bin", Bytes(70000, 7)}, {"e", {}}})},
             {"stored", rawZip({{"a1.pb", bytes("first")}, {"b2.x.bin", Bytes(70000, 7)}, {"e", {}}})}}) {
        SCOPED_TRACE(what);
        // Removes the files of the first archive, so that the second cannot pass on what the first
        // one wrote.
        fs::remove_all(folder());
        fs::create_directories(folder());
        ASSERT_TRUE(unzip(archive));
        EXPECT_EQ(written(), (std::vector<std::string>{"Extracts/a1.pb", "Extracts/b2.x.bin", "Extracts/e"}));
        EXPECT_EQ(readFileData((folder() / "a1.pb").string()), bytes("first"));
        EXPECT_EQ(readFileData((folder() / "b2.x.bin").string()), Bytes(70000, 7));
        EXPECT_EQ(readFileData((folder() / "e").string()), Bytes{});
    }
}

TEST_F(ZipArchives, AnArchiveWithOneUnsafeOrRepeatedNameWritesNothing) {
    const Bytes good = bytes("good");
    // The acceptable entry comes first in each case. A reader that checked names while unpacking
    // would already have written a1.pb when it met the bad one, and written() would not be empty.
    const std::vector<std::pair<const char*, Entries>> cases = {
        {"parent folder", {{"a1.pb", good}, {"../escape.pb", good}}},
        {"parent folder alone", {{"a1.pb", good}, {"..", good}}},
        {"absolute name", {{"a1.pb", good}, {"/tmp/velnora-zip-escape.pb", good}}},
        {"sub-folder entry", {{"a1.pb", good}, {"sub/b2.pb", good}}},
        {"folder entry", {{"a1.pb", good}, {"sub/", {}}}},
        {"backslash separator", {{"a1.pb", good}, {"..\\escape.pb", good}}},
        {"current folder", {{"a1.pb", good}, {".", good}}},
        {"empty name", {{"a1.pb", good}, {"", good}}},
        {"same name twice", {{"a1.pb", good}, {"a1.pb", bytes("evil")}}},
    };
    for (const auto& [what, entries] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(unzip(rawZip(entries)));
        EXPECT_TRUE(written().empty());
    }
    // This target lies outside the scratch folder, where written() cannot see it.
    EXPECT_FALSE(fs::exists("/tmp/velnora-zip-escape.pb"));
}

TEST_F(ZipArchives, AnArchiveBeyondItsLimitsWritesNothing) {
    // Three entries of 400 bytes make 1200 bytes in all, which the limits below meet exactly or
    // miss by one.
    const Entries three = {{"a", Bytes(400, 1)}, {"b", Bytes(400, 2)}, {"c", Bytes(400, 3)}};
    const struct {
        const char* what;
        ZipArchiveReader::Limits limits;
        bool unpacks;
    } cases[] = {
        {"at both limits", {3, 1200}, true},
        {"one entry too many", {2, 1200}, false},
        {"one byte too many", {3, 1199}, false},
    };
    for (const auto& limit : cases) {
        SCOPED_TRACE(limit.what);
        // Without this the three files of the accepted case would still be counted in the refused
        // ones. Within a case the second archive unpacks over the same three names, so the count
        // stays 3.
        fs::remove_all(folder());
        fs::create_directories(folder());
        for (const Bytes& archive : {zipOf(three), rawZip(three)}) {
            EXPECT_EQ(unzip(archive, limit.limits), limit.unpacks);
            EXPECT_EQ(written().size(), limit.unpacks ? 3u : 0u);
        }
    }
}

TEST_F(ZipArchives, BytesThatAreNoWholeArchiveAreRefused) {
    // Cutting 10 bytes off the end damages only the end record, which is at least 22 bytes long,
    // so the entry data is still complete in that case.
    const Bytes whole = zipOf({{"a1.pb", Bytes(5000, 9)}});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty file", {}},
        {"text", bytes("<html>maintenance</html>")},
        {"cut short", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"central directory cut", Bytes(whole.begin(), whole.end() - 10)},
    };
    for (const auto& [what, archive] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(unzip(archive));
        EXPECT_TRUE(written().empty());
    }
}

}  // namespace
}  // namespace Velnora::StoreTest
