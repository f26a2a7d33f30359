#pragma once

// Optional values between the store managers and SQLite: an empty optional is a null column.

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>
#include <type_traits>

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

}  // namespace Velnora::SQLiteValues
