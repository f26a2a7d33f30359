#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PositionAnimation.h"
#include "engine/data-sources/data-capture/DataCaptureEventList.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"

namespace CalibrationProto {
class DataCapturePackage;
}  // namespace CalibrationProto

namespace VelnoraCpp {

class VelnoraPositioningCpp;

// The ground-truth stream of a data-capture replay: sends the recorded ground-truth path to the
// developer plot channel "ground_truth_path" and animates a point along it, on the replay clock, so
// that the point reaches each mark when it is due; every animated point goes to the channel
// "ground_truth_pt". It takes no part in the completion of a pass.
//
// Threads: the stream task runs on the queue "DataCaptureGroundTruth:"; animated points arrive on the
// animation's timer thread; `initialize` and `restart` run on the manager's threads (not on this
// stream's queue). Each task holds the list of marks it was started with.
class DataCaptureGroundTruthCallback : public OnPositionAnimationEventListener {
  public:
    static constexpr char kLogTag[] = "DataCaptureGroundTruth:";
    // Tag of the stream task.
    static constexpr char kTaskStream[] = "DataCapture-GroundTruth";
    // Sleeps of DataCaptureStream::kOffsetWait for another stream to set the replay clock.
    static constexpr int32_t kOffsetWaits = 10;

    using Events = DataCaptureEventList<GroundTruthEvent>::Events;

    DataCaptureGroundTruthCallback();
    // Stops the animation and the stream, waiting for its task.
    ~DataCaptureGroundTruthCallback() override;

    // Stores `facade` (borrowed), builds the marks from the package's ground-truth events, plots the path
    // and starts the stream.
    void initialize(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // The same without starting the stream.
    void prepare(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // Posts one stream task over the marks.
    void startDataTimer();
    // Ends the running task (waiting for it) and starts the stream again over the same marks.
    void restart();
    // Sends the marks as one JSON array to "ground_truth_path"; nothing (an error logged) when a mark
    // cannot be written (a coordinate that is not a number).
    void plotGroundTruthPath(const Events& events);
    // Sends the animated point as {"fId","x","y"} to "ground_truth_pt".
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override;

    // The marks, in recorded order; empty before the first preparation.
    std::shared_ptr<const Events> getEvents() const { return events_.get(); }

  private:
    void runStream(const std::shared_ptr<const Events>& events);
    // Logs the change of property, building or floor from `previous` to `next`, if any.
    static void logZoneChange(const GroundTruthEvent& previous, const GroundTruthEvent& next);

    DataCaptureStream stream_;
    std::atomic<VelnoraPositioningCpp*> facade_{nullptr};
    DataCaptureEventList<GroundTruthEvent> events_;
    PositionAnimation animation_;
};

}  // namespace VelnoraCpp
