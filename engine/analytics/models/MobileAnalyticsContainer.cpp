#include "engine/analytics/models/MobileAnalyticsContainer.h"

#include "engine/core/Current.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

void MobileAnalyticsContainer::addForegroundBackgroundEvent(bool isForeground, const double& time,
                                                            const std::string& screen) {
    MobileAnalyticsProto::BackgroundEvent* event = package_.add_backgroundevents();
    event->set_unixtime_ms(time);
    event->set_currentscreen(screen);
    event->set_mobileeventtype(MobileAnalyticsProto::MOBILE_EVENT_TYPE_FOREGROUND_BACKGROUND);
    event->set_eventtype(isForeground ? MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_FOREGROUND
                                      : MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_BACKGROUND);
}

int32_t MobileAnalyticsContainer::getSize() const { return static_cast<int32_t>(package_.ByteSizeLong()); }

std::shared_ptr<ByteArray> MobileAnalyticsContainer::serializeAndClear() {
    package_.set_unixtime_ms(TimeHelper::unixTime_ms());
    package_.set_sessionuid(Current::session_uid);
    package_.set_propertyid(Current::property_id.load());
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(package_);
    package_.Clear();
    return bytes;
}

}  // namespace VelnoraCpp
