#pragma once

// Small text helpers of the command's own input files (truth and path files): comma-separated fields
// and strictly parsed numbers.

#include <optional>
#include <string_view>
#include <vector>

namespace Velnora::Tools {

// The fields of `line` split at every ",", each without surrounding spaces.
std::vector<std::string_view> splitFields(std::string_view line);

// The whole of `text` as a finite number; nothing when it is empty, has other characters or is not
// finite.
std::optional<double> strictNumber(std::string_view text);

}  // namespace Velnora::Tools
