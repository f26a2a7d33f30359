/*
 * Tests the SDK logger by capturing standard output and comparing whole lines. The text of a line
 * depends on the engine clock, and whether it is written depends on the level and the stored log
 * switches. Further tests cover the engine's own logger once it follows those switches, and the
 * abort after an error line. Clock, settings and engine filter are global, so they are put back
 * after use.
 */
#include "sdk/utility/VLPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

using Level = VLPrint::Level;

// 17 May 2024 09:03:41.750 UTC.
constexpr double kNow_ms = 1715936621750.0;
// The start of a line at kNow_ms; the 750 milliseconds are dropped, and the level's mark follows
// the bar.
const std::string kPrefix = "Velnora Log: 2024-05-17 09:03:41 +0000 |";
// Longer than any buffer the logger starts with.
const std::string kLong(5000, 'L');

class VLPrintTest : public SdkSettingsFixture {
  protected:
    // The clock is fixed so that the date in each line is known in advance.
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        VelnoraCpp::TimeHelper::setClock([] { return kNow_ms; });
    }
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        SdkSettingsFixture::TearDown();
    }
    template <typename Log>
    static std::string captured(Log log) {
        ::testing::internal::CaptureStdout();
        // Only what is written during this call is returned, so an empty string means that the
        // line was suppressed.
        log();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(VLPrintTest, LinesHaveTheExactFormOfEachEntry) {
    // Needed for the verbose row. The debug row is expected without touching its switch, so debug
    // lines are on in a fresh store.
    VLSettingUtils::setVLog(true);
    struct Case {
        const char* name;
        std::function<void()> log;
        std::string line;
    };
    // objcP takes the level as a number: 1 gives the debug mark, 2 warning, 3 error, and 9 falls
    // back to warning. An empty message still keeps the spaces around it, hence the two before the
    // bracket. File, function and message arguments can hold percent signs and must come out
    // unchanged; only the format parameter is interpreted.
    const Case cases[] = {
        {"p verbose", [] { VLPrint::p(Level::verbose, "a/B.swift", "f(x:)", 7, "v %d", 1); },
         kPrefix + "\U0001F440|: v 1 [File: a/B.swift, Function: f(x:), Line#: 7]\n"},
        {"p debug", [] { VLPrint::p(Level::debug, "B.swift", "g()", 0, "%s", "d"); },
         kPrefix + "\u26CF|: d [File: B.swift, Function: g(), Line#: 0]\n"},
        {"p warning, empty message", [] { VLPrint::p(Level::warning, "B.swift", "g()", 12, "%s", ""); },
         kPrefix + "\u26A0\uFE0F|:  [File: B.swift, Function: g(), Line#: 12]\n"},
        {"p error", [] { VLPrint::p(Level::error, "B.swift", "g()", -3, "e %ld", 5L); },
         kPrefix + "\U0001F6AB|: e 5 [File: B.swift, Function: g(), Line#: -3]\n"},
        {"objcP error", [] { VLPrint::objcP(3, "-[VLZone type]", "floorId is %ld", 4L); },
         kPrefix + "\U0001F6AB|: floorId is 4 [Objective-C: File/Function: -[VLZone type]]\n"},
        {"objcP empty message", [] { VLPrint::objcP(1, "-[A b]", "%s", ""); },
         kPrefix + "\u26CF|:  [Objective-C: File/Function: -[A b]]\n"},
        {"objcP level out of range is a warning", [] { VLPrint::objcP(9, "-[A b]", "x"); },
         kPrefix + "\u26A0\uFE0F|: x [Objective-C: File/Function: -[A b]]\n"},
        {"outside text is never a format", [] { VLPrint::objcP(2, "%s%n", "%s", "100%d"); },
         kPrefix + "\u26A0\uFE0F|: 100%d [Objective-C: File/Function: %s%n]\n"},
        {"long texts",
         [] { VLPrint::p(Level::warning, kLong.c_str(), kLong.c_str(), 99, "%s", kLong.c_str()); },
         kPrefix + "\u26A0\uFE0F|: " + kLong + " [File: " + kLong + ", Function: " + kLong +
             ", Line#: 99]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captured(c.log), c.line);
    }
    const std::string engineLine = captured([] { VLPrint::cppPrint("engine text"); });
    // rfind with position 0 tests for a prefix. The folder of the source file depends on the
    // build, so only the text before and after it is compared.
    EXPECT_EQ(engineLine.rfind(kPrefix + "\U0001F6AB|: engine text [File: ", 0), 0u) << engineLine;
    EXPECT_NE(engineLine.find("VLPrint.cpp, Function: cppPrint(_:), Line#: 15]\n"), std::string::npos);
}

TEST_F(VLPrintTest, EachLineCarriesTheSecondOfItsOwnTime) {
    // Lines come in the order a moving clock gives, also backwards and across second boundaries.
    static double now_ms = 0.0;
    // now_ms is static, so the lambda can read it without a capture and each case can move the
    // clock.
    VelnoraCpp::TimeHelper::setClock([] { return now_ms; });
    struct Case {
        double time_ms;
        const char* date;
    };
    // Seconds are cut off, not rounded: 1715936621999.999 still shows :41. After :42 the clock
    // goes back to :41, so a date text kept from an earlier line must not be reused for another
    // second. Times before 1970 round down, so -1 is the last second of 1969. NaN and 1e300 can't
    // be shown as a date and give the start of 1970.
    const Case cases[] = {
        {1715936621000.0, "2024-05-17 09:03:41"},
        {1715936621998.9, "2024-05-17 09:03:41"},
        {1715936621999.999, "2024-05-17 09:03:41"},
        {1715936622000.0, "2024-05-17 09:03:42"},
        {1715936621500.0, "2024-05-17 09:03:41"},
        {-1.0, "1969-12-31 23:59:59"},
        {std::nan(""), "1970-01-01 00:00:00"},
        {1715936622000.5, "2024-05-17 09:03:42"},
        {1e300, "1970-01-01 00:00:00"},
        {1715936622999.0, "2024-05-17 09:03:42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time_ms);
        now_ms = c.time_ms;
        EXPECT_EQ(captured([] { VLPrint::p(Level::warning, "F", "f()", 1, "m"); }),
                  std::string("Velnora Log: ") + c.date +
                      " +0000 |\u26A0\uFE0F|: m [File: F, Function: f(), Line#: 1]\n");
        // dateText has to agree with the line for the same time, odd values included.
        EXPECT_EQ(VLPrint::dateText(c.time_ms), std::string(c.date) + " +0000");
    }
}

TEST_F(VLPrintTest, VerboseAndDebugFollowTheirSettingsWarningAndErrorAlwaysWrite) {
    struct Case {
        bool vLog;
        bool dLog;
        Level level;
        bool written;
    };
    // Each switch acts on its own level only: verbose stays silent with the debug switch on.
    // Warning and error come out with both off.
    const Case cases[] = {
        {false, true, Level::verbose, false}, {true, true, Level::verbose, true},
        {false, true, Level::debug, true},    {false, false, Level::debug, false},
        {false, false, Level::warning, true}, {false, false, Level::error, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << static_cast<int>(c.level) << " v " << c.vLog << " d " << c.dLog);
        VLSettingUtils::setVLog(c.vLog);
        VLSettingUtils::shared()->changeValues(c.dLog, "VLDLevelLogEnable");
        const std::string out = captured([&] { VLPrint::p(c.level, "F", "f()", 1, "m"); });
        EXPECT_EQ(!out.empty(), c.written) << out;
    }
}

TEST_F(VLPrintTest, OnceGovernedTheEngineLogFollowsTheSameSwitches) {
    struct Case {
        bool vLog;
        bool dLog;
        char level;  // the engine logger's member: v, d, i or e
        bool written;
    };
    const Case cases[] = {
        {false, true, 'v', false}, {true, false, 'v', true},  {true, false, 'd', false},
        {false, true, 'd', true},  {false, false, 'i', true}, {false, false, 'e', true},
    };
    // Called once before the loop, while the switches change inside it, so the engine log has to
    // follow their current state and not the state at this call.
    VLPrint::governEngineLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " v " << c.vLog << " d " << c.dLog);
        VLSettingUtils::setVLog(c.vLog);
        VLSettingUtils::shared()->changeValues(c.dLog, "VLDLevelLogEnable");
        const std::string out = captured([&] {
            switch (c.level) {
                case 'v':
                    VelnoraCpp::debugLog.v("%s", "m");
                    break;
                case 'd':
                    VelnoraCpp::debugLog.d("%s", "m");
                    break;
                case 'i':
                    VelnoraCpp::debugLog.i("%s", "m");
                    break;
                default:
                    VelnoraCpp::debugLog.e("%s", "m");
                    break;
            }
        });
        EXPECT_EQ(!out.empty(), c.written) << out;
        // The query must give the verbose answer for the current switches, whichever level the
        // case has just logged.
        EXPECT_EQ(VelnoraCpp::DebugLogOutput::writes(VelnoraCpp::DebugLogOutput::Level::verbose), c.vLog);
    }
    // The filter is global and TearDown doesn't remove it, so later tests would inherit it.
    // Without a filter verbose is written again, although the last case left its switch off.
    VelnoraCpp::DebugLogOutput::setFilter(nullptr);
    EXPECT_TRUE(VelnoraCpp::DebugLogOutput::writes(VelnoraCpp::DebugLogOutput::Level::verbose));
}

TEST_F(VLPrintTest, OnlyAnErrorLineAbortsAndOnlyWhenTheSwitchIsOn) {
    // Before the switch is on, an error line is written and the process goes on.
    EXPECT_FALSE(captured([] { VLPrint::p(Level::error, "F", "f()", 1, "kept going"); }).empty());
    VLSettingUtils::setWtfAbort(true);
    EXPECT_FALSE(captured([] { VLPrint::p(Level::warning, "F", "f()", 1, "w"); }).empty());
    EXPECT_FALSE(captured([] { VLPrint::objcP(2, "-[A b]", "w"); }).empty());

    const std::string linePath = (folder_ / "line.txt").string();
    // The statement runs in a child process, and the death check only looks at standard error, so
    // the child sends its standard output to a file that the parent reads afterwards. The empty
    // pattern accepts any error text. If the redirect fails, the child also dies, but the
    // comparison of the file then fails.
    EXPECT_DEATH(
        {
            if (std::freopen(linePath.c_str(), "w", stdout) == nullptr) std::_Exit(9);
            VLPrint::objcP(3, "-[A b]", "last words");
        },
        "");
    std::ifstream in(linePath);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // abort() need not flush stdio buffers, so finding the full line shows that it was flushed
    // before the process ended.
    EXPECT_EQ(written, kPrefix + "\U0001F6AB|: last words [Objective-C: File/Function: -[A b]]\n");
}

TEST(VLPrintEnumTest, MarksAndModuleTexts) {
    // The UTF-8 bytes of U+26A0 followed by U+FE0F, the same mark as in the lines above.
    EXPECT_EQ(VLPrint::raw(Level::warning), "\xE2\x9A\xA0\xEF\xB8\x8F");
    EXPECT_EQ(VLPrint::moduleFromRaw("UI"), VLPrint::Module::ui);
    EXPECT_EQ(VLPrint::raw(VLPrint::Module::positioning), "Positioning");
    // Module texts are matched with their exact case.
    EXPECT_FALSE(VLPrint::moduleFromRaw("ui").has_value());
    EXPECT_EQ(VLPrint::dateText(-1.0), "1969-12-31 23:59:59 +0000");
}

}  // namespace
}  // namespace Velnora
