// Opening-hours records: points without a time, the tolerant working-hours value (a wrong shape gives
// an empty map, a missing or null required value still fails), the day names and the declared records.

#include "sdk/models/WorkingHoursType.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/models/DayOfWeek.h"
#include "sdk/models/HolidayHours.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/OpeningHours.h"
#include "sdk/models/WeekdayAndTimeWithId.h"

namespace Velnora {
namespace {

// A well-formed period shared by the cases below, so that a case fails or empties only because of
// what surrounds it.
constexpr char kPeriod[] = R"({"open":{"day":1,"time":540},"close":{"day":1,"time":1260},"_id":"p"})";

// A value of the wrong JSON type, at whatever depth, is absorbed into an empty map. A missing key,
// a null or a number that is not whole is still reported as an error of its own kind.
TEST(OpeningHoursTest, WorkingHoursAbsorbOnlyTypeMismatches) {
    struct Case {
        const char* name;
        std::string json;
        bool decodes;
        std::size_t periods;
        DecodingErrorKind kind;
    };
    // In the case "day as text deep inside", the list under "a" is well formed, yet the expected
    // count is 0: one mismatch under "b" drops the whole map, not just the bad list. The error
    // kind is compared only for cases that fail, so the others leave it as {}.
    const Case cases[] = {
        {"one key", std::string(R"({"a":[)") + kPeriod + "]}", true, 1, {}},
        {"empty object", "{}", true, 0, {}},
        {"text", R"("mon-fri")", true, 0, {}},
        {"number", "5", true, 0, {}},
        {"array", std::string("[") + kPeriod + "]", true, 0, {}},
        {"day as text deep inside",
         std::string(R"({"a":[)") + kPeriod + R"(],"b":[{"open":{"day":"Monday"},"close":{"day":1}}]})",
         true,
         0,
         {}},
        {"time as text", R"({"a":[{"open":{"day":1,"time":"9"},"close":{"day":1}}]})", true, 0, {}},
        {"null", "null", false, 0, DecodingErrorKind::valueNotFound},
        {"period without close", R"({"a":[{"open":{"day":1}}]})", false, 0, DecodingErrorKind::keyNotFound},
        {"null day", R"({"a":[{"open":{"day":null},"close":{"day":1}}]})", false, 0,
         DecodingErrorKind::valueNotFound},
        {"fractional day", R"({"a":[{"open":{"day":1.5},"close":{"day":1}}]})", false, 0,
         DecodingErrorKind::dataCorrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult<WorkingHoursType> hours = JsonDecoder::decode<WorkingHoursType>(c.json);
        // The fatal assertion stops the test before the value of a failed result is read, and the
        // conditional keeps error() from being called on a success.
        ASSERT_EQ(hours.ok(), c.decodes) << (hours.ok() ? "" : hours.error().description());
        if (!c.decodes) {
            EXPECT_EQ(hours.error().kind, c.kind);
            continue;
        }
        // Periods are summed over the keys, so a key with an empty list would add nothing.
        std::size_t periods = 0;
        for (const auto& [key, list] : hours->keysAndValues()) periods += list.size();
        EXPECT_EQ(periods, c.periods);
        // An absorbed value has to stay encodable too: the map read from "5" is written out and
        // must read back equal.
        const std::optional<std::string> text = JsonEncoder::encode(hours.value());
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(JsonDecoder::decode<WorkingHoursType>(*text).value(), hours.value());
    }
}

TEST(OpeningHoursTest, APointWithoutTimeCountsAsMidnightAndWritesNoTime) {
    // One point has a null time and the other has no time at all; both must read the same way.
    // Days 7 and -1 lie outside the named days, but the record keeps the raw number.
    const std::string json = R"({"periods":[{"open":{"day":7,"time":null},"close":{"day":-1}}],)"
                             R"("date":"2024-12-25","name":"Christmas","createdAt":"t"})";
    DecodeResult<HolidayHours> holiday = JsonDecoder::decode<HolidayHours>(json);
    ASSERT_TRUE(holiday.ok());
    const PeriodInfo& period = holiday->periods.front();
    EXPECT_EQ(period.openTime(), 0);
    EXPECT_EQ(period.closeTime(), 0);
    EXPECT_EQ(period.open.dayOfWeek, 7);
    EXPECT_EQ(period.close.dayOfWeek, -1);
    // The text form tells a missing time from a real 0: openTime() gives 0 here while the
    // formatted time is empty.
    EXPECT_EQ(period.open.formattedTime(), "");
    const nlohmann::json written = nlohmann::json::parse(*JsonEncoder::encode(holiday.value()));
    // Both sides are parsed JSON, so key order does not matter. The null time of the input is
    // written as no key at all.
    EXPECT_EQ(written["periods"][0], nlohmann::json::parse(R"({"open":{"day":7},"close":{"day":-1}})"));

    // Each text lacks one required member: createdAt in the first, the period's open point in the
    // second, the open point's day in the third.
    const char* failing[] = {
        R"({"periods":[],"date":"d","name":"n"})",
        R"({"periods":[{"close":{"day":1}}],"date":"d","name":"n","createdAt":"t"})",
        R"({"periods":[{"open":{},"close":{"day":1}}],"date":"d","name":"n","createdAt":"t"})",
    };
    for (const char* bad : failing) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(JsonDecoder::decode<HolidayHours>(std::string(bad)).ok());
    }
}

// The lookup gives no value just outside either end of the range, although a decoded point may
// still carry such a day, as the test above shows.
TEST(OpeningHoursTest, DayNamesCoverZeroToSixOnly) {
    EXPECT_EQ(dayOfWeekFromRawValue(0), DayOfWeek::Sunday);
    EXPECT_EQ(dayOfWeekFromRawValue(6), DayOfWeek::Saturday);
    EXPECT_EQ(rawValue(DayOfWeek::Wednesday), 3);
    EXPECT_FALSE(dayOfWeekFromRawValue(7).has_value());
    EXPECT_FALSE(dayOfWeekFromRawValue(-1).has_value());
}

TEST(OpeningHoursTest, DeclaredRecordsKeepTheirKeys) {
    DecodeResult<WeekdayAndTimeWithId> point =
        JsonDecoder::decode<WeekdayAndTimeWithId>(std::string(R"({"day":2,"time":60,"_id":"x"})"));
    ASSERT_TRUE(point.ok());
    // The input's "_id" does not reach the id member, which stays empty.
    EXPECT_EQ(point->id, "");
    EXPECT_EQ(point->time, 60);
    // The text itself is compared, so the order counts: time is written before day although the
    // input had day first, and no identifier is written.
    EXPECT_EQ(JsonEncoder::encode(point.value()), R"({"time":60,"day":2})");

    DecodeResult<OpeningHours> hours =
        JsonDecoder::decode<OpeningHours>(std::string(R"({"periods":{"w":[{"day":1},{"day":2,"time":5}]}})"));
    ASSERT_TRUE(hours.ok());
    EXPECT_EQ(hours->periods.at("w").size(), 2u);
    EXPECT_EQ(JsonDecoder::decode<OpeningHours>(*JsonEncoder::encode(hours.value())).value(), hours.value());
    // Here periods is required, unlike the working-hours value, which reads an empty object as an
    // empty map.
    EXPECT_FALSE(JsonDecoder::decode<OpeningHours>(std::string("{}")).ok());
}

}  // namespace
}  // namespace Velnora
