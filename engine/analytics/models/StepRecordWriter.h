#pragma once

// Writers of the step record that the positioning-analytics package and the internal-state record share:
// their step, heading, attitude and magnetic messages have the same fields in two message families, so
// one template per message serves both. Each writes only what the step carries (see `writeStep`).

#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/utils/math/Quaternion.h"

namespace VelnoraCpp::StepRecordWriter {

// The quaternion's w, x, y and z.
template <typename Record>
void writeQuaternion(const Quaternion<float>& quaternion, Record* record) {
    record->set_w(quaternion.getW());
    record->set_x(quaternion.getX());
    record->set_y(quaternion.getY());
    record->set_z(quaternion.getZ());
}

// The heading, and its standard deviation when known.
template <typename Record>
void writeHeading(const HeadingData& heading, Record* record) {
    record->set_heading(heading.getHeading());
    if (const std::optional<float> std = heading.getHeadingStd()) record->set_headingstd(*std);
}

// The magnetic summary: intensity mean and deviation, dip, sample count, mean time and time span.
template <typename Record>
void writeMagneticData(const MagneticData& data, Record* record) {
    record->set_avgmagintensity(data.magnitudeMean);
    record->set_stdmagintensity(data.magnitudeStd);
    record->set_avgdip(data.dip);
    record->set_numpts(data.numSamples);
    record->mutable_avgtime()->set_unixtime_ms(data.meanTime_ms);
    record->set_deltatimems(data.timeSpan_ms);
}

// The step's time, length, gyro heading change, gyro heading and verified flag; its magnetic data,
// magnetic and attitude-filter headings and phone attitude when it has them; the pose-change flag always
// (false when the step does not say) and the pose-change gyro change only when it has one.
template <typename Record>
void writeStep(const Step& step, Record* record) {
    record->set_unixtime_ms(step.unixTime_ms);
    record->set_steplength(step.stepLength);
    record->set_deltagyro(step.deltaGyro);
    record->set_gyroheading(step.gyroHeading);
    record->set_isstepverified(step.isStepVerified);
    if (step.magneticData) writeMagneticData(*step.magneticData, record->mutable_magneticdata());
    if (step.magneticHeading) writeHeading(*step.magneticHeading, record->mutable_magneticheading());
    if (step.eskfHeading) writeHeading(*step.eskfHeading, record->mutable_eskfheading());
    if (step.phoneQuaternion) writeQuaternion(*step.phoneQuaternion, record->mutable_phonequaternion());
    record->set_posechangedetected(step.poseChangeDetected.value_or(false));
    if (step.poseChangeDeltaGyro)
        record->set_posechangedeltagyro(static_cast<float>(*step.poseChangeDeltaGyro));
}

}  // namespace VelnoraCpp::StepRecordWriter
