#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VelnoraCpp {

// A plain rows × columns table of numbers (instances for float and double) whose element access checks
// its indices. An access outside the matrix is a caller's error: it is logged and returns a scratch
// element (reset to 0 at each such access), so nothing outside the matrix is ever read or written.
// A value type; no shared state except that scratch element, which is per thread.
template <typename T>
class Matrix {
  public:
    // A rows × columns matrix with every element set to `fill`.
    Matrix(uint32_t rows, uint32_t cols, T fill)
        : elements_(rows, std::vector<T>(cols, fill)), rows_(rows), cols_(cols) {}
    virtual ~Matrix() = default;

    Matrix(const Matrix&) = default;
    // Becomes a copy of `other` (dimensions and elements); self-assignment changes nothing.
    Matrix& operator=(const Matrix& other) {
        if (this == &other) return *this;
        elements_.resize(other.rows_);
        for (uint32_t r = 0; r < other.rows_; ++r) {
            elements_[r].resize(other.cols_);
            for (uint32_t c = 0; c < other.cols_; ++c) elements_[r][c] = other(r, c);
        }
        rows_ = other.rows_;
        cols_ = other.cols_;
        return *this;
    }

    // The element at (row, col); see the class comment for indices out of range.
    T& operator()(uint32_t row, uint32_t col) {
        if (row >= rows_ || col >= cols_) return outOfRange(row, col);
        return elements_[row][col];
    }
    const T& operator()(uint32_t row, uint32_t col) const {
        if (row >= rows_ || col >= cols_) return outOfRange(row, col);
        return elements_[row][col];
    }

    uint32_t getNumRows() const { return rows_; }
    uint32_t getNumCols() const { return cols_; }

    // The 2×2 covariance matrix ((varX, covXY), (covXY, varY)).
    static Matrix getCovariance2x2(T varX, T varY, T covXY) {
        Matrix result(2, 2, covXY);
        result(0, 0) = varX;
        result(1, 1) = varY;
        return result;
    }

  private:
    T& outOfRange(uint32_t row, uint32_t col) const;

    std::vector<std::vector<T>> elements_;
    uint32_t rows_;
    uint32_t cols_;
};

extern template class Matrix<float>;
extern template class Matrix<double>;

}  // namespace VelnoraCpp
