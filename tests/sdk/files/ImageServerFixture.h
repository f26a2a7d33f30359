#pragma once

// A scratch sandbox and a loopback image server for the image store's tests. The server answers under
// the image base ("/api/v1/interface/image/<name>", which stores made during the test use) and under
// "/cdn/<name>" for absolute locations. Names starting with "missing" get 404, "empty" a 200 without a
// body, "text" a body that is no image; any other name the fixture's PNG. Every name asked for is
// logged. Building 7 belongs to property 12; no other building is known.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/files/VLImageIndexOwnership.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/files/CountingNotifications.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora::test {

class ImageServerFixture : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        png_ = pngBytes(8, 6);
        for (const char* route : {R"(/api/v1/interface/image/(.*))", R"(/cdn/(.*))"}) {
            server_.server().Get(route, [this](const httplib::Request& request, httplib::Response& response) {
                answer(request.matches[1], response);
            });
        }
        server_.start();
        VLImageFileManager::setImageUrl(server_.url("/api/v1/interface/image"));
        BridgeVLCoreNotificationManager::install(notifications_);
        VLImageIndexOwnership::setBuildingPropertyLookup([](int64_t buildingId) -> std::optional<int64_t> {
            if (buildingId == 7) return 12;
            return std::nullopt;
        });
    }
    void TearDown() override {
        VLImageIndexOwnership::setBuildingPropertyLookup(nullptr);
        BridgeVLCoreNotificationManager::install(nullptr);
        VLImageFileManager::resetImageUrlForTesting();
        server_.stop();
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }

    std::vector<std::string> requested() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_;
    }

    LoopbackServer server_;
    std::vector<uint8_t> png_;
    std::shared_ptr<CountingNotifications> notifications_ = std::make_shared<CountingNotifications>();

  private:
    void answer(const std::string& name, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_.push_back(name);
        }
        if (name.rfind("missing", 0) == 0) {
            response.status = 404;
        } else if (name.rfind("empty", 0) == 0) {
            response.status = 200;
        } else if (name.rfind("text", 0) == 0) {
            response.set_content("not an image", "text/plain");
        } else {
            response.set_content(std::string(png_.begin(), png_.end()), "image/png");
        }
    }

    std::mutex mutex_;
    std::vector<std::string> requested_;
};

}  // namespace Velnora::test
