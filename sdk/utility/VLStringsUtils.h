#pragma once

// Text helpers of the SDK: the edit distance between two texts, and the check of a text that is to name
// a file.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Velnora {

class VLStringsUtils {
  public:
    // An integer matrix of `columns` × `rows` entries, stored row after row, all zero at creation.
    // Positions outside the matrix are a caller error. A size whose product would overflow (or a
    // negative one) gives an empty matrix.
    struct Array2D {
        int64_t columns = 0;
        int64_t rows = 0;
        std::vector<int64_t> matrix;

        Array2D(int64_t columns, int64_t rows);
        // The entry at (`column`, `row`).
        int64_t& operator()(int64_t column, int64_t row) {
            return matrix[static_cast<size_t>(row * columns + column)];
        }
        int64_t operator()(int64_t column, int64_t row) const {
            return matrix[static_cast<size_t>(row * columns + column)];
        }
        int64_t columnCount() const { return columns; }
        int64_t rowCount() const { return rows; }
    };

    // The Levenshtein distance between two UTF-8 texts, counted in Unicode scalars (no case folding, no
    // normalisation: a base letter with a combining mark is two scalars). Insertion, deletion and
    // substitution cost 1 each. Invalid UTF-8 counts as one U+FFFD per invalid sequence. Time and
    // memory grow with the product of the two lengths.
    static int64_t levenshtein(std::string_view sourceString, std::string_view target);

    // Whether `name` is a plain file name: 1 to 255 bytes of letters, digits, '.', '_' and '-', not
    // starting with '.'. Such a name stays inside the folder it is joined to ("..", "a/b" and "" are
    // refused) and needs no escaping in a URL.
    static bool isPlainFileName(std::string_view name);

  private:
    static int64_t min3(int64_t a, int64_t b, int64_t c);
};

}  // namespace Velnora
