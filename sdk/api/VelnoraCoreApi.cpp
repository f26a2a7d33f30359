#include "sdk/api/VelnoraCoreApi.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedVelnoraCoreApi final : public VelnoraCoreApi {};

}  // namespace

VelnoraCoreApi::VelnoraCoreApi() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<VelnoraCoreApi> VelnoraCoreApi::shared() {
    return VLSharedInstance<SharedVelnoraCoreApi>::get();
}

void VelnoraCoreApi::resetSharedForTesting() { VLSharedInstance<SharedVelnoraCoreApi>::reset(); }

OperationMode VelnoraCoreApi::currentMode() { return positioningSyncApi->getCurrentMode(); }

void VelnoraCoreApi::setCurrentMode(OperationMode mode) { positioningSyncApi->setCurrentMode(mode); }

VLLanguageType VelnoraCoreApi::bestLocalizedLanguage() {
    const std::vector<std::string> preferred = PlatformLocale::preferredLanguages();
    if (preferred.empty()) return VLLanguageType::english;
    const std::string_view first = preferred.front();
    const std::string_view language = first.substr(0, first.find('-'));
    if (language == "en") return VLLanguageType::english;
    if (language == "fr") return VLLanguageType::french;
    if (language == "ar") return VLLanguageType::arabic;
    if (language == "he") return VLLanguageType::hebrew;
    if (language == "pt") return VLLanguageType::portuguese;
    if (language == "ja") return VLLanguageType::japanese;
    return VLLanguageType::english;
}

EnumSdkMode VelnoraCoreApi::bestOperationMode(OperationMode mode) {
    switch (mode) {
        case OperationMode::Positioning:
            return EnumSdkMode::positioning;
        case OperationMode::DataCapture:
            return EnumSdkMode::dataCapture;
        case OperationMode::Calibration:
            return EnumSdkMode::calibration;
        case OperationMode::LocationSimulator:
            return EnumSdkMode::simulator;
    }
    return EnumSdkMode::positioning;
}

}  // namespace Velnora
