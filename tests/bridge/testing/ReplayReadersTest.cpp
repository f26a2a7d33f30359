// The recorded replays against a manual engine clock: what each row kind delivers to the intake, and
// when. The manual clock starts when a case starts; the radio readers are launched at that moment, so
// the GPS reader sets the replay clock 0.5 s later from the first timed line: a row at recording time
// 1000 ms is due at +500 ms, one at 4000 ms at +3500 ms.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bridge/testing/VLVelnoraBleAdsHocTest.h"
#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "engine/core/Current.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/UserDefaults.h"
#include "tests/bridge/testing/RecordingReplayIntake.h"
#include "tests/bridge/testing/ReplayTestFiles.h"
#include "tests/support/ClockDriver.h"

namespace Velnora {
namespace {

using Call = TestDoubles::RecordingReplayIntake::Call;
using TestDoubles::FileEncoding;
using TestDoubles::RecordingReplayIntake;
using VelnoraCpp::ManualClock;
using VelnoraCpp::TestSupport::kManualStartUnix_ms;

// The replay clock and the user defaults are shared by the whole process, so both are cleared
// before and after each test. A clock left over from an earlier test would place the next
// recording on the wrong offset. The helpers write a recording, start the four radio readers and
// run one complete replay.
class ReplayReadersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLVelnoraTestingKey::reset();
        UserDefaults::standard().reset();
    }
    void TearDown() override {
        VLVelnoraTestingKey::reset();
        UserDefaults::standard().reset();
    }

    static std::string radioFile(const std::string& text,
                                 FileEncoding encoding = FileEncoding::Utf16LittleMark) {
        return TestDoubles::writeTestFile("radio.csv", TestDoubles::encode(text, encoding));
    }

    // The order of these calls matters: deliveries due at the same moment arrive in the order in
    // which the readers were started, and the expected tables are written that way.
    static void startAll(VLVelnoraWirelessTest& radio) {
        radio.startListeningGpsCellular();
        radio.startListeningWifi();
        radio.startListeningWifiConnectivity();
        radio.startListeningBle();
    }

    // Replays `text` through every radio reader for 10 s of engine time.
    static std::vector<Call> replayRadio(const std::string& path, uint64_t* passedOver = nullptr,
                                         std::optional<TextEncoding>* encoding = nullptr) {
        // Callers run several recordings within one test, and each has to set the clock from its
        // own first timed line.
        VLVelnoraTestingKey::reset();
        // The clock comes first because the intake reads its start time from it. The replay comes
        // last, so it is destroyed before the intake it points to.
        ManualClock clock(kManualStartUnix_ms);
        RecordingReplayIntake intake;
        VLVelnoraWirelessTest radio(&intake, path);
        startAll(radio);
        // Ten seconds covers the latest row played through this helper, which is due at 8496 ms in
        // the recording of many blocks.
        clock.advance(std::chrono::seconds(10));
        // The counters read below are final only once every reader has come to its end.
        EXPECT_TRUE(radio.readersFinished());
        if (passedOver != nullptr) *passedOver = radio.rowsPassedOver();
        if (encoding != nullptr) *encoding = radio.encodingRead();
        return intake.calls();
    }
};

// One recording with the calls it should produce, in order, and the number of its lines that
// should be counted as passed over.
struct RadioCase {
    const char* name;
    std::string recording;
    std::vector<Call> calls;
    uint64_t passedOver;
};

// Wi-Fi and beacon rows of one kind and one time form a single scan, even with a row of another
// kind between them. A scan ends at the next row of its kind with another time, or at the end of
// the recording. Fixes and connectivity rows are delivered one by one.
TEST_F(ReplayReadersTest, EachRadioRowKindReachesItsIntakeCallAtItsMoment) {
    // A recording row names the SSID before the BSSID, and the recorded call reverses them:
    // WIFI,1000,0,s1,b1,-60 becomes [b1|s1|-60]. A short row is not delivered but can still set
    // the clock: in the case of short rows the first has time 1000, so the fix at 2000 comes at
    // +1500. Unreadable numbers become 0, as "abc" does, and the beacon number 2.9 becomes 2. A
    // value that reads as NaN, infinite or too large for a float costs the whole row.
    const RadioCase cases[] = {
        {"three Wi-Fi rows of one time are one scan, then the later fix",
         "WIFI,1000,0,s1,b1,-60\nWIFI,1000,0,s2,b2,-61\nWIFI,1000,0,s3,b3,-62\nGPS,1500,0,51.5,-0.125,5\n",
         {{"wifi [b1|s1|-60] [b2|s2|-61] [b3|s3|-62]", 500}, {"gps 51.5 -0.125 5", 1000}},
         0},
        {"beacons at 1000, 1000 and 1500 are scans of two and one",
         "BLE,1000,0,s1,b1,uuid-1,1,2,-70\nBLE,1000,0,s2,b2,uuid-1,1,3,-71\nBLE,1500,0,s3,b3,uuid-2,4,5,-72."
         "5\n",
         {{"ble [b1|s1|uuid-1|1|2|-70] [b2|s2|uuid-1|1|3|-71]", 500}, {"ble [b3|s3|uuid-2|4|5|-72.5]", 1000}},
         0},
        {"a row 3 s ahead comes 3 s later",
         "GPS,1000,0,1,2,3\nGPS,4000,0,4,5,6\n",
         {{"gps 1 2 3", 500}, {"gps 4 5 6", 3500}},
         0},
        {"a row of another kind with the same time does not hold back a scan",
         "WIFI,1000,0,s1,b1,-60\nGPS,1000,0,1,2,3\nWIFI,2000,0,s2,b2,-61\n",
         {{"gps 1 2 3", 500}, {"wifi [b1|s1|-60]", 500}, {"wifi [b2|s2|-61]", 1500}},
         0},
        {"the last scan is delivered",
         "WIFI,1000,0,s1,b1,-60\nGPS,1000,0,1,2,3\n",
         {{"gps 1 2 3", 500}, {"wifi [b1|s1|-60]", 500}},
         0},
        {"connectivity from the first line on; only FALSE is not connected",
         "CONNECTWIFI,1000,0,TRUE,aa:bb,Home\nCONNECTWIFI,2000,0,false,cc,Cafe\n"
         "CONNECTWIFI,3000,0,FALSE,,\nCONNECTWIFI,4000,0,,dd,\n",
         {{"connectivity connected [aa:bb|Home]", 500},
          {"connectivity connected [cc|Cafe]", 1500},
          {"connectivity disconnected [|]", 2500},
          {"connectivity connected [dd|]", 3500}},
         0},
        {"a header line is passed over and never sets the clock",
         "kind,time,unused,latitude,longitude,accuracy\nGPS,1000,0,1,2,3\n",
         {{"gps 1 2 3", 500}},
         1},
        {"short rows are passed over",
         "GPS,1000,0,51.5\nWIFI,1000,0,s\nBLE,1000,0,s,b,u,1,2\nCONNECTWIFI,1000,0,TRUE,b\nab\n"
         "GPS,2000,0,1,2,3\n",
         {{"gps 1 2 3", 1500}},
         5},
        {"numbers are read leniently",
         "GPS, 1000.0ms,0, 51.5deg,abc,7m\nWIFI,1000,0,s,b, -60.5dBm\n"
         "BLE,1000,0,s,b,u,2.9,x,-70\n",
         {{"gps 51.5 0 7", 500}, {"wifi [b|s|-60.5]", 500}, {"ble [b|s|u|2|0|-70]", 500}},
         0},
        {"a scan stamped a day ahead is passed over, and the scan after it keeps its moment",
         "GPS,1000,0,1,2,3\nWIFI,2000,0,s1,b1,-60\nWIFI,86402000,0,s2,b2,-61\nWIFI,3000,0,s3,b3,-62\n",
         {{"gps 1 2 3", 500}, {"wifi [b1|s1|-60]", 1500}, {"wifi [b3|s3|-62]", 2500}},
         1},
        {"a fix or reading whose number is NaN, infinite or beyond the float range is passed over",
         "GPS,1000,0,nan,2,3\nGPS,1000,0,1,2,3\nWIFI,2000,0,s1,b1,-inf\nWIFI,2000,0,s2,b2,-61\n"
         "BLE,2000,0,s,b,u,1,2,1e39\n",
         {{"gps 1 2 3", 500}, {"wifi [b2|s2|-61]", 1500}},
         3},
        {"rows of every kind stamped a day ahead are left out of their own kind's rows only",
         "GPS,1000,0,1,2,3\nWIFI,86402000,0,s1,b1,-60\nBLE,86402000,0,s,b,u,1,2,-70\nGPS,2000,0,4,5,6\n"
         "WIFI,2000,0,s2,b2,-61\nCONNECTWIFI,90000000,0,TRUE,b,s\nBLE,3000,0,s,b3,u,1,3,-71\n",
         {{"gps 1 2 3", 500},
          {"gps 4 5 6", 1500},
          {"wifi [b2|s2|-61]", 1500},
          {"ble [b3|s|u|1|3|-71]", 2500}},
         3},
        {"the peer's rows and lines of other kinds",
         "ADHOCBLE,1000,0,dev,1,2,AB\nNOTE,1000,0\nGPS,1000,0,1,2,3\n",
         {{"gps 1 2 3", 500}},
         1},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t passedOver = 0;
        EXPECT_EQ(replayRadio(radioFile(c.recording), &passedOver), c.calls);
        // Four readers play the same recording, yet a line counts once: the case with one header
        // line expects 1. The peer's ADHOCBLE rows do not count, as they belong to another replay.
        EXPECT_EQ(passedOver, c.passedOver);
    }
}

// The readers read the recording block by block as they play it: scans and rows cut by a block's end
// come whole, at their moments, in every encoding.
TEST_F(ReplayReadersTest, ARecordingOfManyBlocksGivesEveryRowWholeAtItsMoment) {
    std::string recording;
    std::vector<Call> expected;
    constexpr int kScans = 2000;  // about 200 kB of text, several read blocks
    for (int i = 0; i < kScans; ++i) {
        // Rows are 4 ms apart, so the last one, i = 1999, has time 8996 and is due at +8496.
        const std::string time = std::to_string(1000 + 4 * i);
        const std::string n = std::to_string(i);
        recording += "WIFI," + time + ",0,ssid-" + n + ",bssid-" + n + "-a,-60\n";
        // The fix stands between two Wi-Fi rows of the same time, so every scan has to be put
        // together across a row of another kind, wherever a block happens to end.
        recording += "GPS," + time + ",0," + n + ",2,3\n";
        recording += "WIFI," + time + ",0,ssid-" + n + ",bssid-" + n + "-b,-61.5\n";
        // The fix is expected before the scan of its moment because the GPS reader was started
        // first.
        expected.push_back({"gps " + n + " 2 3", 500 + 4 * i});
        expected.push_back(
            {"wifi [bssid-" + n + "-a|ssid-" + n + "|-60] [bssid-" + n + "-b|ssid-" + n + "|-61.5]",
             500 + 4 * i});
    }
    // These characters take one byte in UTF-8 and two in UTF-16, so the two runs cut the text at
    // different places.
    for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Utf16LittleMark}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        uint64_t passedOver = 0;
        EXPECT_EQ(replayRadio(radioFile(recording, encoding), &passedOver), expected);
        EXPECT_EQ(passedOver, 0u);
    }
}

TEST_F(ReplayReadersTest, EncodingsAndLineEndsGiveTheSameCalls) {
    // The bytes C3 A9 are one accented letter in UTF-8. Expected texts hold UTF-8 whatever the
    // file's encoding, so the reader has to convert. Text placed directly after such an escape
    // must not begin with a hex digit, or the compiler reads it as part of the escape.
    const std::string recording =
        "CONNECTWIFI,1000,0,TRUE,aa:bb,Caf\xC3\xA9\nWIFI,1000,0,Caf\xC3\xA9,b1,-60\nWIFI,1000,0,s2,b2,-61\n"
        "BLE,1200,0,s,b,uuid,1,2,-70\nGPS,1500,0,51.5,-0.125,5\n";
    // Due together, rows come in the order the readers were started: GPS, Wi-Fi, connectivity, BLE.
    const std::vector<Call> expected = {{"wifi [b1|Caf\xC3\xA9|-60] [b2|s2|-61]", 500},
                                        {"connectivity connected [aa:bb|Caf\xC3\xA9]", 500},
                                        {"ble [b|s|uuid|1|2|-70]", 700},
                                        {"gps 51.5 -0.125 5", 1000}};
    std::string crlf;
    for (char c : recording) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string withNul = recording;
    // The overload with a count is needed: the literal "\0" passed as a C string is empty and
    // would insert nothing.
    withNul.insert(withNul.find("-60") + 3, 1, '\0');  // a stray NUL after the first RSS
    // The encoding column says how the file is written and the read column which encoding the
    // reader should report. The setting applies to the replay of that case alone.
    struct Case {
        const char* name;
        std::string text;
        FileEncoding encoding;
        TextEncoding read;
        bool utf8Setting = false;
    };
    const Case cases[] = {
        {"UTF-16 little-endian with its mark", recording, FileEncoding::Utf16LittleMark, TextEncoding::Utf16},
        {"UTF-16 big-endian with its mark", recording, FileEncoding::Utf16BigMark,
         TextEncoding::Utf16BigEndian},
        {"UTF-16 without a mark", recording, FileEncoding::Utf16Unmarked, TextEncoding::Utf16},
        {"UTF-16 big-endian without a mark", recording, FileEncoding::Utf16BigUnmarked,
         TextEncoding::Utf16BigEndian},
        {"carriage return and line feed", crlf, FileEncoding::Utf16LittleMark, TextEncoding::Utf16},
        {"UTF-8 when the setting asks for it", recording, FileEncoding::Utf8, TextEncoding::Utf8, true},
        // A named file's bytes show its encoding, whatever the setting says.
        {"UTF-8 without the setting", crlf, FileEncoding::Utf8, TextEncoding::Utf8, false},
        {"UTF-16 with the setting", recording, FileEncoding::Utf16Unmarked, TextEncoding::Utf16, true},
        // One NUL byte does not make UTF-8 text UTF-16: the number before it still reads.
        {"UTF-8 with a stray NUL byte", withNul, FileEncoding::Utf8, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for every case, false included, because a true from an earlier case would
        // otherwise carry over.
        UserDefaults::standard().setBool(kTestFileIOSEncodingKey, c.utf8Setting);
        uint64_t passedOver = 0;
        std::optional<TextEncoding> read;
        EXPECT_EQ(replayRadio(radioFile(c.text, c.encoding), &passedOver, &read), expected);
        EXPECT_EQ(passedOver, 0u);
        // The reader reports no encoding until it has settled on one, so a missing value fails
        // here as well as a wrong one.
        EXPECT_EQ(read, c.read);
    }
}

// The lines passed over are counted, and the first five in file order kept with their line (as an editor
// numbers it) and why; rows stamped before a row above them are counted with the first of them.
TEST_F(ReplayReadersTest, PassedOverLinesAndRowsOutOfTimeOrderAreNamed) {
    const std::string radio =
        "kind,time,x\r\n"              // 1: a header
        "WIFI,1000,0,s1,b1,-60\r\n"    // 2
        "GPS,2000,0,51.5\r\n"          // 3: too short
        "WIFI,900,0,s2,b2,-61\r\n"     // 4: stamped before line 2 (and 3's 2000)
        "x\r\n"                        // 5: fewer than 3 fields
        "BLE,abc,0,s,b,u,1,2,-70\r\n"  // 6: no time
        "TEMP,1100,0\r\n"              // 7: no kind
        "WIFI,1500,0,s3,b3,-62\r\n"    // 8
        "FOO,1,2\r\n";                 // 9: no kind, beyond the five kept
    VLVelnoraTestingKey::reset();
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    VLVelnoraWirelessTest replay(&intake, radioFile(radio, FileEncoding::Utf8));
    startAll(replay);
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(replay.rowsPassedOver(), 6u);
    const std::vector<VLReplayStatus::PassedOverLine> lines = replay.passedOverLines();
    const std::vector<std::pair<size_t, std::string>> expected = {
        {1, "field 0 (\"kind\") is not GPS, WIFI, CONNECTWIFI, BLE or ADHOCBLE"},
        {3, "GPS row of 4 fields: it needs 6"},
        {5, "fewer than 3 fields: not a radio row"},
        {6, "field 1 holds no time (\"abc\")"},
        {7, "field 0 (\"TEMP\") is not GPS, WIFI, CONNECTWIFI, BLE or ADHOCBLE"},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].line, expected[i].first);
        EXPECT_EQ(lines[i].reason, expected[i].second);
    }
    const VLReplayStatus::TimeOrder order = replay.timeOrder();
    EXPECT_EQ(order.rowsBehind, 1u);
    EXPECT_EQ(order.firstBehindLine, 4u);
    EXPECT_EQ(order.aheadLine, 2u);
    EXPECT_DOUBLE_EQ(order.behind_ms, 100.0);
    // Rows play in file order: the late row comes at once after the one above it.
    ASSERT_GE(intake.calls().size(), 2u);
    // Time 1000 is placed at +500, so the row of 900 would have been due at +400. That moment has
    // passed when its turn comes, and it follows without a wait.
    EXPECT_EQ(intake.calls()[0].at_ms, intake.calls()[1].at_ms);
}

// Rows that fall due while a source is stopped are lost and not made up later. Starting again
// continues from the present moment, in both the radio and the peer replay.
TEST_F(ReplayReadersTest, StoppedSourcesSkipTheRowsOfTheirPauseAndNeverReplayTwice) {
    const std::string path = radioFile(
        "GPS,1000,0,1,1,1\nBLE,1000,0,s,b1,u,1,1,-70\nADHOCBLE,1000,0,d1,1,1,A\n"
        "GPS,2000,0,2,2,2\nBLE,2000,0,s,b2,u,1,1,-70\nADHOCBLE,2000,0,d2,1,1,B\n"
        "GPS,3000,0,3,3,3\nBLE,3000,0,s,b3,u,1,1,-70\nADHOCBLE,3000,0,d3,1,1,C\n");
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    VLVelnoraWirelessTest radio(&intake, path);
    VLVelnoraBleAdsHocTest peers(&intake, path);
    // The GPS reader is started first because it sets the clock that the beacon and peer readers
    // wait for.
    radio.startListeningGpsCellular();
    radio.startListeningBle();
    peers.startListeningBleAdHoc();
    // The rows of time 1000 come at +500, so they have been delivered when the sources stop at
    // +600.
    clock.advance(std::chrono::milliseconds(600));
    radio.stopListeningGpsCellular();
    radio.stopListeningBle();
    peers.stopListeningBleAdHoc();
    // The pause ends at +2000. The rows of 3000 are due at +2500 and are still ahead.
    clock.advance(std::chrono::milliseconds(1400));  // the rows of 2000 fall due at +1500
    radio.startListeningGpsCellular();
    radio.startListeningBle();
    // A second start while already listening must not add a second reader, or the rows of 3000
    // would arrive twice.
    radio.startListeningBle();
    peers.startListeningBleAdHoc();
    peers.startListeningBleAdHoc();
    clock.advance(std::chrono::seconds(10));

    const std::vector<Call> expected = {
        {"gps 1 1 1", 500},  {"ble [b1|s|u|1|1|-70]", 500},  {"adhoc d1 1 1 [41]", 500},
        {"gps 3 3 3", 2500}, {"ble [b3|s|u|1|1|-70]", 2500}, {"adhoc d3 1 1 [43]", 2500},
    };
    EXPECT_EQ(intake.calls(), expected);
    // Two fixes and two beacon rows. The rows that fell into the pause are not counted as
    // delivered.
    EXPECT_EQ(radio.rowsDelivered(), 4u);
    EXPECT_EQ(peers.rowsDelivered(), 2u);
    EXPECT_TRUE(radio.readersFinished());
    EXPECT_TRUE(peers.readersFinished());
}

// The engine names the UUIDs of its building's beacons when it asks for BLE: the replay ranges those
// (without regard to case), as a phone does, and a scan of none of them delivers nothing.
TEST_F(ReplayReadersTest, BleNamedByUuidsRangesOnlyThoseBeacons) {
    const std::string path = radioFile(
        "GPS,1000,0,1,1,1\nBLE,1000,0,s,b1,AAAA-1,1,1,-70\nBLE,1000,0,s,b2,bbbb-2,1,2,-71\n"
        "BLE,1000,0,s,b3,cccc-3,1,3,-72\nBLE,2000,0,s,b4,cccc-3,1,4,-73\nBLE,3000,0,s,b5,BBBB-2,1,5,-74\n");
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    VLVelnoraWirelessTest radio(&intake, path);
    radio.startListeningGpsCellular();
    // The case of the letters differs from the recording on purpose of the check: "aaaa-1" has to
    // match AAAA-1 and "BBBB-2" has to match bbbb-2.
    radio.startListeningBle({"aaaa-1", "BBBB-2"});
    clock.advance(std::chrono::seconds(10));

    // The scan at +500 loses its third beacon, and the scan due at +1500 held nothing but cccc-3,
    // so no call is made for it. The UUIDs come out as recorded, not as they were asked for.
    const std::vector<Call> expected = {
        {"gps 1 1 1", 500},
        {"ble [b1|s|AAAA-1|1|1|-70] [b2|s|bbbb-2|1|2|-71]", 500},
        {"ble [b5|s|BBBB-2|1|5|-74]", 2500},
    };
    EXPECT_EQ(intake.calls(), expected);
    // One fix and three beacon rows; rows filtered out by their UUID are not counted as delivered.
    EXPECT_EQ(radio.rowsDelivered(), 4u);
    EXPECT_TRUE(radio.readersFinished());
}

// Peer rows are not grouped: two rows of the same time give two calls. The payload arrives as
// UTF-8 bytes, so the accented letter is C3 A9 even when the file is UTF-16.
TEST_F(ReplayReadersTest, PeerRowsCarryTheirTextBytesOneCallPerRow) {
    const std::string recording =
        "GPS,1000,0,1,2,3\nADHOCBLE,1000,0,dev-1,-59,-70,AB\nADHOCBLE,1000,0,dev-2,-59,-71,\xC3\xA9\n"
        "ADHOCBLE,2000,0,dev-3,x,y,\nADHOCBLE,2500,0,dev-4,1,2\nADHOCBLE,x,0,dev-5,1,2,C\n";
    for (FileEncoding encoding : {FileEncoding::Utf16LittleMark, FileEncoding::Utf16BigMark}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        // The second encoding must set the clock anew, as the first run has left its offset
        // behind.
        VLVelnoraTestingKey::reset();
        const std::string path = radioFile(recording, encoding);
        ManualClock clock(kManualStartUnix_ms);
        RecordingReplayIntake intake;
        VLVelnoraWirelessTest radio(&intake, path);
        VLVelnoraBleAdsHocTest peers(&intake, path);
        // The GPS reader sets the clock (the peer replay never does); started first, it has set it by
        // the time the peer reader's poll of the same moment looks.
        radio.startListeningGpsCellular();
        peers.startListeningBleAdHoc();
        clock.advance(std::chrono::seconds(10));
        const std::vector<Call> expected = {{"gps 1 2 3", 500},
                                            {"adhoc dev-1 -59 -70 [41 42]", 500},
                                            {"adhoc dev-2 -59 -71 [C3 A9]", 500},
                                            {"adhoc dev-3 0 0 []", 1500}};
        EXPECT_EQ(intake.calls(), expected);
        EXPECT_EQ(peers.rowsDelivered(), 3u);
        // The row of dev-4 ends before its payload field and that of dev-5 has no readable time.
        // The row of dev-3 has the field, though empty, so it is delivered with an empty payload
        // and with 0 for both unreadable powers.
        EXPECT_EQ(peers.rowsPassedOver(), 2u);
        // The last time is that of dev-3. The short row stamped 2500 does not move it.
        EXPECT_EQ(peers.lastRowTime_ms(), 2000.0);
    }
}

// No GPS reader is started, so the replay clock stays unset. The other readers keep waiting,
// deliver nothing and have to end when their replay object is destroyed.
TEST_F(ReplayReadersTest, ReadersWaitingForAClockNobodySetsEndWithTheirReplay) {
    const std::string path = radioFile("WIFI,1000,0,s,b,-60\nADHOCBLE,1000,0,d,1,2,A\n");
    ManualClock clock(kManualStartUnix_ms);
    // Declared outside the block so that the intake outlives both replays, whose readers may still
    // use it while they are being joined.
    RecordingReplayIntake intake;
    {
        VLVelnoraWirelessTest radio(&intake, path);
        VLVelnoraBleAdsHocTest peers(&intake, path);
        radio.startListeningWifi();
        peers.startListeningBleAdHoc();
        // With a clock set, the rows would have come after half a second. Thirty seconds shows
        // that the readers do not give up or start by themselves.
        clock.advance(std::chrono::seconds(30));
        EXPECT_FALSE(radio.readersFinished());
        EXPECT_FALSE(peers.readersFinished());
        EXPECT_TRUE(radio.anyReaderStarted());
    }  // the destructors wake the polling readers and join them
    EXPECT_TRUE(intake.calls().empty());
    EXPECT_FALSE(VLVelnoraTestingKey::isSet());
}

TEST_F(ReplayReadersTest, MissingRecordingsEndTheirReadersAtOnce) {
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    const std::string missing = ::testing::TempDir() + "/no-such-recording.csv";
    VLVelnoraWirelessTest radio(&intake, missing);
    VLVelnoraBleAdsHocTest peers(&intake, missing);
    VLVelnoraSensorsTest sensors(&intake, missing);
    startAll(radio);
    peers.startListeningBleAdHoc();
    sensors.startListening();
    // One millisecond is less than the half second before the GPS reader sets the clock, so the
    // readers must have ended because of the missing file, without waiting for a clock.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(radio.readersFinished());
    EXPECT_TRUE(peers.readersFinished());
    EXPECT_TRUE(sensors.readersFinished());
    EXPECT_TRUE(intake.calls().empty());
}

// Sensor rows set the clock without the half-second delay of the radio readers, so the first
// replayed row arrives at 0 ms. Rows that are passed over, such as the header, do not set it.
TEST_F(ReplayReadersTest, SensorSamplesKeepTheirReplayTimeAndAHighAccuracy) {
    // Recording times 10 s before the manual clock's start; the first timed row sets the clock, so the
    // offset is 10 s and the samples carry the manual clock's Unix time.
    const std::string recording =
        "name,type,accuracy,ms,ns,x,y,z\n"
        "Accelerometer,1,3,0,1796083190000000000,0.5,-1.25,9.81\n"
        "Barometer,4,3,0,1796083190500000000,1013.25\n"
        "SmoothAccelerometer,1001,3,0,1796083199000000000,1,2,3\n"
        "Gyroscope,2,3,0,1796083190250000000,0.1,0.2,0.3\n"
        "Magnetometer,3,3,0\n"
        "Gravity,5,3,0,1796083191000000000,0,0,9.81,7\n";
    const std::string path = TestDoubles::writeTestFile(
        "sensors.csv", TestDoubles::encode(recording, FileEncoding::Utf16LittleMark));
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    VLVelnoraSensorsTest sensors(&intake, path);
    sensors.startListening();
    // The second start adds no second reader and stopListening() does not end the sensor replay:
    // each of the four good rows below still arrives, and arrives once.
    sensors.startListening();
    sensors.stopListening();
    clock.advance(std::chrono::seconds(5));

    // The gyroscope row follows the barometer row at once, at 500 ms. The gravity row has a fourth
    // number, 7, which is left out because three values are taken.
    const std::vector<Call> expected = {{"sensor 1 acc 3 [0.5 -1.25 9.81]", 0},
                                        {"sensor 4 acc 3 [1013.25]", 500},
                                        {"sensor 2 acc 3 [0.1 0.2 0.3]", 500},
                                        {"sensor 5 acc 3 [0 0 9.81]", 1000}};
    EXPECT_EQ(intake.calls(), expected);
    const double start_ns = 1796083200000000000.0;
    // Samples keep the time of their own row even when delivered late: the gyroscope sample
    // carries start + 250 ms although it arrived at 500 ms.
    EXPECT_EQ(intake.sensorTimes_ns(),
              (std::vector<double>{start_ns, start_ns + 5e8, start_ns + 2.5e8, start_ns + 1e9}));
    // The clock starts at 1796083200 s and the first row is stamped 1796083190 s, hence 10 s.
    EXPECT_DOUBLE_EQ(VLVelnoraTestingKey::getOffset(), 10.0);
    EXPECT_EQ(sensors.rowsDelivered(), 4u);
    EXPECT_EQ(sensors.rowsPassedOver(), 3u);  // the header, the smoothed type and the short row
    const std::vector<VLReplayStatus::PassedOverLine> passed = sensors.passedOverLines();
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_EQ(passed[0].line, 1u);
    EXPECT_EQ(passed[0].reason, "field 4 holds no time (\"ns\")");
    EXPECT_EQ(passed[1].line, 4u);
    EXPECT_EQ(passed[1].reason, "type 1001 is not replayed (1 to 5 are)");
    EXPECT_EQ(passed[2].line, 6u);
    EXPECT_EQ(passed[2].reason, "sensor row of 4 fields: it needs 6");
    EXPECT_EQ(sensors.encodingRead(), TextEncoding::Utf16);
    // The gyroscope row is stamped 250 ms before the barometer row above it, and came at once after it.
    EXPECT_EQ(sensors.timeOrder().rowsBehind, 1u);
    EXPECT_EQ(sensors.timeOrder().firstBehindLine, 5u);
    EXPECT_EQ(sensors.timeOrder().aheadLine, 3u);
    EXPECT_DOUBLE_EQ(sensors.timeOrder().behind_ms, 250.0);
    // The nanoseconds of the gravity row, given in milliseconds.
    EXPECT_EQ(sensors.lastRowTime_ms(), 1796083191000.0);
    EXPECT_TRUE(sensors.readersFinished());

    // The code the replay carries is the high accuracy of the device type a replay declares.
    const VelnoraCpp::SensorData sample(VelnoraCpp::Common::DEVICE_ANDROID, VelnoraCpp::Common::ACCELEROMETER,
                                        0.0, 0.0, {0.0f, 0.0f, 9.81f}, VLVelnoraSensorsTest::kReplayAccuracy);
    EXPECT_EQ(sample.getAccuracy(), VelnoraCpp::SensorData::HIGH);
}

// A row that the replay cannot take as recorded, between two good ones: a sensor value that is no finite
// float, or a time more than the allowed jump after the row above it. The row is passed over and named,
// and the rows after it keep their moments (a row stamped far ahead would hold them back until then).
TEST_F(ReplayReadersTest, SensorValuesNoFloatHoldsAndRowsStampedFarAheadArePassedOverAndNamed) {
    // 10 << 20 is 10485760 digits. The reason given for such a field has to be shortened, as it
    // quotes the field's text.
    const std::string tenMegabytes(10 << 20, '9');
    struct Case {
        const char* name;
        std::string row;     // line 2
        // Compared as a part of the full reason, so a case needs to give no more than the words
        // that identify it.
        std::string reason;  // why line 2 is passed over
    };
    // 1796169590 - 1796083190 = 86400 s, far more than the 600 s that a row may jump ahead.
    const std::string day = "1796169590000000000";  // a day after line 1
    // The numeric cases cover spellings of NaN and infinity as well as finite numbers that no
    // float holds, such as 1e39. The stamp in year 2300 is about 1.04e19 ns, more than a signed
    // 64-bit integer can hold, so it also tries the reading of the time itself.
    const Case cases[] = {
        {"NaN", "Accelerometer,1,3,0,1796083190100000000,0.5,nan,9.81", "field 6 (\"nan\") is no finite"},
        {"signed NaN in capitals", "Gyroscope,2,3,0,1796083190100000000,-NaN,0,0",
         "field 5 (\"-NaN\") is no"},
        {"infinity", "Gravity,5,3,0,1796083190100000000,0,0, -Infinity", "field 7 (\" -Infinity\") is no"},
        {"beyond the float range", "Magnetometer,3,3,0,1796083190100000000,1e39,0,0", "field 5 (\"1e39\")"},
        {"a 10 MB number", "Accelerometer,1,3,0,1796083190100000000,0," + tenMegabytes + ",9.81",
         "field 6 (\"999999999999999999999999...\") is no finite number in the float range"},
        {"a day ahead", "Accelerometer,1,3,0," + day + ",0.5,0.5,9.81",
         "stamped 86400.000 s after line 1, more than the 600 s a row may jump ahead"},
        {"in year 2300", "Accelerometer,1,3,0,10413792000000000000,0.5,0.5,9.81",
         "s after line 1, more than the 600 s a row may jump ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLVelnoraTestingKey::reset();
        const std::string recording = "Accelerometer,1,3,0,1796083190000000000,0.5,-1.25,9.81\n" + c.row +
                                      "\nGyroscope,2,3,0,1796083190500000000,0.1,0.2,0.3\n";
        const std::string path = TestDoubles::writeTestFile("sensors.csv", recording);
        ManualClock clock(kManualStartUnix_ms);
        RecordingReplayIntake intake;
        VLVelnoraSensorsTest sensors(&intake, path);
        sensors.startListening();
        clock.advance(std::chrono::seconds(5));
        // The third line keeps its moment at 500 ms, which shows that the bad row neither delayed
        // it nor moved the clock.
        const std::vector<Call> expected = {{"sensor 1 acc 3 [0.5 -1.25 9.81]", 0},
                                            {"sensor 2 acc 3 [0.1 0.2 0.3]", 500}};
        EXPECT_EQ(intake.calls(), expected);
        EXPECT_TRUE(sensors.readersFinished());
        EXPECT_EQ(sensors.rowsPassedOver(), 1u);
        const std::vector<VLReplayStatus::PassedOverLine> passed = sensors.passedOverLines();
        ASSERT_EQ(passed.size(), 1u);
        EXPECT_EQ(passed[0].line, 2u);
        // The full reason is printed on a failure, because the search result alone would not show
        // what was written.
        EXPECT_NE(passed[0].reason.find(c.reason), std::string::npos) << passed[0].reason;
        EXPECT_EQ(sensors.lastRowTime_ms(), 1796083190500.0);
    }
}

TEST_F(ReplayReadersTest, AnOffsetSetBeforehandPlacesSensorRowsOnIt) {
    const std::string path = TestDoubles::writeTestFile(
        "sensors.csv",
        TestDoubles::encode("Accelerometer,1,3,0,2500000000,1,2,3\n", FileEncoding::Utf16LittleMark));
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    // Has to come before startListening(): with a clock already set, the reader keeps it and does
    // not take one from its first row.
    VLVelnoraTestingKey::setOffset(10.0);
    VLVelnoraSensorsTest sensors(&intake, path);
    sensors.startListening();
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(intake.calls(), (std::vector<Call>{{"sensor 1 acc 3 [1 2 3]", 0}}));  // long past: at once
    // The row's 2.5 s plus the offset of 10 s gives 12.5 s. Without the offset set beforehand, the
    // sample would have carried the clock's start time.
    EXPECT_EQ(intake.sensorTimes_ns(), (std::vector<double>{12.5e9}));
}

// Checks the scan that finds out which sensors a recording holds, and the declaration of them to
// the engine. A type counts when at least one of its rows could be replayed; header lines,
// unsupported types and unusable rows do not count.
TEST_F(ReplayReadersTest, TheSensorReplayDeclaresTheSensorsItsRecordingCarries) {
    using VelnoraCpp::Current;
    using Types = std::vector<VelnoraCpp::Common::SensorType>;
    using VelnoraCpp::Common;
    const std::string header = "name,type,accuracy,ms,ns,x,y,z\n";
    // Gravity, type 5, comes before the barometer rows, type 4, that the cases append. The
    // expected lists still name the barometer first, so the result does not follow the order of
    // the rows.
    const std::string motion =
        "Accelerometer,1,3,0,1000000000,0.5,-1.25,9.81\n"
        "Gyroscope,2,3,0,1000000000,0.1,0.2,0.3\n"
        "Magnetometer,3,3,0,1000000000,20,-5,-40\n"
        "Gravity,5,3,0,1000000000,0,0,9.81\n";
    const struct {
        const char* name;
        std::optional<std::string> recording;  // none: no such file
        // No value means that the recording tells nothing about the sensors, which is different
        // from declaring them all absent.
        std::optional<Types> types;
    } cases[] = {
        {"every sensor", header + motion + "Barometer,4,3,0,1000000000,1013.25\n",
         Types{Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::BAROMETER,
               Common::GRAVITY}},
        {"no barometer rows", header + motion,
         Types{Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::GRAVITY}},
        {"barometer rows without a time or a finite value",
         header + motion + "Barometer,4,3,0,none,1013.25\nBarometer,4,3,0,1000000000,nan\nBarometer,4,3,0\n",
         Types{Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::GRAVITY}},
        {"only rows of types not replayed", header + "SmoothAccelerometer,1001,3,0,1000000000,1,2,3\n",
         std::nullopt},
        {"a header alone", header, std::nullopt},
        {"no recording", std::nullopt, std::nullopt},
    };
    VelnoraCpp::VelnoraPositioningCpp engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.recording ? TestDoubles::writeTestFile(
                              "sensors.csv", TestDoubles::encode(*c.recording, FileEncoding::Utf16LittleMark))
                        : ::testing::TempDir() + "/no-such-recording.csv";
        RecordingReplayIntake intake;
        VLVelnoraSensorsTest sensors(&intake, path);
        EXPECT_EQ(sensors.recordedTypes(), c.types);

        // Each flag starts opposite to what the recording shows, so every declaration is seen; with
        // nothing to go by the flags stay as they were.
        Current::resetForTesting();
        // Answers false for every type when the recording gives no list, so all flags then start
        // as true.
        const auto carried = [&](Common::SensorType type) {
            return c.types && std::find(c.types->begin(), c.types->end(), type) != c.types->end();
        };
        Current::has_accelerometer = !carried(Common::ACCELEROMETER);
        Current::has_gyroscope = !carried(Common::GYROSCOPE);
        Current::has_magnetometer = !carried(Common::MAGNETOMETER);
        Current::has_barometer = !carried(Common::BAROMETER);
        Current::has_gravity = !carried(Common::GRAVITY);
        sensors.declareAvailability(engine);
        const bool declared = c.types.has_value();
        // With a list, the flag has to equal what the recording carries. Without one, both sides
        // are false and the comparison gives true, which is the value the flag started with, so it
        // was left alone.
        EXPECT_EQ(Current::has_accelerometer, declared == carried(Common::ACCELEROMETER));
        EXPECT_EQ(Current::has_gyroscope, declared == carried(Common::GYROSCOPE));
        EXPECT_EQ(Current::has_magnetometer, declared == carried(Common::MAGNETOMETER));
        EXPECT_EQ(Current::has_barometer, declared == carried(Common::BAROMETER));
        EXPECT_EQ(Current::has_gravity, declared == carried(Common::GRAVITY));
        EXPECT_TRUE(intake.calls().empty());  // the scan delivers nothing
    }
    // Keeps the flags set by the last case from reaching other tests in the same process.
    Current::resetForTesting();
}

// The setting changes three things: the initial fix has latitude and longitude exchanged and an
// accuracy of its own, a GPSX row is delivered as a fix, and beacon rows are not delivered. Fixes
// that are played keep their recorded order of coordinates.
TEST_F(ReplayReadersTest, ReadAsIOSSwapsTheInitialFixAndTurnsBeaconsOff) {
    const std::string path =
        radioFile("GPSX,1000,0,9,9,9\nGPS,1000,0,51.5,-0.125,5\nBLE,1000,0,s,b,u,1,2,-70\n");
    // Set before the replay is constructed, as the initial fix can already be read before any
    // reader starts.
    UserDefaults::standard().setBool(kDebugReadAsIOSKey, true);
    ManualClock clock(kManualStartUnix_ms);
    RecordingReplayIntake intake;
    VLVelnoraWirelessTest radio(&intake, path);
    ASSERT_TRUE(radio.initialGpsLoc().has_value());
    // The first GPS row holds 51.5 and -0.125, which come back exchanged, with 16 in place of the
    // recorded 5. The GPSX row above it does not supply the initial fix.
    EXPECT_EQ(radio.initialGpsLoc()->latitude, -0.125);
    EXPECT_EQ(radio.initialGpsLoc()->longitude, 51.5);
    EXPECT_EQ(radio.initialGpsLoc()->accuracy, 16.0);
    startAll(radio);
    clock.advance(std::chrono::seconds(2));
    // startAll() also started the beacon reader, so the missing ble line is the effect of the
    // setting. The texts alone are compared here, without their times.
    EXPECT_EQ(intake.texts(), (std::vector<std::string>{"gps 9 9 9", "gps 51.5 -0.125 5"}));
}

}  // namespace
}  // namespace Velnora
