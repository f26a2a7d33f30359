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
        const Vector<T, N> next = multiply(F, x);
        x = next;
    }

    // P <- F P F^T + Q.
    template <typename T, int N>
    static void predictCovar(const Matrix<T, N, N>& F, const Matrix<T, N, N>& Q, Matrix<T, N, N>& P) {
        const Matrix<T, N, N> FP = multiply(F, P);
        P = multiply(FP, F.transpose()) + Q;
    }

    // The same two steps for a transition F whose rows below the first K are those of the identity, given
    // by its first K rows `Ftop` (K x N, fixed sizes): x <- F x and P <- F P F^T + Q touch only the first K
    // elements of x and the first K rows and columns of P, in K N (N + 1) operations instead of 2 N^3.
    template <typename T, int K, int N>
    static void predictTopRows(const Matrix<T, K, N>& Ftop, Vector<T, N>& x) {
        static_assert(K != Eigen::Dynamic && N != Eigen::Dynamic, "fixed sizes only");
        const Vector<T, K> top = multiply(Ftop, x);
        x.template head<K>() = top;
    }
    template <typename T, int K, int N>
    static void predictCovarTopRows(const Matrix<T, K, N>& Ftop, const Matrix<T, N, N>& Q,
                                    Matrix<T, N, N>& P) {
        static_assert(K != Eigen::Dynamic && N != Eigen::Dynamic, "fixed sizes only");
        // F P: only the first K rows change. (F P) F^T: only the first K columns change.
        const Matrix<T, K, N> top = multiply(Ftop, P);
        P.template topRows<K>() = top;
        const Matrix<T, N, K> left = multiply(P, Ftop.transpose());
        P.template leftCols<K>() = left;
        P += Q;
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
        return z - multiply(H, x);
    }

    // K = P H^T (H P H^T + R)^-1, the innovation covariance inverted with a general dense inverse.
    template <typename T, int M, int N>
    Matrix<T, N, M> getKalmanGain(const Matrix<T, M, N>& H, const Matrix<T, M, M>& R,
                                  const Matrix<T, N, N>& P) const {
        const Matrix<T, N, M> PHt = multiply(P, H.transpose());
        const Matrix<T, M, M> S = multiply(H, PHt) + R;
        const Matrix<T, M, M> inverse = S.inverse();
        return multiply(PHt, inverse);
    }

    // x <- x + K y; P <- (I - K H) P (I - K H)^T + K R K^T (the Joseph form, which keeps P symmetric and
    // positive semi-definite whatever the gain), I being the identity of H's column count. The n x n
    // factor I - K H is never formed: (I - K H) P = P - K (H P), and that times (I - K H)^T is
    // (I - K H) P - ((I - K H) P H^T) K^T, products of n x m and m x n matrices only.
    template <typename T, int M, int N>
    static void applyKalmanGain(const Matrix<T, N, M>& K, const Vector<T, M>& y, const Matrix<T, M, N>& H,
                                const Matrix<T, M, M>& R, Vector<T, N>& x, Matrix<T, N, N>& P) {
        x += multiply(K, y);
        const Matrix<T, M, N> HP = multiply(H, P);
        const Matrix<T, N, N> AP = P - multiply(K, HP);
        const Matrix<T, N, M> APHt = multiply(AP, H.transpose());
        const Matrix<T, N, M> KR = multiply(K, R);
        P = AP - multiply(APHt, K.transpose()) + multiply(KR, K.transpose());
    }

  private:
    // a b. Fixed sizes take the coefficient-wise product, which for matrices this small beats the blocked
    // one that Eigen picks from 20 rows, columns and depth together; both never allocate. Dynamic sizes
    // take Eigen's product. The arguments must outlive the returned expression.
    template <typename A, typename B>
    static auto multiply(const A& a, const B& b) {
        if constexpr (A::SizeAtCompileTime != Eigen::Dynamic && B::SizeAtCompileTime != Eigen::Dynamic) {
            return a.lazyProduct(b);
        } else {
            return a * b;
        }
    }
};

}  // namespace VelnoraCpp
