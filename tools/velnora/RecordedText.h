#pragma once

// The command's own input files (truth and path files): rows of comma-separated, strictly parsed numbers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velnora::Tools {

// The fields of `line` split at every ",", each without surrounding spaces and tabs.
std::vector<std::string_view> splitFields(std::string_view line);

// The whole of `text` as a finite number; nothing when it is empty, has other characters or is not
// finite.
std::optional<double> strictNumber(std::string_view text);

// One row of a number file, with its line number (from 1).
struct NumberRow {
    size_t line = 0;
    std::vector<double> values;
};

// The rows of `path`: every line but empty ones and those starting with "#" must hold exactly `columns`
// numbers (a carriage return before the line feed is allowed). On failure returns nothing, with `error`
// naming the file and the line and saying that `expected` was expected there.
std::optional<std::vector<NumberRow>> readNumberRows(const std::string& path, size_t columns,
                                                     const std::string& expected, std::string& error);

// True when `value` is a whole number within the 32-bit range.
bool isInt32(double value);

}  // namespace Velnora::Tools
