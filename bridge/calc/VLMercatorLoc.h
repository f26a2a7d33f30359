#pragma once

// A timed map point sample: a point, its accuracy and its timestamp, all replaceable. The point is
// read and replaced atomically, so a reader on another thread gets the old or the new point, never a
// torn reference; the two numbers belong to the thread that owns the sample.

#include <memory>

#include "bridge/calc/VLMercator.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMercatorLoc : public PlatformObject {
  public:
    // No point; accuracy and timestamp 0.
    VLMercatorLoc() = default;
    VLMercatorLoc(std::shared_ptr<VLMercator> mercator, double accuracy, double timestamp)
        : mercator_(std::move(mercator)), accuracy_(accuracy), timestamp_(timestamp) {}
    ~VLMercatorLoc() override = default;

    // A new sample that keeps `mercator` itself (no copy).
    static std::shared_ptr<VLMercatorLoc> initWithMercator_accuracy_timestamp(
        std::shared_ptr<VLMercator> mercator, double accuracy, double timestamp);

    std::shared_ptr<VLMercator> mercator() const { return mercator_.load(); }
    void setMercator(std::shared_ptr<VLMercator> mercator) { mercator_.store(std::move(mercator)); }
    double accuracy() const { return accuracy_; }
    void setAccuracy(double accuracy) { accuracy_ = accuracy; }
    double timestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

  private:
    AtomicSharedPtr<VLMercator> mercator_;
    double accuracy_ = 0.0;
    double timestamp_ = 0.0;
};

}  // namespace Velnora
