#pragma once

// Shared set-up of the content tests: fresh settings, an empty content manager and the locale "en_US"
// (content language "en"), restored at the end; and the decoding of a reply written as JSON text.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/JsonDecoder.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"
#include "tests/support/ReplyJson.h"

namespace Velnora {

class ContentFixture : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        CMSManager::resetSharedForTesting();
        PlatformLocale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        SdkSettingsFixture::TearDown();
    }

    template <class T>
    static T decode(const std::string& json) {
        return VelnoraCpp::TestSupport::decodeReply<T>(json);
    }
};

}  // namespace Velnora
