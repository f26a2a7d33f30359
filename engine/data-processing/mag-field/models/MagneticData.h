#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The magnetic summary of one step: the field's strength, spread and dip over the magnetometer samples
// collected since the previous step, with their number, mean time and time span. Built once by the
// magnetic-field controller and then only read (the particle filter's magnetic matching reads the fields
// directly), so any thread may read it.
class MagneticData {
  public:
    MagneticData(float magnitudeMean, float magnitudeStd, float dip, int32_t numSamples, double meanTime_ms,
                 float timeSpan_ms)
        : magnitudeMean(magnitudeMean),
          magnitudeStd(magnitudeStd),
          dip(dip),
          numSamples(numSamples),
          meanTime_ms(meanTime_ms),
          timeSpan_ms(timeSpan_ms) {}
    virtual ~MagneticData() = default;

    // Mean of the field vectors' norms, µT.
    float magnitudeMean;
    // Their sample standard deviation (divisor n - 1; 0 for one sample), µT.
    float magnitudeStd;
    // Dip angle, radians in [-π, π): asin(mean component along gravity / magnitudeMean).
    float dip;
    // Number of magnetometer samples summarised.
    int32_t numSamples;
    // Mean of the samples' system times, Unix milliseconds.
    double meanTime_ms;
    // Last sample time minus first sample time, milliseconds.
    float timeSpan_ms;
};

}  // namespace VelnoraCpp
