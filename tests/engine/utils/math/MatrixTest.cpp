/*
 * Checks a small matrix type: filling, copying and access by row and column. Indices outside the
 * matrix do not stop the program; they are logged on stdout, reads give 0 and writes are lost, so
 * the tests look at both the captured text and the untouched elements.
 */
#include "engine/utils/math/Matrix.h"

#include <gtest/gtest.h>

#include <string>

namespace VelnoraCpp {
namespace {

TEST(MatrixTest, ConstructionFillsEveryElement) {
    const Matrix<float> m(2, 3, 1.5F);
    EXPECT_EQ(m.getNumRows(), 2u);
    EXPECT_EQ(m.getNumCols(), 3u);
    for (uint32_t r = 0; r < 2; ++r) {
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(m(r, c), 1.5F);
    }
    // A matrix without rows still remembers its column count.
    const Matrix<double> empty(0, 4, 2.0);
    EXPECT_EQ(empty.getNumRows(), 0u);
    EXPECT_EQ(empty.getNumCols(), 4u);
}

TEST(MatrixTest, CovarianceAndAssignment) {
    // The first two arguments go on the diagonal and the third fills both places beside it.
    const Matrix<double> covariance = Matrix<double>::getCovariance2x2(4, 9, 1);
    EXPECT_EQ(covariance(0, 0), 4);
    EXPECT_EQ(covariance(0, 1), 1);
    EXPECT_EQ(covariance(1, 0), 1);
    EXPECT_EQ(covariance(1, 1), 9);

    // The target starts as 5 by 1, so assignment has to take over the shape as well as the values.
    Matrix<double> target(5, 1, -1.0);
    target = covariance;
    EXPECT_EQ(target.getNumRows(), 2u);
    EXPECT_EQ(target.getNumCols(), 2u);
    EXPECT_EQ(target(1, 1), 9);
    target(1, 1) = 7;
    EXPECT_EQ(covariance(1, 1), 9);  // a copy, not a view

    Matrix<double>& alias = target;
    // This is self-assignment through a reference; an operator that released its storage before
    // copying would lose the values.
    target = alias;
    EXPECT_EQ(target(1, 1), 7);
    EXPECT_EQ(target(0, 1), 1);
}

// An access outside the matrix is logged with the row, column and size, and never touches memory outside
// the matrix (ASan would report it): reads give 0, writes go nowhere.
TEST(MatrixTest, OutOfRangeAccessIsLoggedAndHarmless) {
    Matrix<float> m(2, 3, 1.5F);
    struct Case {
        uint32_t row, col;
        const char* expectedText;
    };
    // Row and column need separate checks: in a row-by-row layout (0, 3) would land on element (1,
    // 0), inside the storage.
    const Case cases[] = {
        {2, 0, "Wrong indices for matrix!  Attempted to access (2, 0), but matrix is of size (2, 3)"},
        {0, 3, "Wrong indices for matrix!  Attempted to access (0, 3), but matrix is of size (2, 3)"},
        {100000, 100000, "Attempted to access (100000, 100000)"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        m(c.row, c.col) = 42.0F;
        // Reading after the write shows that the 42 was not kept for later reads.
        const float read = m(c.row, c.col);
        // The cast selects the const overload, which needs its own range check.
        const float constRead = static_cast<const Matrix<float>&>(m)(c.row, c.col);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read, 0.0F);
        EXPECT_EQ(constRead, 0.0F);
        EXPECT_NE(log.find(std::string("VELNORALib ERROR:    Matrix: ") + "Wrong indices"), std::string::npos)
            << log;
        EXPECT_NE(log.find(c.expectedText), std::string::npos) << log;
    }
    for (uint32_t r = 0; r < 2; ++r) {
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(m(r, c), 1.5F);
    }
}

}  // namespace
}  // namespace VelnoraCpp
