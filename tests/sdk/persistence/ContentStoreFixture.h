#pragma once

// A fresh content store for each test: the sandbox in a temporary folder (the store file goes under its
// Library folder), fresh settings, no open stack, a new property manager (empty recents caches), and a
// notification seam that writes each post into the test's call log as "notify <type> <propertyId>".

#include <SQLiteCpp/SQLiteCpp.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/PlatformSandbox.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"
#include "tests/support/ReplyJson.h"

namespace Velnora {

class ContentStoreFixture : public SdkSettingsFixture {
  protected:
    // Appends each posted notification to the shared call log.
    class NotificationLog : public BridgeVLCoreNotificationManager {
      public:
        explicit NotificationLog(std::shared_ptr<std::vector<std::string>> calls)
            : calls_(std::move(calls)) {}
        void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo> userInfo) override {
            std::string line = "notify " + std::to_string(type);
            if (userInfo) {
                const auto found = userInfo->find(std::string("propertyId"));
                if (found != userInfo->end())
                    line += " " + std::to_string(std::any_cast<int64_t>(found->second));
            }
            std::lock_guard<std::mutex> hold(mutex_);
            calls_->push_back(line);
        }
        void postNotification(int64_t type) override { postNotificationWithInfo(type, std::nullopt); }

      private:
        std::mutex mutex_;
        std::shared_ptr<std::vector<std::string>> calls_;
    };

    void SetUp() override {
        SdkSettingsFixture::SetUp();
        sandbox_ = folder_ / "sandbox";
        PlatformSandbox::setRoot(sandbox_.string());
        CMSCoreDataStack::resetSharedForTesting();
        CMSPropertyDataManager::resetSharedForTesting();
        BridgeVLCoreNotificationManager::install(std::make_shared<NotificationLog>(calls_));
    }
    void TearDown() override {
        BridgeVLCoreNotificationManager::install(nullptr);
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }

    template <class T>
    static T decode(const std::string& json) {
        return VelnoraCpp::TestSupport::decodeReply<T>(json);
    }

    // The first column of every row `query` gives, as text ("null" for a null), read through a
    // connection of the test's own.
    static std::vector<std::string> column(const std::string& query) {
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READONLY);
        SQLite::Statement select(database, query);
        std::vector<std::string> values;
        while (select.executeStep()) {
            values.push_back(select.getColumn(0).isNull() ? "null" : select.getColumn(0).getString());
        }
        return values;
    }

    std::filesystem::path sandbox_;
    std::shared_ptr<std::vector<std::string>> calls_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace Velnora
