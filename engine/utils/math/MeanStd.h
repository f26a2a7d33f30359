#pragma once

namespace VelnoraCpp {

// A mean with its standard deviation, in the number type T (the engine uses single precision).
// A plain record: readers use the two fields directly.
template <typename T>
class MeanStd {
  public:
    MeanStd(T meanValue, T stdValue) : mean(meanValue), std(stdValue) {}
    virtual ~MeanStd() = default;

    MeanStd(const MeanStd&) = default;
    MeanStd& operator=(const MeanStd&) = default;

    T mean;
    T std;
};

}  // namespace VelnoraCpp
