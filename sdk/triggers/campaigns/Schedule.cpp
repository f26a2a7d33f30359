#include "sdk/triggers/campaigns/Schedule.h"

#include <cmath>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/triggers/campaigns/CampaignDateFormatter.h"

namespace Velnora {
namespace {

std::optional<double> readUTC(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return CampaignDateFormatter("UTC").parse(*text);
}

}  // namespace

std::optional<double> Schedule::startDate() const { return readUTC(start_); }

std::optional<double> Schedule::endDate() const { return readUTC(end_); }

std::optional<double> Schedule::currentDate() const {
    return currentDate(VelnoraCpp::TimeHelper::unixTime_ms());
}

std::optional<double> Schedule::currentDate(double nowMs) {
    // The instant itself, cut to milliseconds. Going through the wall-clock text of the schedule's zone
    // would give the same value, except in an hour that the zone repeats, where it could be an hour off.
    if (!std::isfinite(nowMs)) return std::nullopt;
    return std::floor(nowMs);
}

}  // namespace Velnora
