/*
 * Builds an immutable event record, moving the two shared pointers through the factory into the
 * object so that the uid and the feed list stay shared with the caller.
 */
#include "bridge/data/VLEvent.h"

#include <utility>

namespace Velnora {

VLEvent::VLEvent(int64_t eventType, std::shared_ptr<const std::string> eventUid,
                 std::shared_ptr<const std::vector<std::string>> feedUids)
    : eventType_(eventType), eventUid_(std::move(eventUid)), feedUids_(std::move(feedUids)) {}

std::shared_ptr<VLEvent> VLEvent::initWithEventType_eventUid_feedUids(
    int64_t eventType, std::shared_ptr<const std::string> eventUid,
    std::shared_ptr<const std::vector<std::string>> feedUids) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<VLEvent>(new VLEvent(eventType, std::move(eventUid), std::move(feedUids)));
}

}  // namespace Velnora
