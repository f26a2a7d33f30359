#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The engine's receiver of the marketing content the host was asked for: the host answers through it
// before `MarketingEventCallback::onMarketingContentRequest` returns. Implemented by the trigger manager.
class MarketingDataCallback {
  public:
    virtual ~MarketingDataCallback() = default;

    virtual void onMarketingDataReady(int32_t propertyId, bool success, const std::string& contentJson) = 0;
};

}  // namespace VelnoraCpp
