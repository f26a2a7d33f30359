/*
 * Builds the session record and encodes it on demand. The constructor stamps the start time once;
 * serialize() then overwrites the other fields from the process-wide Current values and from
 * Version, so a second call gives a newer snapshot with the same start time. clear() drops that
 * start time as well, and only the constructor sets it.
 */
#include "engine/analytics/models/AnalyticsSessionContainer.h"

#include <string>

#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

AnalyticsSessionContainer::AnalyticsSessionContainer() {
    session_.mutable_starttime()->set_unixtime_ms(TimeHelper::unixTime_ms());
}

std::shared_ptr<ByteArray> AnalyticsSessionContainer::serialize() {
    session_.set_sessionuid(Current::session_uid.get());
    session_.set_useruid(Current::user_id.get());
    session_.set_awokenfromdeepsleep(Current::awoken_from_deep_sleep);
    session_.set_email(Current::email.get());
    session_.set_cppmode(convertEnum(Current::sdk_mode));
    session_.set_datacaptureid(Current::data_capture_id);
    session_.set_cppversion(Version::cppVersion());
    // The cast to Common::Device picks the device overload of convertEnum; a plain integer would
    // select the SDK-mode overload.
    session_.set_ostype(convertEnum(static_cast<Common::Device>(Current::device_type.load())));
    session_.set_osversion(Current::os_version_code.get());
    session_.set_manufacturer(Current::manufacturer.get());
    session_.set_model(Current::model.get());
    session_.set_screenpxwidth(Current::screen_px_width);
    session_.set_screenpxheight(Current::screen_px_height);
    session_.set_screenpxdensity(Current::screen_px_density);
    // add_ appends, so the list is emptied first; otherwise a second serialize() would repeat each
    // provider.
    session_.clear_serviceproviderslist();
    for (const std::string& provider : Current::service_providers.get())
        session_.add_serviceproviderslist(provider);
    session_.set_appname(Current::app_name.get());
    session_.set_appversion(Current::app_version.get());
    session_.set_mobilesdkversion(Current::mobile_sdk_version.get());
    session_.set_hasaccelerometer(Current::has_accelerometer);
    session_.set_hasgyroscope(Current::has_gyroscope);
    session_.set_hasbarometer(Current::has_barometer);
    session_.set_hasmagnetometer(Current::has_magnetometer);
    session_.set_hasgravity(Current::has_gravity);
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(session_);
    return bytes;
}

void AnalyticsSessionContainer::clear() { session_.Clear(); }

AnalyticsProto::CppMode AnalyticsSessionContainer::convertEnum(int32_t sdkMode) {
    // The range is tested before the cast, so that no number outside it reaches the record: 5
    // stays 5, while 0 and 6 give CPP_MODE_0.
    return sdkMode >= 1 && sdkMode <= 5 ? static_cast<AnalyticsProto::CppMode>(sdkMode)
                                        : AnalyticsProto::CPP_MODE_0;
}

AnalyticsProto::DeviceType AnalyticsSessionContainer::convertEnum(Common::Device device) {
    switch (device) {
        case Common::DEVICE_ANDROID:
            return AnalyticsProto::DEVICE_TYPE_ANDROID;
        case Common::DEVICE_IOS:
            return AnalyticsProto::DEVICE_TYPE_IOS;
        default:
            return AnalyticsProto::DEVICE_TYPE_UNKNOWN;
    }
}

}  // namespace VelnoraCpp
