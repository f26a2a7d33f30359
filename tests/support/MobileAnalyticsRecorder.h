#pragma once

// The engine's mobile-analytics packages as a test sees them: a host callback that keeps every package
// handed over, and a helper that collects what a set of calls reports through a bridge object.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"
#include "engine/swig-bridge/MobileAnalyticsCallback.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp::TestSupport {

// Keeps the mobile-analytics packages the engine hands over.
class MobileAnalyticsRecorder : public VelnoraCpp::MobileAnalyticsCallback {
  public:
    void sendMobileAnalyticsPackage(int32_t,
                                    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, bytes] : packages) {
            if (bytes) packages_.push_back(bytes->getCharArray());
        }
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return packages_.size();
    }
    MobileAnalyticsProto::MobileAnalyticsPackage last() const {
        std::lock_guard<std::mutex> lock(mutex_);
        MobileAnalyticsProto::MobileAnalyticsPackage package;
        if (!packages_.empty())
            package.ParseFromArray(packages_.back().data(), static_cast<int>(packages_.back().size()));
        return package;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::vector<char>> packages_;
};

// Records what `calls` report through the bridge, while the engine's mobile analytics collects, and
// returns the package it hands over when collection stops.
template <typename Calls>
MobileAnalyticsProto::MobileAnalyticsPackage recorded(Velnora::VLVelnoraLib& bridge,
                                                      MobileAnalyticsRecorder& host, Calls calls) {
    VelnoraCpp::MobileAnalyticsManager* const analytics = bridge.shared()->cpp->getMobileAnalyticsManager();
    EXPECT_NE(analytics, nullptr);
    if (analytics == nullptr) return {};
    analytics->setCallback(&host);
    const size_t before = host.size();
    analytics->setEnabled(true);
    calls();
    analytics->setEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return host.size() > before; }));
    return host.last();
}

}  // namespace VelnoraCpp::TestSupport
