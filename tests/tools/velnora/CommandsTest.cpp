/*
 * Drives the command line's entry point inside the test process, with string streams for its
 * output, and checks the exit status and the exact wording of the messages. One generated
 * demonstration folder is shared by the whole suite: it is written before the first test, and
 * tests that need damaged or shortened input put it in new files or folders inside it. Most replay
 * tests cut the demonstration's recordings to their first 12 s, spoil one thing, and run the
 * command. Map data outlives a run, so tests that load venues repeatedly reset it between runs,
 * and the fixture resets it after each test.
 */
#include "tools/velnora/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "platform/TextFile.h"
#include "tests/support/MapDataSeeding.h"
#include "tools/velnora/DemoFiles.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

// What one run left behind. The two streams are kept apart, so a test can tell a report from a
// complaint.
struct CommandRun {
    int status;
    std::string out, err;
};

// Takes the arguments without the program's name, so an empty list means that no command was
// given. Only what the command writes to the two streams it is handed lands in the result; the
// engine's log goes to the process's real stderr, and tests that look at it must capture that
// separately.
CommandRun velnora(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runVelnora(args, out, err);
    return {status, out.str(), err.str()};
}

class CommandsTest : public ::testing::Test {
  protected:
    // Runs once for the suite, so later tests read the same demonstration files as earlier ones. A
    // test must therefore leave `venue`, `sensors.csv` and `radio.csv` directly under this folder
    // unchanged and damage copies instead.
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dir_ = new fs::path(fs::temp_directory_path() / ("velnora-commands-" + std::to_string(::getpid())));
        std::string error;
        ASSERT_TRUE(writeDemoFiles(dir_->string(), DemoWalk::Short, 3, error)) << error;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    // Also runs when an ASSERT leaves a test early, so map data loaded by a failed test does not
    // reach the next one.
    void TearDown() override { VelnoraCpp::TestSupport::resetMapData(); }

    // Owned by the suite: allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it may
    // be used only while the suite's tests run.
    static fs::path* dir_;
};

fs::path* CommandsTest::dir_ = nullptr;

TEST_F(CommandsTest, UsageErrorsExitWithTwoAndHelpWithZero) {
    // One entry for each way to get the command line wrong: no command, an unknown one, a missing
    // operand, an option without its value, a missing required option, two options that exclude
    // each other, values out of range, and an unknown option. Names such as "v" and "s" need not
    // exist: status 2 is expected from the arguments alone, while bad files give status 1.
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
        // The last argument labels a failure; the empty list needs its own label because back() on
        // an empty vector is undefined.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(run.err.find("velnora: "), std::string::npos);
    }
    const CommandRun both =
        velnora({"replay", "--venue", "v", "--store", "s", "--sensors", "s", "--radio", "r"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("velnora: give only one of --venue and --store\n"), std::string::npos)
        << both.err;
    // A request for help wins over missing options: `replay --help` names neither venue nor
    // recordings and still exits with 0, with the usage text on stdout rather than stderr.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"replay", "--help"}}) {
        const CommandRun run = velnora(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("usage: velnora"), std::string::npos);
    }
}

TEST_F(CommandsTest, TheVenueCheckListsTheStandardVenueWithEveryFileAndRefusesDamage) {
    const CommandRun ok = velnora({"venue", (*dir_ / "venue").string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("property 1 \"Harbour Point\""), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("building 1 \"Atrium\": floors 10 (0) 11 (1) 12 (2)"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("building 2"), std::string::npos);
    // The leading spaces are part of the match: a building's file is indented by at least six, a
    // property's file by at least four.
    EXPECT_NE(ok.out.find("      1301.pb hex grid (BuildingMixedHexGrid), "), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("    200.pb entities (PropertyEntities), "), std::string::npos) << ok.out;
    VelnoraCpp::TestSupport::resetMapData();

    // Every item of a building replaced by bytes that are no message: each file is named, and the engine
    // never sees them.
    const fs::path damaged = *dir_ / "damaged";
    // Works on a copy because the other tests read the original venue. The target must not exist
    // yet, as fs::copy reports an error for files already there.
    fs::copy(*dir_ / "venue", damaged, fs::copy_options::recursive);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(damaged / "building-2")) {
        // Only the files that are damaged may be counted, since the count is compared with the
        // number of error lines below.
        if (entry.path().extension() != ".pb") continue;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the command reads them.
        std::ofstream(entry.path(), std::ios::trunc) << "\xff\xff\xff\xff";
        ++files;
    }
    // The command's own messages go to a string stream, so whatever is captured here was written
    // by something else, such as the engine's log. Each capture must be ended by GetCapturedStderr
    // before another may start.
    testing::internal::CaptureStderr();
    const CommandRun bad = velnora({"venue", damaged.string()});
    const std::string engineLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bad.status, 1);
    // A refused venue prints no part of its listing, not even for the building that is still
    // whole.
    EXPECT_EQ(bad.out, "");
    // One line for each damaged file and no other line: with four damaged files, exactly four
    // newlines are expected.
    EXPECT_EQ(static_cast<size_t>(std::count(bad.err.begin(), bad.err.end(), '\n')), files) << bad.err;
    EXPECT_NE(bad.err.find((damaged / "building-2/1301.pb").string() +
                           ": does not parse as a BuildingMixedHexGrid"),
              std::string::npos)
        << bad.err;
    EXPECT_EQ(engineLog.find("VELNORALib"), std::string::npos) << engineLog;

    const CommandRun missing = velnora({"venue", (*dir_ / "nowhere").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("not a directory"), std::string::npos);
}

// The first seconds of a recording of the demonstration's walk as UTF-8 lines: those whose field
// `timeField` holds a time (in units of `unit_ms` milliseconds) within `seconds` of the first.
std::vector<std::string> firstSeconds(const fs::path& file, double seconds, size_t timeField,
                                      double unit_ms) {
    // A file that cannot be read becomes empty text and so an empty result, not an error. A caller
    // that depends on the rows has to check the size itself.
    const std::optional<std::string> text = readTextFile(file.string(), TextEncoding::Utf16);
    std::vector<std::string> lines;
    std::optional<double> first_ms;
    std::istringstream in(text.value_or(""));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        // Rows too short to hold a time are dropped before the conversion. In the remaining rows
        // that field must be a number, because std::stod throws on other text, such as a column
        // name.
        if (fields.size() <= timeField) continue;
        // Brings both recordings to milliseconds: a sensor time of 5000000000 ns times 1e-6 is
        // 5000 ms, while radio times are in milliseconds already and are passed with a unit of 1.
        const double time_ms = std::stod(fields[timeField]) * unit_ms;
        if (!first_ms) first_ms = time_ms;
        // The limit itself is included: for 12 s, a row 12000 ms after the first is kept and one
        // 12001 ms after it is not. The loop does not stop at the first late row, so rows need not
        // be in time order.
        if (time_ms - *first_ms <= seconds * 1000.0) lines.push_back(line);
    }
    return lines;
}

// Binary mode keeps each line end a single "\n" byte on any platform. An empty list leaves a file
// of zero bytes, which the cases for empty recordings rely on.
void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
}

void cutToHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

// The bad inputs a user may give, each answered with the exit status and a message naming the file. The
// replay runs on the first 12 s of the demonstration's short walk. A bad venue file is refused before any
// engine runs (nothing of the engine's log appears), so it fails at once; a building whose files read but
// lack what the engine needs is refused by the engine's own check before the replay, without a retry.
TEST_F(CommandsTest, BadInputsAreAnsweredWithTheFileTheReasonAndTheExitStatus) {
    const fs::path work = *dir_ / "bad-inputs";
    fs::create_directories(work);
    const std::vector<std::string> sensors = firstSeconds(*dir_ / "sensors.csv", 12.0, 4, 1e-6);
    const std::vector<std::string> radio = firstSeconds(*dir_ / "radio.csv", 12.0, 1, 1.0);
    // Without enough rows in the cut recordings, cases could fail for reasons other than the one
    // they plant, so the test stops here.
    ASSERT_GT(sensors.size(), 1000u);
    ASSERT_GT(radio.size(), 10u);

    struct Run {
        fs::path venue, sensors, radio;
        std::vector<std::string> more;  // further arguments
    };
    struct Case {
        const char* name;
        std::function<void(Run&)> make;  // turns a good run into the bad one
        int status;
        std::vector<std::string> messages;  // each on stderr (status 1) or stdout (status 0)
        bool engineLogs;                    // whether the engine ran before the answer
    };
    // Builds a venue with one fault: a fresh copy under `name`, whose first building's folder is
    // handed to `damage`. An earlier copy is removed first because fs::copy does not overwrite.
    // This happens when a case's `make` is called, not when the table is built. The folder's name
    // shows up in the expected messages, so each case needs its own.
    const auto venueWith = [&](const std::string& name, const std::function<void(const fs::path&)>& damage) {
        const fs::path venue = work / name;
        fs::remove_all(venue);
        fs::copy(*dir_ / "venue", venue, fs::copy_options::recursive);
        damage(venue / "building-1");
        return venue;
    };
    const std::vector<Case> cases = {
        {"a building file cut to half",
         [&](Run& r) { r.venue = venueWith("cut", [](const fs::path& b) { cutToHalf(b / "1301.pb"); }); },
         1,
         {"cut/building-1/1301.pb: does not parse as a BuildingMixedHexGrid: byte ", "(cut short at "},
         false},
        {"a garbled building file",
         [&](Run& r) {
             r.venue = venueWith("garbled", [](const fs::path& b) {
                 // Opening for both reading and writing keeps the rest of the file; an output
                 // stream alone would empty it. Only the first 11 bytes change, so the message
                 // must point at byte 0 and not at a file cut short.
                 std::fstream file(b / "1301.pb", std::ios::in | std::ios::out | std::ios::binary);
                 file.write("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 11);
             });
         },
         1,
         {"garbled/building-1/1301.pb: does not parse as a BuildingMixedHexGrid: byte 0: "},
         false},
        {"a magnetic map cut to half",
         [&](Run& r) {
             r.venue = venueWith("cut-magnetic", [](const fs::path& b) { cutToHalf(b / "1203.pb"); });
         },
         1,
         {"cut-magnetic/building-1/1203.pb: does not parse as a BuildingMagneticMap"},
         false},
        {"an empty magnetic map",
         [&](Run& r) {
             // Opening with trunc and writing nothing leaves zero bytes. This has its own message,
             // which differs from the parse failure expected for the map cut to half.
             r.venue = venueWith("empty-magnetic",
                                 [](const fs::path& b) { std::ofstream(b / "1203.pb", std::ios::trunc); });
         },
         1,
         {"empty-magnetic/building-1/1203.pb: empty file: it holds no magnetic map"},
         false},
        {"a building without its hex grid",
         [&](Run& r) {
             r.venue = venueWith("no-grid", [](const fs::path& b) { fs::remove(b / "1301.pb"); });
         },
         1,
         {"no-grid/building-1/: the engine refuses the building's map data", "Missing: \n mixedHexGrid"},
         true},
        {"a missing sensor recording",
         [&](Run& r) { r.sensors = work / "absent-sensors.csv"; },
         1,
         {"absent-sensors.csv: no such file"},
         false},
        {"a folder for the sensor recording",
         [&](Run& r) { r.sensors = work; },
         1,
         {"bad-inputs: is a directory"},
         false},
        {"a missing radio recording",
         [&](Run& r) { r.radio = work / "absent-radio.csv"; },
         1,
         {"absent-radio.csv: no such file"},
         false},
        {"three bad paths at once: each is named",
         [&](Run& r) {
             // All three faults are in one command line, and all three messages are expected: the
             // check must not stop at the first. The plot's folder is the name of the absent
             // recording, so it does not exist either.
             r.sensors = work / "absent-sensors.csv";
             r.more = {"--out", (work / "no-folder/track.csv").string(), "--plot",
                       (work / "absent-sensors.csv/track.svg").string()};
         },
         1,
         {"absent-sensors.csv: no such file", "no-folder/track.csv: its folder",
          "absent-sensors.csv/track.svg: its folder"},
         false},
        {"a sensor recording without a sensor row",
         [&](Run& r) {
             // The field numbers in messages count from 0: `time_ns` is the fifth name in this
             // header and is reported as field 4. The line number in front of it counts from 1.
             r.sensors = work / "header-only.csv";
             writeLines(r.sensors, {"name,type,accuracy,time_ms,time_ns,x,y,z"});
         },
         1,
         {"header-only.csv:1: field 4 holds no time (\"time_ns\")",
          "header-only.csv: no sensor row reached the engine"},
         true},
        // An empty file shows no encoding, and an empty radio recording gives no fix: the sensor
        // recording is never read, so the want of a fix is the reason, not the want of a timed row.
        {"an empty sensor recording",
         [&](Run& r) {
             r.sensors = work / "empty-sensors.csv";
             writeLines(r.sensors, {});
         },
         1,
         {"sensor rows: 0 delivered, 0 passed over\n", "empty-sensors.csv: no sensor row reached the engine"},
         true},
        {"an empty radio recording",
         [&](Run& r) {
             r.radio = work / "empty-radio.csv";
             writeLines(r.radio, {});
         },
         1,
         {"radio rows: 0 delivered, 0 passed over\n",
          "velnora: no sensor row reached the engine: it asks for motion data once a location fix places it "
          "on the venue's property, and " +
              (work / "empty-radio.csv").string() + " gave none there (no usable GPS row)"},
         false},
        {"a radio recording of one GPS row",
         [&](Run& r) {
             r.radio = work / "one-fix.csv";
             // Takes the first GPS row. The 12 s cut must contain one, because find_if would
             // otherwise return end(), which may not be dereferenced.
             writeLines(r.radio, {*std::find_if(radio.begin(), radio.end(), [](const std::string& line) {
                            return line.starts_with("GPS,");
                        })});
         },
         1,
         {"radio rows (UTF-8): 1 delivered", "velnora: the engine showed no position: a location fix of " +
                                                 (work / "one-fix.csv").string() +
                                                 " placed it on the venue's property, but no Wi-Fi or beacon "
                                                 "scan of it placed the blue dot"},
         false},
    };
    // The unspoiled run. Cases replace paths in a copy of it and leave these two files as they
    // are, so the order of the cases does not matter.
    const Run good{*dir_ / "venue", work / "sensors.csv", work / "radio.csv", {}};
    writeLines(good.sensors, sensors);
    writeLines(good.radio, radio);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run = good;
        c.make(run);
        // The seed and the thread count are fixed, so all cases run with the same settings and
        // differ only in what `make` changed. Further arguments are added after these.
        std::vector<std::string> args = {
            "replay",           "--venue", run.venue.string(), "--sensors", run.sensors.string(), "--radio",
            run.radio.string(), "--fast",  "--seed",           "1",         "--threads",          "1"};
        args.insert(args.end(), run.more.begin(), run.more.end());
        testing::internal::CaptureStderr();
        const CommandRun result = velnora(args);
        const std::string engineLog = testing::internal::GetCapturedStderr();
        // Comes after the log is taken, so output from the reset would not count as the engine's,
        // and before the next case loads its own venue.
        VelnoraCpp::TestSupport::resetMapData();
        EXPECT_EQ(result.status, c.status) << result.err;
        for (const std::string& message : c.messages) {
            // Text that begins with "Missing" is the engine's own and is looked up in the captured
            // log; the other messages must be in the command's error output.
            const std::string& text = message.starts_with("Missing") ? engineLog : result.err;
            EXPECT_NE(text.find(message), std::string::npos) << message << " in:\n" << text;
        }
        // Checks both directions: the engine must have logged where the case expects it to run,
        // and must have stayed silent where the input is refused earlier.
        EXPECT_EQ(engineLog.find("VELNORALib") != std::string::npos, c.engineLogs) << engineLog;
        EXPECT_EQ(engineLog.find("retrying"), std::string::npos) << engineLog;
    }
}

// Rows that a replay passes over, reads in another encoding than a phone writes, or finds out of time
// order do not fail it: the summary names the first rows passed over with why, the encoding it read, and
// how rows out of time order were played.
TEST_F(CommandsTest, TheSummaryNamesRowsPassedOverTheEncodingAndRowsOutOfTimeOrder) {
    const fs::path work = *dir_ / "noted-inputs";
    fs::create_directories(work);
    const std::vector<std::string> sensors = firstSeconds(*dir_ / "sensors.csv", 12.0, 4, 1e-6);
    const std::vector<std::string> radio = firstSeconds(*dir_ / "radio.csv", 12.0, 1, 1.0);
    writeLines(work / "radio.csv", radio);
    const size_t middle = sensors.size() / 2;

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;  // writes the sensor recording
        std::vector<std::string> summary;            // each in the summary
    };
    const std::vector<Case> cases = {
        {"a header line and a short row",
         [&](const fs::path& file) {
             std::vector<std::string> lines = {"name,type,accuracy,time_ms,time_ns,x,y,z"};
             lines.insert(lines.end(), sensors.begin(), sensors.end());
             lines.insert(lines.begin() + 3, "Barometer,4,3");
             writeLines(file, lines);
         },
         {"sensor rows (UTF-8): " + std::to_string(sensors.size()) + " delivered, 2 passed over\n",
          "passed.csv:1: field 4 holds no time (\"time_ns\")\n",
          "passed.csv:4: sensor row of 3 fields: it needs 6\n"}},
        // A phone's UTF-16 text has a NUL byte in every other byte; one NUL in UTF-8 text is a damaged row.
        {"one NUL byte in UTF-8 text",
         [&](const fs::path& file) {
             std::vector<std::string> lines = sensors;
             // Swaps the last byte but one for a NUL, so the row keeps its length and its commas.
             // The string is built with a count because the literal "\0" would be taken as empty
             // and would only delete the byte.
             lines[middle].replace(lines[middle].size() - 2, 1, std::string(1, '\0'));
             writeLines(file, lines);
         },
         {"sensor rows (UTF-8): " + std::to_string(sensors.size()) + " delivered, 0 passed over\n"}},
        // Rows play in file order: the rows after one stamped 53 s ahead are late, and said to be.
        {"one row stamped 53 s ahead",
         [&](const fs::path& file) {
             std::vector<std::string> lines = sensors;
             std::vector<std::string> fields;
             std::istringstream row(lines[middle]);
             for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
             fields[4] = std::to_string(std::stoll(fields[4]) + 53000000000LL);
             std::string ahead;
             for (const std::string& field : fields) ahead += (ahead.empty() ? "" : ",") + field;
             lines[middle] = ahead;
             writeLines(file, lines);
         },
         {"sensor rows (UTF-8): " + std::to_string(sensors.size()) + " delivered",
          "rows out of time order, the first at ", "ahead.csv:" + std::to_string(middle + 2) + ", stamped 5",
          "s before line " + std::to_string(middle + 1) +
              ": rows play in file order, so each came at once after "
              "the row above it"}},
        // Values that are no finite float and times far ahead of the rows above: each row is passed over
        // and named, and the replay keeps its time (a row a day ahead held every later row back a day).
        {"NaN, infinity, a 10 MB number, a row a day ahead and one in year 2300",
         [&](const fs::path& file) {
             std::vector<std::string> lines = sensors;
             // Replaces one field of one row, both counted from 0, and joins the row again. "+1
             // day" is no literal value: it stands for the row's own time plus 86400000000000 ns,
             // which is the 86400 s in the expected message.
             const auto withField = [&](size_t line, size_t field, const std::string& value) {
                 std::vector<std::string> fields;
                 std::istringstream row(lines[line]);
                 for (std::string text; std::getline(row, text, ',');) fields.push_back(text);
                 fields[field] =
                     value == "+1 day" ? std::to_string(std::stoll(fields[4]) + 86400000000000LL) : value;
                 std::string joined;
                 for (const std::string& text : fields) joined += (joined.empty() ? "" : ",") + text;
                 lines[line] = joined;
             };
             withField(middle, 5, "NaN");
             withField(middle + 1, 5, "-inf");
             // 10 << 20 is 10485760 digits, far beyond the largest float. The message must quote
             // only the start of the value, followed by dots.
             withField(middle + 2, 5, std::string(10 << 20, '7'));
             withField(middle + 3, 4, "+1 day");
             // In nanoseconds this is more than a signed 64-bit integer holds (about 9.22e18), so
             // it is given as text and not computed with std::stoll as the day ahead is.
             withField(middle + 4, 4, "10413792000000000000");
             writeLines(file, lines);
         },
         {"sensor rows (UTF-8): " + std::to_string(sensors.size() - 5) + " delivered, 5 passed over\n",
          "bad-values.csv:" + std::to_string(middle + 1) + ": field 5 (\"NaN\") is no finite number",
          "bad-values.csv:" + std::to_string(middle + 2) + ": field 5 (\"-inf\")",
          "bad-values.csv:" + std::to_string(middle + 3) + ": field 5 (\"777777777777777777777777...\")",
          "bad-values.csv:" + std::to_string(middle + 4) + ": stamped 86400.0",
          "bad-values.csv:" + std::to_string(middle + 5) + ": stamped ", "s a row may jump ahead\n"}},
    };
    // Ties file names to cases by position, so a case inserted in the table shifts these indexes,
    // and one without an entry makes `names.at` throw. The names are also part of the expected
    // texts, such as "passed.csv:1:".
    const std::map<std::string, std::string> names = {{cases[0].name, "passed.csv"},
                                                      {cases[1].name, "nul.csv"},
                                                      {cases[2].name, "ahead.csv"},
                                                      {cases[3].name, "bad-values.csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = work / names.at(c.name);
        c.write(file);
        const CommandRun run = velnora({"replay", "--venue", (*dir_ / "venue").string(), "--sensors",
                                        file.string(), "--radio", (work / "radio.csv").string(), "--fast"});
        VelnoraCpp::TestSupport::resetMapData();
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& part : c.summary)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << " in:\n" << run.out;
    }
}

TEST_F(CommandsTest, BadInputFilesExitWithOneAndNameTheFile) {
    const std::string venue = (*dir_ / "venue").string();
    // "s" and "r" do not name prepared recordings either; the test only asks that the missing
    // truth file be among what is reported.
    const CommandRun noTruth = velnora({"replay", "--venue", venue, "--sensors", "s", "--radio", "r",
                                        "--truth", (*dir_ / "absent.csv").string(), "--fast"});
    EXPECT_EQ(noTruth.status, 1);
    EXPECT_NE(noTruth.err.find("absent.csv"), std::string::npos);
    // The file exists and can be read, but its only row is refused, so the message must give the
    // line as well as the name.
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
    // The sensor recording is the demonstration's full one, so a count of zero comes from the
    // engine not asking for motion data, not from a lack of rows.
    EXPECT_NE(run.err.find("sensor rows: 0 delivered"), std::string::npos) << run.err;
}

// Each floor's plot is titled as `velnora venue` lists the floor: the building's name, the floor id and
// its number in brackets.
TEST_F(CommandsTest, ThePlotsAreTitledWithTheBuildingsNameAndTheFloorsNumber) {
    const fs::path work = *dir_ / "plots";
    fs::create_directories(work);
    writeLines(work / "sensors.csv", firstSeconds(*dir_ / "sensors.csv", 12.0, 4, 1e-6));
    writeLines(work / "radio.csv", firstSeconds(*dir_ / "radio.csv", 12.0, 1, 1.0));
    const CommandRun run = velnora({"replay", "--venue", (*dir_ / "venue").string(), "--sensors",
                                    (work / "sensors.csv").string(), "--radio", (work / "radio.csv").string(),
                                    "--plot", (work / "track.svg").string(), "--fast"});
    VelnoraCpp::TestSupport::resetMapData();
    ASSERT_EQ(run.status, 0) << run.err;
    // The one path given to --plot becomes several files: the floor's id, or "outdoor", is put
    // before the extension, so track.svg gives track-10.svg for floor 10. Quotation marks in the
    // building's name must appear escaped in the SVG.
    for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{
             {"track-10.svg", "building 1 &quot;Atrium&quot;: floor 10 (0)"},
             {"track-12.svg", "building 1 &quot;Atrium&quot;: floor 12 (2)"},
             {"track-outdoor.svg", "outside the buildings"}}) {
        std::ifstream in(work / file);
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The ">" and the closing tag make the title the end of a text element, so longer text
        // after it would not match. A plot that was not written reads as an empty string and fails
        // here with its file name.
        EXPECT_NE(svg.find(">" + title + "</text>"), std::string::npos) << file << ":\n"
                                                                        << svg.substr(0, 600);
    }
}

}  // namespace
}  // namespace Velnora::Tools
