#pragma once

// Optional values between the store managers and SQLite: an empty optional is a null column.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "sdk/models/PeriodInfo.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/LabelStyleDO.h"
#include "sdk/persistence/OpeningPeriodDO.h"

namespace Velnora::SQLiteValues {

// Binds `value` at `index`, or null when it is empty. Flags are stored as 0 and 1, floats as doubles.
template <class T>
void bindOptional(SQLite::Statement& statement, int index, const std::optional<T>& value) {
    if (!value) {
        statement.bind(index);
    } else if constexpr (std::is_same_v<T, bool>) {
        statement.bind(index, *value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, float>) {
        statement.bind(index, static_cast<double>(*value));
    } else {
        statement.bind(index, *value);
    }
}

// The column's text, or nothing for a null.
inline std::optional<std::string> optionalText(const SQLite::Column& column) {
    if (column.isNull()) return std::nullopt;
    return column.getString();
}

// The column's value, or nothing for a null; flags are read from 0 and 1.
template <class T>
std::optional<T> optionalValue(const SQLite::Column& column) {
    if (column.isNull()) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        return column.getInt() != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(column.getDouble());
    } else {
        return static_cast<T>(column.getInt64());
    }
}

// The number of rows of `table` with both `propertyId` and `syncId`, read through the shared stack; false,
// with `error` set, when the read fails.
inline bool countVersionRows(const std::string& table, int32_t propertyId, const std::string& syncId,
                             int64_t& count, std::string& error) {
    count = 0;
    return CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement& select =
                database.statement("SELECT COUNT(*) FROM " + table + " WHERE propertyId = ? AND syncId = ?");
            select.bind(1, propertyId);
            select.bind(2, syncId);
            if (select.executeStep()) count = select.getColumn(0).getInt64();
        },
        error);
}

// The thirteen values of `style`, bound from `index` on in their declaration order.
inline void bindLabelStyle(SQLite::Statement& statement, int index, const LabelStyleDO& style) {
    bindOptional(statement, index++, style.textStyleLocationSet);
    bindOptional(statement, index++, style.textStyleLocationX);
    bindOptional(statement, index++, style.textStyleLocationY);
    bindOptional(statement, index++, style.textStyleRotation);
    bindOptional(statement, index++, style.iconStyleLocationSet);
    bindOptional(statement, index++, style.iconStyleLocationX);
    bindOptional(statement, index++, style.iconStyleLocationY);
    bindOptional(statement, index++, style.iconStyleRotationSet);
    bindOptional(statement, index++, style.iconStyleRotation);
    bindOptional(statement, index++, style.iconStyleSize);
    bindOptional(statement, index++, style.styleUseIcon);
    bindOptional(statement, index++, style.styleUseText);
    bindOptional(statement, index, style.mobileSettingFreeRotation);
}

// The style read from the thirteen columns from `column` on, in the order bindLabelStyle writes them.
inline LabelStyleDO readLabelStyle(SQLite::Statement& statement, int column) {
    LabelStyleDO style;
    style.textStyleLocationSet = optionalValue<bool>(statement.getColumn(column++));
    style.textStyleLocationX = optionalValue<double>(statement.getColumn(column++));
    style.textStyleLocationY = optionalValue<double>(statement.getColumn(column++));
    style.textStyleRotation = optionalValue<float>(statement.getColumn(column++));
    style.iconStyleLocationSet = optionalValue<bool>(statement.getColumn(column++));
    style.iconStyleLocationX = optionalValue<double>(statement.getColumn(column++));
    style.iconStyleLocationY = optionalValue<double>(statement.getColumn(column++));
    style.iconStyleRotationSet = optionalValue<bool>(statement.getColumn(column++));
    style.iconStyleRotation = optionalValue<float>(statement.getColumn(column++));
    style.iconStyleSize = optionalValue<float>(statement.getColumn(column++));
    style.styleUseIcon = optionalValue<bool>(statement.getColumn(column++));
    style.styleUseText = optionalValue<bool>(statement.getColumn(column++));
    style.mobileSettingFreeRotation = optionalValue<bool>(statement.getColumn(column));
    return style;
}

// A reply's period as the store keeps it: the days as sent, each time's minutes split into hours and
// minutes (a value beyond the store's integers is 0).
inline OpeningPeriodDO storedPeriod(const PeriodInfo& period) {
    const auto stored = [](int64_t value) { return CMSCoreDataStack::storedId(value).value_or(0); };
    return OpeningPeriodDO{stored(period.open.dayOfWeek),   stored(period.openTime() / 60),
                           stored(period.openTime() % 60),  stored(period.close.dayOfWeek),
                           stored(period.closeTime() / 60), stored(period.closeTime() % 60)};
}

// The six values of `period`, bound from `index` on: opening day, hour and minute, then closing day, hour
// and minute.
inline void bindPeriod(SQLite::Statement& statement, int index, const OpeningPeriodDO& period) {
    for (int32_t value : {period.openingDayOfWeek, period.openingHour, period.openingMinute,
                          period.closingDayOfWeek, period.closingHour, period.closingMinute})
        statement.bind(index++, value);
}

// The period read from the six columns from `column` on, in the order bindPeriod writes them.
inline OpeningPeriodDO readPeriod(SQLite::Statement& statement, int column) {
    OpeningPeriodDO period;
    for (int32_t* value : {&period.openingDayOfWeek, &period.openingHour, &period.openingMinute,
                           &period.closingDayOfWeek, &period.closingHour, &period.closingMinute})
        *value = statement.getColumn(column++).getInt();
    return period;
}

}  // namespace Velnora::SQLiteValues
