/*
 * Holds the cold path of element access, shared by the const and mutable operators.
 */
#include "engine/utils/math/Matrix.h"

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {
constexpr char kLogTag[] = "Matrix:";
}  // namespace

template <typename T>
T& Matrix<T>::outOfRange(uint32_t row, uint32_t col) const {
    debugLog.e("%s Wrong indices for matrix!  Attempted to access (%d, %d), but matrix is of size (%d, %d)",
               kLogTag, static_cast<int>(row), static_cast<int>(col), static_cast<int>(rows_),
               static_cast<int>(cols_));
    thread_local T scratch{};
    // Clears whatever an earlier stray write left in this thread's element.
    scratch = T{};
    return scratch;
}

// Matches the header's extern declarations; outOfRange is defined only here, so another T needs
// its own line.
template class Matrix<float>;
template class Matrix<double>;

}  // namespace VelnoraCpp
