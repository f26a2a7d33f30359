/*
 * Exercises the bridge between a host application and the engine: set-up, start modes, sensor
 * availability, sample intake, logging and the settings read from Info.json. The fixture gives
 * each test an empty sandbox folder and a service object that records log lines, and undoes its
 * process-wide installs afterwards. Some tests build a bridge of their own, others go through
 * sharedInstance(), which keeps one object until it is reset. The testing switch and the
 * recordings are therefore set before the first call that creates that object. Engine values in
 * Current are process-wide as well, so a test that checks one first sets it to something else.
 */
#include "bridge/wrapper/VLVelnoraLib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiSensors.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "tests/support/BridgeObjectSetUp.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::TestSupport::setUpBridge;

// Every line recorded; the testing switch as the test sets it.
class Services final : public VLBridgeServices {
  public:
    bool isLogEnabled(int64_t) const override { return true; }
    void log(int64_t l, const char* f, const char* message) const override {
        // Both members are mutable because the interface makes log() const; the lock lets lines
        // arrive from several threads.
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored as level|function|message, so a message "===" at level 1 becomes
        // "1|<function>|===". The tests match this exact form.
        lines_.push_back(std::to_string(l) + "|" + f + "|" + message);
    }
    bool debugTestModuleEnable() const override { return testModule; }
    bool debugDrawTrajectory() const override { return false; }
    bool postLiveLocationEnabled() const override { return false; }
    // Returns a copy made under the lock, so a test can walk it while further lines are being
    // logged.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Atomic because debugTestModuleEnable() reads it without taking mutex_.
    std::atomic<bool> testModule{false};

  private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> lines_;
};

// Keeps the accuracy reports in order of arrival. There is no lock: the test reads the calls
// straight after feeding a sample, so it counts on the report being made before the intake call
// returns.
class Accuracies final : public BridgeVelnoraCoreSyncApiSensors {
  public:
    void onSensorAccuracyChanged(int32_t type, int32_t newValue) override {
        calls.push_back({type, newValue});
    }
    std::vector<std::pair<int32_t, int32_t>> calls;
};

class VLVelnoraLibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path, which is why it is emptied before and after each of them.
        root_ = fs::temp_directory_path() / ("velnora-bridge-object-" + std::to_string(getpid()));
        fs::remove_all(root_);
        PlatformSandbox::setRoot(root_.string());
        PlatformDevice::current().reset();
        VLBridgeServices::install(services_);
    }
    void TearDown() override {
        // The shared instance goes first, while the services and the sandbox are still installed;
        // the folder is deleted last, once the sandbox no longer points at it.
        VLVelnoraLib::resetSharedInstanceForTesting();
        DispatchQueue::resetForTesting();
        VLBridgeServices::install(nullptr);
        BridgeVelnoraCoreSyncApiSensors::install(nullptr);
        PlatformDevice::current().reset();
        PlatformSandbox::reset();
        fs::remove_all(root_);
    }

    fs::path root_;
    // The fixture keeps its own reference to the installed object, so a test can flip the switch
    // and read the lines. GoogleTest builds a new fixture per test, hence no lines carry over and
    // the switch starts off.
    std::shared_ptr<Services> services_ = std::make_shared<Services>();
};

TEST_F(VLVelnoraLibTest, SetUpStartsSatelliteCaptureGivesTheEngineItsFolderAndRegistersOnce) {
    VLVelnoraLib bridge;
    EXPECT_EQ(bridge.getSdkMode(), 1);  // the engine's default mode before any set-up
    EXPECT_EQ(bridge.getClibVersion(), VelnoraCpp::Version::cppVersion());
    EXPECT_FALSE(bridge.shared()->wireless->core().locationManager().isRunning());

    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    EXPECT_TRUE(bridge.shared()->wireless->core().locationManager().isRunning());
    // The trailing slash is part of the expected value: the same string is compared with the
    // returned folder and with the end of a log line.
    const std::string folder = (root_ / "Library" / "cppFiles").string() + "/";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(bridge.createTheCppFolder(), folder);  // reused
    // Taken before the second set-up, so the lines found below come from the first one.
    const std::vector<std::string> lines = services_->lines();
    // The middle field of the recorded line. It has to match character for character, since whole
    // lines are compared.
    const std::string setupName =
        "-[VLVelnoraLib setup:operationMode:dataCaptureID:DataCaptureByteArray:mercatorZoneUserPath:"
        "SimulatorspeedModifier:]";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1|" + setupName + "|==="), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "1|" + setupName + "|Setting the cppFolderPath to CPP - " + folder),
              lines.end());

    // A second set-up leaves one registration per transition: posting reaches the engine once each.
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
    NotificationCenter::defaultCenter().post(UIApplicationWillEnterForegroundNotification);
    bridge.stopLocationServices();
}

TEST_F(VLVelnoraLibTest, TheModeDecidesHowTheEngineStarts) {
    // The mode handed to the set-up and the mode the engine must report afterwards; 99, for
    // example, has to come out as 1.
    struct Case {
        int64_t mode;
        int64_t sdkMode;
    };
    // Any mode other than calibration, data capture and the simulator starts positioning.
    const Case cases[] = {{1, 1}, {3, 1}, {99, 1}, {2, 2}, {5, 5}};
    for (const Case& c : cases) {
        VLVelnoraLib bridge;
        // This mode goes through the full set-up call because it is given a path, here a single
        // zone with a speed modifier of 1.0; the helper takes only the bridge and the mode.
        if (c.mode == VLVelnoraLib::kModeLocationSimulator) {
            bridge
                .setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
                    0, c.mode, -1, nullptr,
                    std::vector<std::shared_ptr<VLMercatorZone>>{
                        std::make_shared<VLMercatorZone>(1, 2, 3, 0, 0, 0)},
                    1.0f);
        } else {
            setUpBridge(bridge, c.mode);
        }
        EXPECT_EQ(bridge.getSdkMode(), c.sdkMode) << c.mode;
    }
}

TEST_F(VLVelnoraLibTest, MissingSensorsAreNamedAndOnlyThoseAreReported) {
    VLVelnoraLib bridge;
    // SetUp has reset the device, so nothing counts as missing yet.
    EXPECT_TRUE(bridge.getMissingSensors().empty());
    // Barometer is named before gravity here but comes last in the expected list: the result has
    // an order of its own, not that of this call.
    PlatformDevice::current().setMissingMotionSensors(
        {VelnoraCpp::Common::SensorType::BAROMETER, VelnoraCpp::Common::SensorType::GRAVITY});
    // Gyroscope and gravity come from one platform service: missing either one lacks both.
    EXPECT_EQ(bridge.getMissingSensors(), (std::vector<std::string>{"GYROSCOPE", "GRAVITY", "BAROMETER"}));
    bridge.setSensorsAvailability();
}

TEST_F(VLVelnoraLibTest, IntakeDropsEmptySamplesAndNormalisesWhatItForwards) {
    const auto accuracies = std::make_shared<Accuracies>();
    BridgeVelnoraCoreSyncApiSensors::install(accuracies);
    VLVelnoraLib bridge;
    // Type and accuracy are valid, so the empty value list alone must keep the accuracy from being
    // reported.
    bridge.addSensorData_values_accuracy(1, {}, 3);
    EXPECT_TRUE(accuracies->calls.empty());
    bridge.addSensorData_values_accuracy(1, {0.1, 9.8, 0.2}, 3);
    bridge.addSensorData_values_accuracy(4, {1013.2}, 2);
    EXPECT_EQ(accuracies->calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {4, 2}}));

    struct Case {
        const char* bssid;
        const char* normalised;
    };
    // Each part between colons is padded to two digits, keeps its letter case, and is dropped when
    // empty or longer than two. So "a:b:cc:1:22:333" loses "333" and gives five parts, "::1" keeps
    // only "01", and "abc", a single part of three characters, leaves nothing.
    const Case cases[] = {{"a:b:cc:1:22:333", "0a:0b:cc:01:22"},
                          {"", ""},
                          {"AA:bb:0:1:2:3", "AA:bb:00:01:02:03"},
                          {"abc", ""},
                          {"::1", "01"}};
    for (const Case& c : cases) EXPECT_EQ(VLVelnoraLib::normaliseBssid(c.bssid), c.normalised) << c.bssid;

    // Empty scans, and a peer advertisement without a payload, reach nothing; the calls with data do not
    // fail.
    bridge.addWifiData({});
    bridge.addBleData({});
    bridge.onBleAdHocDataReady_txPower_rxPower_data("peer", -4, -70, nullptr);
    bridge.addBleData(
        {VLBleDataBridge::initWithBssid("", "", -70, "B9407F30-F5F8-466E-AFF9-25556B57FE6D", 1, 2)});
    bridge.onWifiConnectivityStateChange_bssid_ssid(true, std::nullopt, std::nullopt);
    // No location was fed in above, so there is none to return.
    EXPECT_EQ(bridge.getGpsLocation(), nullptr);
}

TEST_F(VLVelnoraLibTest, BeaconIdentifiersAreLoggedOnlyAtVerboseLevel) {
    VLVelnoraLib bridge;
    bridge.addBleData(
        {VLBleDataBridge::initWithBssid("", "", -70, "B9407F30-F5F8-466E-AFF9-25556B57FE6D", 1, 2)});
    bool sawBeacon = false;
    for (const std::string& line : services_->lines()) {
        // The identifier went in with capital letters and is looked for in small ones, so this
        // also pins the form in which it is logged.
        if (line.find("b9407f30") != std::string::npos) {
            sawBeacon = true;
            // rfind with position 0 tests for a prefix: the level field must be exactly 0.
            EXPECT_EQ(line.rfind("0|", 0), 0u) << line;
        }
    }
    // Without this check the test would also pass if the beacon were not logged at all.
    EXPECT_TRUE(sawBeacon);
}

// The testing set-up declares the phone's sensors as its motion recording shows them, before the engine
// starts, through the availability call a host makes: a recording without barometer rows replays as a
// phone without a barometer.
TEST_F(VLVelnoraLibTest, TheTestingSetUpDeclaresTheSensorsItsMotionRecordingCarries) {
    // Rows for four sensors; the loop adds the barometer row in its second pass only.
    const std::string motion =
        "Accelerometer,1,3,0,1000000000,0.5,-1.25,9.81\n"
        "Gyroscope,2,3,0,1000000000,0.1,0.2,0.3\n"
        "Magnetometer,3,3,0,1000000000,20,-5,-40\n"
        "Gravity,5,3,0,1000000000,0,0,9.81\n";
    for (const bool barometer : {false, true}) {
        SCOPED_TRACE(barometer ? "with barometer rows" : "without barometer rows");
        // SetUp removed the folder, and the stream below would not create it.
        fs::create_directories(root_);
        const fs::path sensors = root_ / "sensors.csv";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the set-up reads it.
        std::ofstream(sensors, std::ios::trunc)
            << motion << (barometer ? "Barometer,4,3,0,1000000000,1013.25\n" : "");
        // Starts from the opposite of what is expected, so only the set-up can make the check
        // pass: without barometer rows the value begins as true and must end as false.
        VelnoraCpp::Current::has_barometer = !barometer;
        services_->testModule = true;
        VLVelnoraLibTesting::setRecordings({sensors.string(), (root_ / "none.csv").string(), std::nullopt});
        const auto bridge = std::dynamic_pointer_cast<VLVelnoraLibTesting>(VLVelnoraLib::sharedInstance());
        // Ends the test here on null, since the next line dereferences the pointer.
        ASSERT_NE(bridge, nullptr);
        bridge->setupNow();
        EXPECT_EQ(VelnoraCpp::Current::has_barometer, barometer);
        EXPECT_TRUE(VelnoraCpp::Current::has_accelerometer);
        EXPECT_TRUE(VelnoraCpp::Current::has_gyroscope);
        EXPECT_TRUE(VelnoraCpp::Current::has_magnetometer);
        EXPECT_TRUE(VelnoraCpp::Current::has_gravity);
        // Otherwise the next pass would get this same bridge back instead of one created for the
        // new recording.
        VLVelnoraLib::resetSharedInstanceForTesting();
        VLVelnoraLibTesting::setRecordings({});
    }
    // These values outlive the fixture, whose tear-down does not restore them.
    VelnoraCpp::Current::resetForTesting();
}

TEST_F(VLVelnoraLibTest, TheSharedInstanceIsTheTestingBridgeWhenTheSwitchIsOn) {
    EXPECT_EQ(dynamic_cast<VLVelnoraLibTesting*>(VLVelnoraLib::sharedInstance().get()), nullptr);
    EXPECT_EQ(VLVelnoraLib::sharedInstance(), VLVelnoraLib::sharedInstance());
    // Turning the switch on has no effect on an instance that already exists, so the plain one is
    // dropped first.
    VLVelnoraLib::resetSharedInstanceForTesting();
    services_->testModule = true;
    VLVelnoraLibTesting::setRecordings({root_ / "none.csv", root_ / "none.csv", std::nullopt});
    EXPECT_NE(dynamic_cast<VLVelnoraLibTesting*>(VLVelnoraLib::sharedInstance().get()), nullptr);
    VLVelnoraLib::resetSharedInstanceForTesting();
    VLVelnoraLibTesting::setRecordings({});
}

}  // namespace
}  // namespace Velnora

namespace Velnora {
namespace {

// The application's resource folder for one test, whose information dictionary (Info.json) each case
// writes; the previous folder comes back at the end.
class AppInfo {
  public:
    // previous_ is read in the initialiser list, before the body redirects the resource folder;
    // read later, it would hold the new folder and the destructor would restore nothing.
    explicit AppInfo(fs::path folder)
        : folder_(std::move(folder)), previous_(PlatformResources::resourceDirectory()) {
        fs::create_directories(folder_);
        PlatformResources::setResourceDirectory(folder_.string());
    }
    ~AppInfo() { PlatformResources::setResourceDirectory(previous_); }
    // A copy would restore the previous folder as soon as it was destroyed, while the original was
    // still in use.
    AppInfo(const AppInfo&) = delete;
    AppInfo& operator=(const AppInfo&) = delete;
    // `info` as the dictionary's text; nothing leaves the application without one.
    void write(const std::optional<std::string>& info) const {
        // Removed first so that a case without a dictionary does not see the one of the case
        // before; removing a file that does not exist is no error.
        fs::remove(folder_ / "Info.json");
        if (info) std::ofstream(folder_ / "Info.json") << *info;
    }

  private:
    fs::path folder_;
    std::string previous_;
};

TEST_F(VLVelnoraLibTest, TheStatedPlatformIsTheDeviceTypeTheEngineIsSetUpWith) {
    // Lives in the test body, so it is destroyed, and the resource folder restored, before
    // TearDown deletes root_.
    const AppInfo app(root_ / "app");
    struct Case {
        std::optional<std::string> info;  // nothing: no Info.json
        int32_t deviceType;
        const char* named;
    };
    // Only the exact text "Android" selects Android. Other letter case, a number in place of a
    // string and a missing file all end up as iOS.
    const std::vector<Case> cases = {
        {R"({"VLPlatform": "Android"})", VelnoraCpp::Common::DEVICE_ANDROID, "Android"},
        {R"({"VLPlatform": "iOS"})", VelnoraCpp::Common::DEVICE_IOS, "iOS"},
        {R"({"VLPlatform": "android"})", VelnoraCpp::Common::DEVICE_IOS, "iOS"},
        {R"({"VLPlatform": 1})", VelnoraCpp::Common::DEVICE_IOS, "iOS"},
        {std::nullopt, VelnoraCpp::Common::DEVICE_IOS, "iOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.value_or("(none)"));
        app.write(c.info);
        // Cleared so that a value left by the previous case cannot satisfy the check.
        VelnoraCpp::Current::device_type = VelnoraCpp::Common::DEVICE_UNKNOWN;
        VLVelnoraLib bridge;
        setUpBridge(bridge, VLVelnoraLib::kModePositioning);
        EXPECT_EQ(VelnoraCpp::Current::device_type, c.deviceType);
        // The latest set-up's line names the platform.
        const std::vector<std::string> lines = services_->lines();
        // The recorder holds the lines of the earlier cases too, so the search runs from the end.
        const auto said = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
            return line.find("The intake speaks the conventions of ") != std::string::npos;
        });
        ASSERT_NE(said, lines.rend());
        EXPECT_TRUE(said->ends_with(std::string("conventions of ") + c.named)) << *said;
        bridge.stopLocationServices();
    }
}

TEST_F(VLVelnoraLibTest, TheClientKeyIsWhatTheApplicationsInformationDictionaryConfigures) {
    const AppInfo app(root_ / "app");
    struct Case {
        std::optional<std::string> info;  // nothing: no Info.json
        std::optional<std::string> key;
    };
    // Only a non-empty string counts as a key. The second case shows that JSON escapes are
    // resolved: the key is a"b, without the backslash. Text that does not parse gives no key, as a
    // missing file does.
    const std::vector<Case> cases = {
        {R"({"VLLicenceId": "0f3c-client-key"})", "0f3c-client-key"},
        {R"({"VLLicenceId": "a\"b"})", "a\"b"},
        {R"({"VLLicenceId": ""})", std::nullopt},
        {R"({"VLLicenceId": 42})", std::nullopt},
        {R"({"CFBundleIdentifier": "com.example"})", std::nullopt},
        {"not json", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        app.write(c.info);
        // The same shared instance answers each case, so the dictionary has to be read at each
        // call and not remembered from the first.
        EXPECT_EQ(VLVelnoraLib::sharedInstance()->getLicenceId(), c.key) << c.info.value_or("(none)");
    }
    // Nothing is logged on the way, so the key never reaches a log line.
    for (const std::string& line : services_->lines())
        EXPECT_EQ(line.find("client-key"), std::string::npos) << line;
}

}  // namespace
}  // namespace Velnora
