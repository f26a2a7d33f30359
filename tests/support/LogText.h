#pragma once

// Helpers for tests that read the engine log captured from standard output.

#include <cstddef>
#include <string>

namespace VelnoraCpp::TestSupport {

// How many times `part` occurs in `text`, without overlaps.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace VelnoraCpp::TestSupport
