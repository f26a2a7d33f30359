/*
 * Compares texts by edit distance and checks file names. The distance first decodes both texts
 * from UTF-8 into code points, so that an accented letter stored in several bytes is not counted
 * as several edits, and then fills a table row by row. The file-name check works on raw bytes and
 * needs no decoding.
 */
#include "sdk/utility/VLStringsUtils.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace Velnora {

namespace {

// The Unicode scalars of `text`; each invalid UTF-8 sequence becomes one U+FFFD.
std::vector<UChar32> scalars(std::string_view text) {
    const icu::UnicodeString decoded =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<UChar32> out;
    out.reserve(static_cast<size_t>(decoded.length()));
    // The index moves by whole code points: U+1F600 takes two UTF-16 units but gives one entry, so
    // the reserved length is an upper bound.
    for (int32_t i = 0; i < decoded.length(); i = decoded.moveIndex32(i, 1))
        out.push_back(decoded.char32At(i));
    return out;
}

}  // namespace

VLStringsUtils::Array2D::Array2D(int64_t columns, int64_t rows) {
    int64_t size = 0;
    // Returning early leaves both dimensions at zero, in step with the empty matrix.
    if (columns < 0 || rows < 0 || __builtin_mul_overflow(columns, rows, &size)) return;
    this->columns = columns;
    this->rows = rows;
    matrix.assign(static_cast<size_t>(size), 0);
}

int64_t VLStringsUtils::min3(int64_t a, int64_t b, int64_t c) { return std::min({a, b, c}); }

bool VLStringsUtils::isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    // Bytes of non-ASCII characters match none of the ranges, so such names are refused. Dots
    // after the first character pass, as in "a..b".
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

int64_t VLStringsUtils::levenshtein(std::string_view sourceString, std::string_view target) {
    const std::vector<UChar32> s = scalars(sourceString);
    const std::vector<UChar32> t = scalars(target);
    const auto m = static_cast<int64_t>(s.size());
    const auto n = static_cast<int64_t>(t.size());
    if (m == 0) return n;
    if (n == 0) return m;
    // The table's rows are filled one after another and each needs only the one before it, so two rows
    // give the same distance as the whole (m + 1) x (n + 1) table.
    std::vector<int64_t> previous(static_cast<size_t>(n) + 1);
    std::vector<int64_t> current(static_cast<size_t>(n) + 1);
    for (int64_t j = 0; j <= n; ++j) previous[static_cast<size_t>(j)] = j;
    for (int64_t i = 1; i <= m; ++i) {
        current[0] = i;
        for (int64_t j = 1; j <= n; ++j) {
            const auto column = static_cast<size_t>(j);
            // Equal scalars cost nothing and take over the diagonal entry. For "ab" and "b" the
            // rows are 0 1, then 1 1, then 2 1, which gives distance 1.
            if (s[static_cast<size_t>(i - 1)] == t[column - 1]) {
                current[column] = previous[column - 1];
            } else {
                current[column] =
                    min3(previous[column] + 1, current[column - 1] + 1, previous[column - 1] + 1);
            }
        }
        // The finished row becomes the previous one, which is why the result is read from there.
        // The stale row is fully overwritten in the next round, column 0 included.
        std::swap(previous, current);
    }
    return previous[static_cast<size_t>(n)];
}

}  // namespace Velnora
