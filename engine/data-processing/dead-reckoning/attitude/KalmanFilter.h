#pragma once

#include <Eigen/Core>
#include <Eigen/LU>

namespace VelnoraCpp {

// The steps of a linear Kalman filter on a state x with covariance P, written once for dynamically sized
// matrices (Eigen::MatrixXf) and fixed-size ones (Eigen::Matrix<float, 9, 9>): each operation is a
// template over the scalar type and the sizes, and fixed sizes run without a heap allocation. No data
// and no virtual operations: the attitude filter derives from it as an empty base. The caller owns every
// argument and passes consistent sizes and a measurement noise R with positive diagonal entries;
// results are written into the arguments taken by reference. Safe on any thread.
class KalmanFilter {
  public:
    template <typename T, int N>
    using Vector = Eigen::Matrix<T, N, 1>;
    template <typename T, int Rows, int Cols>
    using Matrix = Eigen::Matrix<T, Rows, Cols>;

    // x <- F x.
    template <typename T, int N = Eigen::Dynamic>
    static void predict(const Matrix<T, N, N>& F, Vector<T, N>& x) {
        x = F * x;
    }

    // P <- F P F^T + Q.
    template <typename T, int N>
    static void predictCovar(const Matrix<T, N, N>& F, const Matrix<T, N, N>& Q, Matrix<T, N, N>& P) {
        P = F * P * F.transpose() + Q;
    }

    // One measurement update with measurement z (m), observation matrix H (m x n) and measurement noise
    // R (m x m): y = getResidual(z, H, x), K = getKalmanGain(H, R, P), then applyKalmanGain. Callers pass
    // as z a difference already (measured minus predicted); the residual subtracts H x from it.
    template <typename T, int M, int N>
    void update(const Vector<T, M>& z, const Matrix<T, M, N>& H, const Matrix<T, M, M>& R, Vector<T, N>& x,
                Matrix<T, N, N>& P) const {
        const Vector<T, M> y = getResidual(z, H, x);
        const Matrix<T, N, M> K = getKalmanGain(H, R, P);
        applyKalmanGain(K, y, H, R, x, P);
    }

    // The innovation y = z - H x.
    template <typename T, int M, int N>
    Vector<T, M> getResidual(const Vector<T, M>& z, const Matrix<T, M, N>& H, const Vector<T, N>& x) const {
        return z - H * x;
    }

    // K = P H^T (H P H^T + R)^-1, the innovation covariance inverted with a general dense inverse.
    template <typename T, int M, int N>
    Matrix<T, N, M> getKalmanGain(const Matrix<T, M, N>& H, const Matrix<T, M, M>& R,
                                  const Matrix<T, N, N>& P) const {
        const Matrix<T, N, M> PHt = P * H.transpose();
        const Matrix<T, M, M> S = H * PHt + R;
        return PHt * S.inverse();
    }

    // x <- x + K y; P <- (I - K H) P (I - K H)^T + K R K^T (the Joseph form, which keeps P symmetric and
    // positive semi-definite whatever the gain), I being the identity of H's column count.
    template <typename T, int M, int N>
    static void applyKalmanGain(const Matrix<T, N, M>& K, const Vector<T, M>& y, const Matrix<T, M, N>& H,
                                const Matrix<T, M, M>& R, Vector<T, N>& x, Matrix<T, N, N>& P) {
        x += K * y;
        const Matrix<T, N, N> A = Matrix<T, N, N>::Identity(H.cols(), H.cols()) - K * H;
        P = A * P * A.transpose() + K * R * K.transpose();
    }
};

}  // namespace VelnoraCpp
