/*
 * Checks the component order of the engine's Quaternion and the MathCalc helpers that work on
 * Eigen quaternions. An attitude turns phone coordinates into global ones through toGlobalFrame,
 * toPhoneFrame undoes this, and getHeading reduces an attitude to an angle in the global x-y
 * plane. Float and double are both exercised for the rotation of a quaternion and for the heading.
 */
#include "engine/utils/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.1415927F;

TEST(QuaternionTest, HoldsItsComponents) {
    // The constructor takes w first, then x, y and z.
    const auto q = std::make_shared<const Quaternion<float>>(0.5F, -0.5F, 0.25F, 1.0F);
    EXPECT_EQ(q->getW(), 0.5F);
    EXPECT_EQ(q->getX(), -0.5F);
    EXPECT_EQ(q->getY(), 0.25F);
    EXPECT_EQ(q->getZ(), 1.0F);
}

TEST(QuaternionTest, FrameRotations) {
    // +90° about z takes the phone's y axis to global -x.
    const Eigen::Quaternionf q(Eigen::AngleAxisf(kPi / 2, Eigen::Vector3f::UnitZ()));
    const Eigen::Vector3f y = Eigen::Vector3f::UnitY();
    EXPECT_TRUE(MathCalc::toGlobalFrame(q, y).isApprox(-Eigen::Vector3f::UnitX(), 1e-6F));
    EXPECT_TRUE(MathCalc::toPhoneFrame(q, -Eigen::Vector3f::UnitX()).isApprox(y, 1e-6F));
    // The rotation vector travels as a quaternion with w = 0 and the vector in x, y, z, so unit y
    // must come out as -x with w still 0.
    const Eigen::Quaternionf rotated = MathCalc::toGlobalFrame(q, Eigen::Quaternionf(0, 0, 1, 0));
    EXPECT_NEAR(rotated.w(), 0.0F, 1e-6F);
    EXPECT_TRUE(rotated.vec().isApprox(-Eigen::Vector3f::UnitX(), 1e-6F));
    const Eigen::Quaterniond qd(Eigen::AngleAxisd(M_PI / 2, Eigen::Vector3d::UnitZ()));
    EXPECT_TRUE(MathCalc::toGlobalFrame(qd, Eigen::Quaterniond(0, 0, 1, 0))
                    .vec()
                    .isApprox(-Eigen::Vector3d::UnitX()));
    // A round trip returns the vector.
    const Eigen::Quaternionf tilt(Eigen::AngleAxisf(0.7F, Eigen::Vector3f(1, 2, 3).normalized()));
    const Eigen::Vector3f v(0.3F, -1.2F, 2.0F);
    EXPECT_TRUE(MathCalc::toPhoneFrame(tilt, MathCalc::toGlobalFrame(tilt, v)).isApprox(v, 1e-5F));
}

TEST(QuaternionTest, AddIsComponentWiseAndNotNormalised) {
    const Eigen::Quaternionf sum =
        MathCalc::add(Eigen::Quaternionf(1, 0, 0, 0), Eigen::Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(sum.coeffs(), Eigen::Vector4f(1, 0, 0, 1));  // x, y, z, w
    EXPECT_NEAR(sum.norm(), std::sqrt(2.0F), 1e-6F);
}

TEST(QuaternionTest, HeadingFromAttitude) {
    // Lying flat, top edge along global +y: atan2(1, 0).
    EXPECT_NEAR(MathCalc::getHeading(Eigen::Quaternionf::Identity()), kPi / 2, 1e-6F);
    EXPECT_NEAR(MathCalc::getHeading(Eigen::Quaterniond::Identity()), M_PI / 2, 1e-7);
    const Eigen::Quaternionf quarterTurn(Eigen::AngleAxisf(kPi / 2, Eigen::Vector3f::UnitZ()));
    // A heading along -x sits on the cut of atan2, where rounding decides between +pi and -pi,
    // hence the absolute value.
    EXPECT_NEAR(std::abs(MathCalc::getHeading(quarterTurn)), kPi, 1e-6F);
    // Held upright (top edge along -z after a quarter turn about x), the back points along the heading.
    const Eigen::Quaternionf upright(Eigen::AngleAxisf(-kPi / 2, Eigen::Vector3f::UnitX()));
    // Here the phone's -z axis turns to global -y, so the expected heading is atan2(-1, 0) =
    // -pi/2.
    const Eigen::Vector3f back = MathCalc::toGlobalFrame(upright, Eigen::Vector3f(0, 0, -1));
    EXPECT_NEAR(MathCalc::getHeading(upright), std::atan2(back.y(), back.x()), 1e-3F);
    // The dot product 8 divided by the length 2 of the second vector gives 4.
    EXPECT_NEAR(MathCalc::scalarProjection(Eigen::Vector3f(3, 4, 0), Eigen::Vector3f(0, 2, 0)), 4.0F, 1e-6F);
}

}  // namespace
}  // namespace VelnoraCpp
