// The property check of the fuzz targets: a failed condition names its file and line and aborts, so
// that libFuzzer (or the corpus replay) reports the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace VelnoraCpp::fuzz {

inline void checkAt(bool condition, const char* file, int line) {
    if (!condition) {
        std::fprintf(stderr, "%s:%d: fuzz check failed\n", file, line);
        std::abort();
    }
}

}  // namespace VelnoraCpp::fuzz

#define FUZZ_CHECK(condition) ::VelnoraCpp::fuzz::checkAt((condition), __FILE__, __LINE__)
