#pragma once

// The host's door to the SDK's configuration: the engine's mode, a description of the device and the
// application, and a language choice kept here alone. Every operation runs synchronously on the caller's
// thread.

#include <string>

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/objects/DeviceInfo.h"

namespace Velnora {

class ConfigControllerInterface {
  public:
    virtual ~ConfigControllerInterface() = default;

    // The engine's current mode (1 positioning, 2 calibration, 3 kiosk, 4 data capture, 5 simulator).
    virtual EnumSdkMode getSdkMode() = 0;
    // A new description on every call.
    virtual DeviceInfo getDeviceInfo() = 0;
    // The chosen language's code: "en", "fr", "ar", "he", "ja" or "pt".
    virtual std::string getLanguageCode() = 0;
    // Chooses the language of `languageCode`'s part before its first "-" (case-sensitive); "en" for any
    // code not listed above.
    virtual void setCode(const std::string& languageCode) = 0;
};

}  // namespace Velnora
