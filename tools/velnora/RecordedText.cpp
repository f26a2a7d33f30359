/*
 * Reads rows of numbers and gives up at the first malformed one. readNumberRows() cuts each line
 * with splitFields() and passes the fields to strictNumber(), while isInt32() lets callers check a
 * value before casting it to an integer.
 */
#include "tools/velnora/RecordedText.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "bridge/testing/VLReplayResource.h"

namespace Velnora::Tools {

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields = VLReplayResource::splitFields(line);
    for (std::string_view& field : fields) {
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    }
    // The fields are views into the caller's text and are valid only while that text lives
    // unchanged.
    return fields;
}

std::optional<double> strictNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three refusals: no number or one out of range ("1e999"), characters left over ("1.5x"), and
    // "inf" or "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<NumberRow>> readNumberRows(const std::string& path, size_t columns,
                                                     const std::string& expected, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::vector<NumberRow> rows;
    std::string line;
    // Skipped lines are counted too, so the number matches the line in the file.
    for (size_t number = 1; std::getline(in, line); ++number) {
        // Stripped before the empty test, so that a blank line ending in CR LF is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = splitFields(line);
        NumberRow row{number, {}};
        for (const std::string_view field : fields) {
            const std::optional<double> value = strictNumber(field);
            if (!value) break;
            row.values.push_back(*value);
        }
        // A bad field ends the loop early and leaves too few values; the field count also catches
        // surplus columns.
        if (fields.size() != columns || row.values.size() != columns) {
            error = path + ":" + std::to_string(number) + ": expected \"" + expected + "\"";
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    // A file with nothing but comments gives an empty list, not a failure.
    return rows;
}

// NaN fails the first comparison and infinity the second, so a value that passes can be cast to
// int32_t.
bool isInt32(double value) { return value == std::floor(value) && std::fabs(value) <= 2147483647.0; }

}  // namespace Velnora::Tools
