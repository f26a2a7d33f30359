#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Velnora {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velnora-defaults-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "settings.json").string();
        defaults().reset();
    }
    void TearDown() override {
        defaults().reset();
        fs::remove_all(folder_);
    }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    void writeFile(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    // The names in the folder that start as the settings file's temporary files do, in order.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder_)) {
            const std::string name = item.path().filename().string();
            if (name.rfind(".settings.json.", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(UserDefaultsTest, TypedReadsConvertStoredValuesByTheStatedRules) {
    struct Case {
        const char* name;
        UserDefaults::Value value;
        bool asBool;
        int64_t asInteger;
        bool isText;
    };
    const Case cases[] = {
        {"bool true", true, true, 1, false},
        {"integer", int64_t{7}, true, 7, false},
        {"integer zero", int64_t{0}, false, 0, false},
        {"double cut towards zero", -2.9, true, -2, false},
        {"double out of range", 1e300, true, 0, false},
        {"text YES", std::string("YES"), true, 0, true},
        {"text true any case", std::string("True"), true, 0, true},
        {"text number", std::string("12"), true, 12, true},
        {"text other", std::string("yep"), false, 0, true},
        {"list", std::vector<std::string>{"en", "fr"}, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().set("k", c.value);
        EXPECT_EQ(defaults().boolForKey("k"), c.asBool);
        EXPECT_EQ(defaults().integerForKey("k"), c.asInteger);
        EXPECT_EQ(defaults().stringForKey("k").has_value(), c.isText);
    }
    EXPECT_EQ(defaults().stringArrayForKey("k"), (std::vector<std::string>{"en", "fr"}));
    EXPECT_FALSE(defaults().boolForKey("absent"));
    EXPECT_EQ(defaults().integerForKey("absent"), 0);
    EXPECT_FALSE(defaults().objectForKey("absent").has_value());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyWhileNothingIsStoredAndAreNeverWritten) {
    defaults().open(path_);
    defaults().set("stored", false);
    defaults().registerDefaults({{"stored", true}, {"registered", true}});
    EXPECT_FALSE(defaults().boolForKey("stored"));
    EXPECT_TRUE(defaults().boolForKey("registered"));
    defaults().removeObjectForKey("stored");
    EXPECT_TRUE(defaults().boolForKey("stored"));

    defaults().set("written", std::string("x"));
    ASSERT_TRUE(defaults().synchronize());
    const auto onDisk = UserDefaults::parse(std::string(
        std::istreambuf_iterator<char>(std::ifstream(path_).rdbuf()), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, (UserDefaults::Values{{"written", std::string("x")}}));
}

TEST_F(UserDefaultsTest, ACachedBooleanReadFollowsEveryKindOfChangeAtItsNextRead) {
    // Each step changes the store one way, then the cached read must give what a plain read gives.
    writeFile(R"({"VLFlag": true})");
    UserDefaults::BoolCache cache;
    UserDefaults::BoolCache otherKeyCache;
    const auto same = [&](const char* step) {
        EXPECT_EQ(defaults().boolForKey("VLFlag", cache), defaults().boolForKey("VLFlag")) << step;
        // A second read answers from the cache, and must still agree.
        EXPECT_EQ(defaults().boolForKey("VLFlag", cache), defaults().boolForKey("VLFlag")) << step;
        EXPECT_EQ(defaults().boolForKey("VLOther", otherKeyCache), defaults().boolForKey("VLOther")) << step;
    };
    same("empty store");
    defaults().registerDefaults({{"VLFlag", true}, {"VLOther", true}});
    same("defaults registered");
    defaults().setBool("VLFlag", false);
    same("stored false over a default true");
    defaults().setBool("VLOther", false);
    same("another key stored");
    defaults().removeObjectForKey("VLFlag");
    same("stored value removed, the default answers");
    defaults().set("VLFlag", std::string("NO"));
    same("stored as a text");
    defaults().open(path_);
    same("a file opened");
    defaults().reset();
    same("reset");
    EXPECT_FALSE(defaults().boolForKey("VLFlag", cache));
}

TEST_F(UserDefaultsTest, OpeningAFileReplacesTheStoredValuesAndKeepsTheDefaults) {
    writeFile(R"({"fromFile": 7, "both": false})");
    defaults().registerDefaults({{"both", true}, {"registered", true}});
    defaults().set("dropped", true);
    defaults().set("registered", false);
    defaults().open(path_);
    EXPECT_EQ(defaults().integerForKey("fromFile"), 7);
    EXPECT_FALSE(defaults().boolForKey("both")) << "the file's value over the default";
    EXPECT_FALSE(defaults().objectForKey("dropped").has_value());
    EXPECT_TRUE(defaults().boolForKey("registered")) << "the default again once nothing is stored";

    // Removing a key that holds only a default keeps the default.
    defaults().removeObjectForKey("registered");
    EXPECT_TRUE(defaults().boolForKey("registered"));
    defaults().removeObjectForKey("both");
    EXPECT_TRUE(defaults().boolForKey("both"));
}

TEST_F(UserDefaultsTest, SynchronizeKeepsEveryTypeAcrossAReopenInAPrivateFile) {
    // A file left readable by others is replaced by a private one.
    writeFile("{}");
    fs::permissions(path_, fs::perms(0644));
    defaults().open(path_);
    const UserDefaults::Values values = {{"b", true},
                                         {"i", int64_t{-9007199254740993}},
                                         {"d", 0.1},
                                         {"whole double", 2.0},
                                         {"s", std::string("caf\xC3\xA9 \"quoted\"")},
                                         {"l", std::vector<std::string>{"fr-CA", ""}}};
    for (const auto& [key, value] : values) defaults().set(key, value);
    ASSERT_TRUE(defaults().synchronize());

    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary left";

    defaults().reset();
    defaults().open(path_);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(defaults().objectForKey(key), value);
    }
}

TEST_F(UserDefaultsTest, MalformedFilesGiveAnEmptyStoreAndBadMembersAreSkipped) {
    const char* const malformed[] = {"", "not json", "[true]", "{\"a\": tru", "\"text\"", "{\"a\":1}}"};
    for (const char* bytes : malformed) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(UserDefaults::parse(bytes).has_value());
        writeFile(bytes);
        defaults().open(path_);
        EXPECT_FALSE(defaults().objectForKey("a").has_value());
    }
    const std::string deep(100000, '[');
    EXPECT_FALSE(UserDefaults::parse("{\"a\":" + deep).has_value());

    const auto mixed = UserDefaults::parse(
        R"({"ok": true, "null": null, "object": {"x": 1}, "mixed list": ["a", 1], "big": 18446744073709551615})");
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->size(), 2u);
    EXPECT_EQ(mixed->at("ok"), UserDefaults::Value(true));
    EXPECT_EQ(mixed->at("big"), UserDefaults::Value(18446744073709551615.0));
}

TEST_F(UserDefaultsTest, NumbersReadBackUnchangedAfterEveryWriteAndAByteOrderMarkIsPassedOver) {
    // A number the file holds is written back as its double's shortest text: it must read back as the
    // same double, or every launch would move it (found by fuzzing: a 66-digit integer moved by one
    // unit in the last place).
    const char* const numbers[] = {
        "180467442737777777770000000000000134290300682784676877777709551615",
        "0.1",
        "2.2250738585072014e-308",
        "4.9e-324",
        "1.7976931348623157e308",
        "-9292233720",
        "123456789.12345678901234567890123456789e-5",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        const auto read = UserDefaults::parse(std::string("{\"n\":") + number + "}");
        ASSERT_TRUE(read.has_value());
        const auto again = UserDefaults::parse(UserDefaults::serialize(*read));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *read);
    }
    const auto marked = UserDefaults::parse("\xEF\xBB\xBF{\"a\": 1}");
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(marked->at("a"), UserDefaults::Value(int64_t{1}));
}

TEST_F(UserDefaultsTest, SynchronizeFailsWithoutAFileOrAWritableFolder) {
    EXPECT_FALSE(defaults().synchronize());
    defaults().open((folder_ / "missing-folder" / "settings.json").string());
    defaults().set("a", true);
    EXPECT_FALSE(defaults().synchronize());
}

// Opening the settings file removes what writers of it killed before their rename left beside it, and
// nothing else: names that only look alike and the files of other writers stay.
TEST_F(UserDefaultsTest, OpeningRemovesTheTemporaryFilesOfKilledWritersOnly) {
    const std::vector<std::string> left = {".settings.json.Ab12Cd", ".settings.json.zzzzzz"};
    const std::vector<std::string> kept = {".settings.json.Ab12C", ".settings.json.Ab12Cd.x",
                                           ".settings.json.Ab-2Cd", ".other.json.Ab12Cd",
                                           "settings.json.Ab12Cd"};
    for (const auto& names : {left, kept}) {
        for (const std::string& name : names) std::ofstream(folder_ / name) << "{\"half";
    }
    fs::create_directory(folder_ / ".settings.json.Dir123");  // not a file a writer makes
    defaults().open(path_);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".settings.json.Ab-2Cd", ".settings.json.Ab12C",
                                                     ".settings.json.Ab12Cd.x", ".settings.json.Dir123"}));
    EXPECT_TRUE(fs::exists(folder_ / ".other.json.Ab12Cd"));
    EXPECT_TRUE(fs::exists(folder_ / "settings.json.Ab12Cd"));
}

// A child writes two different sets of settings in turn, one file after another, and is killed at the
// worst moment the parent can see: as soon as the file has any size other than that of a whole file (a
// writer that rewrote the file in place would be caught there), or else after a number of looks that
// varies from round to round. The file must then hold one whole set, never a mix or a truncated text.
TEST_F(UserDefaultsTest, AKilledWriterLeavesTheOldOrTheNewFileNeverATornOne) {
    auto settingsSet = [](int generation) {
        UserDefaults::Values values;
        for (int i = 0; i < 8; ++i) {
            values["key" + std::to_string(i)] = std::string(65536, static_cast<char>('a' + generation));
        }
        values["generation"] = int64_t{generation};
        return values;
    };
    const UserDefaults::Values sets[] = {settingsSet(0), settingsSet(1)};
    const auto wholeSize = static_cast<off_t>(UserDefaults::serialize(sets[0]).size());
    ASSERT_EQ(static_cast<off_t>(UserDefaults::serialize(sets[1]).size()), wholeSize);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            UserDefaults& store = UserDefaults::standard();
            store.open(path_);
            for (int i = 0;; ++i) {
                for (const auto& [key, value] : sets[i % 2]) store.set(key, value);
                if (!store.synchronize()) _exit(2);
                if (i == 0) {
                    const char byte = 1;
                    if (write(ready[1], &byte, 1) != 1) _exit(3);
                }
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        struct stat info {};
        for (int look = 0; look < 2000 * (round + 1); ++look) {
            if (stat(path_.c_str(), &info) != 0 || info.st_size != wholeSize) break;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        defaults().reset();
        defaults().open(path_);
        // The open removed the temporary file of a flush cut short.
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "after the kill";
        const int64_t generation = defaults().integerForKey("generation");
        ASSERT_TRUE(generation == 0 || generation == 1);
        for (const auto& [key, value] : sets[generation]) {
            ASSERT_EQ(defaults().objectForKey(key), value) << key;
        }
    }
}

}  // namespace
}  // namespace Velnora
