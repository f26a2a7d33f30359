#include "tools/velnora/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MapDataSeeding.h"
#include "tools/velnora/DemoFiles.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun velnora(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runVelnora(args, out, err);
    return {status, out.str(), err.str()};
}

class CommandsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() / ("velnora-commands-" + std::to_string(::getpid())));
        std::string error;
        ASSERT_TRUE(writeDemoFiles(dir_->string(), DemoWalk::Short, 3, error)) << error;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    void TearDown() override { VelnoraCpp::TestSupport::resetMapData(); }

    static fs::path* dir_;
};

fs::path* CommandsTest::dir_ = nullptr;

TEST_F(CommandsTest, UsageErrorsExitWithTwoAndHelpWithZero) {
    const std::vector<std::vector<std::string>> usage = {
        {},
        {"fly"},
        {"venue"},
        {"replay", "--venue"},
        {"replay", "--venue", "v", "--sensors", "s"},
        {"replay", "--venue", "v", "--sensors", "s", "--radio", "r", "--fast", "--speed", "2"},
        {"replay", "--venue", "v", "--sensors", "s", "--radio", "r", "--speed", "0"},
        {"replay", "--venue", "v", "--sensors", "s", "--radio", "r", "--threads", "1.5"},
        {"simulate", "--venue", "v", "--path", "p", "--walk-speed", "-1"},
        {"replay", "--bogus", "x"},
    };
    for (const auto& args : usage) {
        const CommandRun run = velnora(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(run.err.find("velnora: "), std::string::npos);
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"replay", "--help"}}) {
        const CommandRun run = velnora(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("usage: velnora"), std::string::npos);
    }
}

TEST_F(CommandsTest, TheVenueCheckListsTheStandardVenueAndRefusesDamage) {
    const CommandRun ok = velnora({"venue", (*dir_ / "venue").string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("property 1 \"Harbour Point\""), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("building 1 \"Atrium\": floors 10 (0) 11 (1) 12 (2)"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("building 2"), std::string::npos);
    VelnoraCpp::TestSupport::resetMapData();

    // A building's items replaced by bytes that are no message: the check names the building.
    const fs::path damaged = *dir_ / "damaged";
    fs::copy(*dir_ / "venue", damaged, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(damaged / "building-2")) {
        if (entry.path().extension() == ".pb")
            std::ofstream(entry.path(), std::ios::trunc) << "\xff\xff\xff\xff";
    }
    const CommandRun bad = velnora({"venue", damaged.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("building-2/ does not parse"), std::string::npos) << bad.err;

    const CommandRun missing = velnora({"venue", (*dir_ / "nowhere").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("not a directory"), std::string::npos);
}

TEST_F(CommandsTest, BadInputFilesExitWithOneAndNameTheFile) {
    const std::string venue = (*dir_ / "venue").string();
    const CommandRun noTruth = velnora({"replay", "--venue", venue, "--sensors", "s", "--radio", "r",
                                        "--truth", (*dir_ / "absent.csv").string(), "--fast"});
    EXPECT_EQ(noTruth.status, 1);
    EXPECT_NE(noTruth.err.find("absent.csv"), std::string::npos);
    std::ofstream(*dir_ / "bad-path.csv") << "1,2,1,1\n";
    const CommandRun badPath =
        velnora({"simulate", "--venue", venue, "--path", (*dir_ / "bad-path.csv").string(), "--fast"});
    EXPECT_EQ(badPath.status, 1);
    EXPECT_NE(badPath.err.find("bad-path.csv:1:"), std::string::npos) << badPath.err;
}

// A radio recording without a GPS row never places the engine on a property, so it asks for no motion or
// Wi-Fi data and nothing is replayed: the command says why and fails instead of printing empty figures.
TEST_F(CommandsTest, ARecordingWithoutALocationFixReplaysNothingAndSaysWhy) {
    const fs::path radio = *dir_ / "radio-without-fixes.csv";
    std::ofstream(radio) << "WIFI,1796083203000,0,VelnoraNet,02:00:00:00:00:01,-60\n";
    const CommandRun run = velnora({"replay", "--venue", (*dir_ / "venue").string(), "--sensors",
                                    (*dir_ / "sensors.csv").string(), "--radio", radio.string(), "--fast"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no usable GPS row"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sensor rows: 0 delivered"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace Velnora::Tools
