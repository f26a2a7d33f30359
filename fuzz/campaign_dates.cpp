// Campaign schedules carry their dates as text and name a time zone; both come from campaign JSON. The
// date form is read and written in any zone name, and a campaign with arbitrary status, activation and
// bounds is asked whether it is live at an arbitrary instant. Nothing may crash, and:
//   - a text that parses in a zone formats back to itself in that zone (a wall time a zone skips does not
//     parse), and its instant is a whole millisecond;
//   - an instant's text, when it is in the date form, parses back in the same zone to an instant of the
//     same text (the same instant in UTC, where no wall time repeats);
//   - `dateToUTCString` is the formatter's text, empty or ending in the letter Z;
//   - `isActive(now)` is what the campaign's rules say of the bounds that parse and `now` cut to whole
//     milliseconds.
// Input: one byte of switches (bits 0-1 the status, bits 2-3 the activation, bit 4 a start bound, bit 5 an
// end bound), the instant as 8 bytes (a double, Unix milliseconds), then the zone name, the start text and
// the end text as records of one length byte, and the rest as a text to parse.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "sdk/triggers/campaigns/Campaign.h"
#include "sdk/triggers/campaigns/CampaignDateFormatter.h"
#include "sdk/triggers/campaigns/Schedule.h"

namespace {

using Velnora::Campaign;
using Velnora::CampaignDateFormatter;
using Velnora::Schedule;

std::string text(VelnoraCpp::fuzz::Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every text parsed in `formatter` formats back to itself.
void checkParse(const CampaignDateFormatter& formatter, std::string_view date) {
    const std::optional<double> instant = formatter.parse(date);
    if (!instant) return;
    FUZZ_CHECK(std::isfinite(*instant) && *instant == std::floor(*instant));
    FUZZ_CHECK(formatter.format(*instant) == date);
}

// An instant's text in the date form parses back to an instant of the same text.
void checkFormat(const CampaignDateFormatter& formatter, double instant, bool exact) {
    const std::string date = formatter.format(instant);
    FUZZ_CHECK(date.empty() || date.back() == 'Z');
    if (date.empty() || !std::isfinite(instant)) return;
    const std::optional<double> back = formatter.parse(date);
    // Years after 9999 and before 1 have no text in the date form that parses: the text of 1 BC has the
    // year 0000 (the proleptic year), which the parser refuses, and earlier years are negative.
    if (date.size() != 24 || date[0] == '-' || date.starts_with("0000")) return;
    FUZZ_CHECK(back.has_value());
    if (exact) FUZZ_CHECK(*back == std::floor(instant));
    FUZZ_CHECK(formatter.format(*back) == date);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VelnoraCpp::fuzz::FuzzInput in(data, size);
    const auto switches = in.next<uint8_t>();
    const auto now = in.next<double>();
    const std::string zone = text(in.nextRecord(1));
    const std::string start = text(in.nextRecord(1));
    const std::string end = text(in.nextRecord(1));
    const std::string date = text(in.rest());

    const CampaignDateFormatter utc("UTC");
    const CampaignDateFormatter inZone(zone);
    for (const std::string& candidate : {date, start, end}) {
        checkParse(utc, candidate);
        checkParse(inZone, candidate);
    }
    checkFormat(utc, now, true);
    checkFormat(inZone, now, false);
    FUZZ_CHECK(Campaign::dateToUTCString(now, zone) == inZone.format(now));

    static const char* const kStatuses[] = {"ACTIVE", "active", "PAUSED", ""};
    static const char* const kActivations[] = {"IMMEDIATE", "Immediate", "SCHEDULED", ""};
    const std::string status = kStatuses[switches & 3];
    const std::string activation = kActivations[(switches >> 2) & 3];
    const std::optional<std::string> startBound = (switches & 0x10) ? std::optional(start) : std::nullopt;
    const std::optional<std::string> endBound = (switches & 0x20) ? std::optional(end) : std::nullopt;
    const Schedule schedule(activation, startBound, endBound, zone);
    const Campaign campaign("c", {}, std::nullopt, std::nullopt, status, "", "", schedule, "");

    const bool statusActive = (switches & 3) < 2;
    const bool immediate = ((switches >> 2) & 3) < 2;
    bool expected = statusActive;
    if (!immediate) {
        const double current = std::isfinite(now) ? std::floor(now) : now;
        // A bound's instant as the schedule should hold it: (whether there is one, its value). Plain values
        // rather than optionals, which GCC's optimiser reports as maybe uninitialised here.
        const auto bound = [&utc](const std::optional<std::string>& text) {
            const std::optional<double> parsed = text ? utc.parse(*text) : std::nullopt;
            return std::pair<bool, double>(parsed.has_value(), parsed.value_or(0.0));
        };
        const auto holds = [](const std::optional<double>& held, const std::pair<bool, double>& want) {
            return held.has_value() == want.first && (!want.first || *held == want.second);
        };
        const std::pair<bool, double> from = bound(startBound);
        const std::pair<bool, double> until = bound(endBound);
        FUZZ_CHECK(holds(schedule.startDate(), from) && holds(schedule.endDate(), until));
        if (from.first) expected = expected && from.second <= current;
        if (until.first) expected = expected && until.second >= current;
    }
    FUZZ_CHECK(campaign.isActive(now) == expected);
    return 0;
}
