#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VelnoraCpp {

class Step;

// The running vector sum of the steps of the trajectory-graph edge being walked, by step heading and by
// gyro-integrated direction. Angles in radians wrapped into [−π, π), lengths in map metres. A plain value
// used on one queue.
class LongTermResultantVector {
  public:
    LongTermResultantVector() = default;
    virtual ~LongTermResultantVector() = default;

    // Adds a step of heading h and length L × `scale` (map metres); a null step is ignored. The heading is
    // the step's attitude-filter heading (0 when it has none); see the .cpp.
    void processStep(const std::shared_ptr<const Step>& step, float scale);
    // Zeroes every field.
    void clear();
    // The angles (degrees) and distances, for log lines.
    std::string toString() const;

    // The heading a step is accumulated with.
    static float stepHeading(const Step& step);

    float getDistVectorSumByHeading() const { return distVectorSumByHeading_; }
    void setDistVectorSumByHeading(float value) { distVectorSumByHeading_ = value; }
    float getResultantHeading() const { return resultantHeading_; }
    void setResultantHeading(float value) { resultantHeading_ = value; }
    float getResultantAngleFromFirstStepByHeading() const { return resultantAngleFromFirstStepByHeading_; }
    void setResultantAngleFromFirstStepByHeading(float value) {
        resultantAngleFromFirstStepByHeading_ = value;
    }
    float getDistVectorSumByGyro() const { return distVectorSumByGyro_; }
    void setDistVectorSumByGyro(float value) { distVectorSumByGyro_ = value; }
    float getResultantAngleFromFirstStepByGyro() const { return resultantAngleFromFirstStepByGyro_; }
    void setResultantAngleFromFirstStepByGyro(float value) { resultantAngleFromFirstStepByGyro_ = value; }
    float getRelativeStepAngleByHeading() const { return relativeStepAngleByHeading_; }
    void setRelativeStepAngleByHeading(float value) { relativeStepAngleByHeading_ = value; }
    float getRelativeStepAngleByGyro() const { return relativeStepAngleByGyro_; }
    void setRelativeStepAngleByGyro(float value) { relativeStepAngleByGyro_ = value; }
    float getResultantAndLastStepAngleByHeading() const { return resultantAndLastStepAngleByHeading_; }
    void setResultantAndLastStepAngleByHeading(float value) { resultantAndLastStepAngleByHeading_ = value; }
    float getResultantAndLastStepAngleByGyro() const { return resultantAndLastStepAngleByGyro_; }
    void setResultantAndLastStepAngleByGyro(float value) { resultantAndLastStepAngleByGyro_ = value; }
    int32_t getNumSteps() const { return numSteps_; }
    void setNumSteps(int32_t value) { numSteps_ = value; }
    float getDistScalarSum() const { return distScalarSum_; }
    void setDistScalarSum(float value) { distScalarSum_ = value; }
    float getFirstStepHeading() const { return firstStepHeading_; }
    void setFirstStepHeading(float value) { firstStepHeading_ = value; }
    double getLastStepTimestamp() const { return lastStepTimestamp_; }
    void setLastStepTimestamp(double value) { lastStepTimestamp_ = value; }

  private:
    float distVectorSumByHeading_ = 0.0F;
    float resultantHeading_ = 0.0F;
    float resultantAngleFromFirstStepByHeading_ = 0.0F;
    float distVectorSumByGyro_ = 0.0F;
    float resultantAngleFromFirstStepByGyro_ = 0.0F;
    float relativeStepAngleByHeading_ = 0.0F;
    float relativeStepAngleByGyro_ = 0.0F;
    float resultantAndLastStepAngleByHeading_ = 0.0F;
    float resultantAndLastStepAngleByGyro_ = 0.0F;
    int32_t numSteps_ = 0;
    float distScalarSum_ = 0.0F;
    float firstStepHeading_ = 0.0F;
    double lastStepTimestamp_ = 0.0;
};

}  // namespace VelnoraCpp
