#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformObject.h"

namespace Velnora {

// An event record: its type code, its uid and the uids of the feeds that carry it.
class VLEvent : public PlatformObject {
  public:
    static std::shared_ptr<VLEvent> initWithEventType_eventUid_feedUids(
        int64_t eventType, std::shared_ptr<const std::string> eventUid,
        std::shared_ptr<const std::vector<std::string>> feedUids);

    int64_t eventType() const { return eventType_; }
    // Held as given, not copied.
    const std::shared_ptr<const std::string>& eventUid() const { return eventUid_; }
    const std::shared_ptr<const std::vector<std::string>>& feedUids() const { return feedUids_; }

  private:
    VLEvent(int64_t eventType, std::shared_ptr<const std::string> eventUid,
            std::shared_ptr<const std::vector<std::string>> feedUids);

    int64_t eventType_;
    std::shared_ptr<const std::string> eventUid_;
    std::shared_ptr<const std::vector<std::string>> feedUids_;
};

}  // namespace Velnora
