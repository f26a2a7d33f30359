#pragma once

// A VLBridgeContent double that answers the content texts from what a test puts in it (the empty text for
// anything else) and records the identifiers it was asked for. ScopedBridgeContent installs one for the
// length of a test and uninstalls it afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/support/VLBridgeContent.h"

namespace VelnoraCpp::TestSupport {

class ScriptedBridgeContent : public Velnora::VLBridgeContent {
  public:
    void getLayerStyle() const override {}
    std::string getPropertyWebsite(int64_t propertyId) const override {
        return answer(websites, propertyId, "website");
    }
    std::string getPropertyPhoneNumber(int64_t propertyId) const override {
        return answer(phoneNumbers, propertyId, "phoneNumber");
    }
    std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const override {
        return answer(categoryUids, std::make_pair(buildingId, entityId), "categoryUid");
    }
    std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const override {
        return answer(categoryNames, std::make_pair(buildingId, entityId), "categoryName");
    }

    // Scripted answers, set before the content is used.
    std::map<int64_t, std::string> websites;
    std::map<int64_t, std::string> phoneNumbers;
    std::map<std::pair<int64_t, int64_t>, std::string> categoryUids;
    std::map<std::pair<int64_t, int64_t>, std::string> categoryNames;

    // The entries asked for so far, in order ("website" and so on).
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    template <typename Key>
    std::string answer(const std::map<Key, std::string>& answers, const Key& key, const char* entry) const {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.emplace_back(entry);
        }
        const auto it = answers.find(key);
        return it == answers.end() ? std::string() : it->second;
    }

    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

// Installs a fresh scripted content double when made and uninstalls it when destroyed.
class ScopedBridgeContent {
  public:
    ScopedBridgeContent() : content_(std::make_shared<ScriptedBridgeContent>()) {
        Velnora::VLBridgeContent::install(content_);
    }
    ~ScopedBridgeContent() { Velnora::VLBridgeContent::install(nullptr); }
    ScopedBridgeContent(const ScopedBridgeContent&) = delete;
    ScopedBridgeContent& operator=(const ScopedBridgeContent&) = delete;

    ScriptedBridgeContent* operator->() const { return content_.get(); }

  private:
    std::shared_ptr<ScriptedBridgeContent> content_;
};

}  // namespace VelnoraCpp::TestSupport
