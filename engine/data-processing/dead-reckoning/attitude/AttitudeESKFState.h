#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

#include "engine/core/Confidence.h"

namespace VelnoraCpp {

// The attitude filter's estimate: the nine-element error state with its covariance, the nominal and the
// output attitude, and what the gyroscope prediction keeps between samples. A plain value; the filter
// holds it in a ThreadSafe wrapper and changes it only inside the wrapper's exclusive section.
//
// Quaternions are Hamilton (w, x, y, z) and rotate phone-frame vectors into north-east-down. Both stay
// unit-norm and finite: the filter renormalises after every change and resets a state that turns
// non-finite.
struct AttitudeESKFState {
    // x: elements 0-2 the vector part of the attitude error quaternion (half the small-angle error, phone
    // frame), 3-5 the gyroscope bias (rad/s), 6-8 the gravity-sensor bias (m/s^2).
    Eigen::Matrix<float, 9, 1> errorState = Eigen::Matrix<float, 9, 1>::Zero();
    // P, the covariance of x; zero until the initialisation.
    Eigen::Matrix<float, 9, 9> errorCovariance = Eigen::Matrix<float, 9, 9>::Zero();
    // q_n, propagated by the gyroscope and turned towards the magnetometer attitude.
    Eigen::Quaternionf nominalQuaternion = Eigen::Quaternionf::Identity();
    // q, the output attitude: q_n combined with the attitude error; every attitude query reads it.
    Eigen::Quaternionf phoneQuaternion = Eigen::Quaternionf::Identity();
    // The bias-corrected rate of the previous gyroscope sample (the raw rate for the first one), rad/s.
    Eigen::Vector3f lastGyroRate = Eigen::Vector3f::Zero();
    // Sensor time of the previous gyroscope sample, nanoseconds; 0 means none yet.
    double lastGyroSensorTime_ns = 0.0;
    // The attitude's confidence level.
    Confidence confidence = CONFIDENCE_UNKNOWN;
};

}  // namespace VelnoraCpp
