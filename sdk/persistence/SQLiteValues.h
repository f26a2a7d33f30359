#pragma once

// Optional values between the store managers and SQLite: an empty optional is a null column.

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>
#include <type_traits>

#include "sdk/persistence/LabelStyleDO.h"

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

}  // namespace Velnora::SQLiteValues
