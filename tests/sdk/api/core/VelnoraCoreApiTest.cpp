// The internal API object's own choices: the content language from the preferred languages, the engine's
// mode code, and the current mode kept by the orchestrator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UserDefaults.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {
namespace {

constexpr char kPreferredLanguages[] = "AppleLanguages";

class VelnoraCoreApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VelnoraCoreSyncApi::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
    }
    void TearDown() override {
        UserDefaults::standard().removeObjectForKey(kPreferredLanguages);
        VelnoraCoreApi::resetSharedForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
    }
};

TEST_F(VelnoraCoreApiTest, TheLanguageIsThatOfTheFirstPreferredLanguageBeforeItsFirstDash) {
    struct Case {
        std::vector<std::string> preferred;
        VLLanguageType expected;
    };
    const Case cases[] = {
        {{"fr-CA", "en-US"}, VLLanguageType::french},
        {{"pt-BR"}, VLLanguageType::portuguese},
        {{"ja"}, VLLanguageType::japanese},
        {{"ar-EG"}, VLLanguageType::arabic},
        {{"he-IL"}, VLLanguageType::hebrew},
        {{"en-GB", "fr"}, VLLanguageType::english},
        // Only the first entry counts.
        {{"de-DE", "fr"}, VLLanguageType::english},
        {{}, VLLanguageType::english},
        // The comparison is case-sensitive, and only "-" separates.
        {{"EN"}, VLLanguageType::english},
        {{"FR-ca"}, VLLanguageType::english},
        {{"fr_CA"}, VLLanguageType::english},
        {{""}, VLLanguageType::english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred.empty() ? std::string("no preferred language") : c.preferred.front());
        UserDefaults::standard().set(kPreferredLanguages, c.preferred);
        EXPECT_EQ(VelnoraCoreApi::shared()->bestLocalizedLanguage(), c.expected);
    }
    UserDefaults::standard().removeObjectForKey(kPreferredLanguages);
    EXPECT_EQ(VelnoraCoreApi::shared()->bestLocalizedLanguage(), VLLanguageType::english);
}

TEST_F(VelnoraCoreApiTest, EachOperationModeStartsTheEngineInItsModeCode) {
    const auto api = VelnoraCoreApi::shared();
    EXPECT_EQ(api->bestOperationMode(OperationMode::Positioning), EnumSdkMode::positioning);
    EXPECT_EQ(api->bestOperationMode(OperationMode::DataCapture), EnumSdkMode::dataCapture);
    EXPECT_EQ(api->bestOperationMode(OperationMode::Calibration), EnumSdkMode::calibration);
    EXPECT_EQ(api->bestOperationMode(OperationMode::LocationSimulator), EnumSdkMode::simulator);
    EXPECT_EQ(static_cast<int64_t>(api->bestOperationMode(OperationMode::DataCapture)), 4);
    EXPECT_EQ(static_cast<int64_t>(api->bestOperationMode(OperationMode::LocationSimulator)), 5);
}

TEST_F(VelnoraCoreApiTest, TheCurrentModeIsTheOrchestratorsBothWays) {
    const auto api = VelnoraCoreApi::shared();
    EXPECT_EQ(api->currentMode(), OperationMode::Positioning);
    for (const OperationMode mode : {OperationMode::LocationSimulator, OperationMode::Calibration}) {
        api->setCurrentMode(mode);
        EXPECT_EQ(VelnoraCoreSyncApi::shared()->getCurrentMode(), mode);
    }
    VelnoraCoreSyncApi::shared()->setCurrentMode(OperationMode::DataCapture);
    EXPECT_EQ(api->currentMode(), OperationMode::DataCapture);
}

}  // namespace
}  // namespace Velnora
