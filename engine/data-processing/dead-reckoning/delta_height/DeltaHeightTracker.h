#pragma once

#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/delta_height/IDetermineTransitionStatus.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"

namespace VelnoraCpp {

class IDataSourceListeners;

// Base of the height trackers (barometric and accelerometric): the intake they read and the listener
// of their running relative height. Neither pointer is owned; either may be null.
class DeltaHeightTracker : public IDetermineTransitionStatus {
  public:
    DeltaHeightTracker(IDataSourceListeners* dataSourceListeners,
                       IRelativeHeightChangeListener* relativeHeightChangeListener)
        : dataSourceListeners(dataSourceListeners),
          relativeHeightChangeListener(relativeHeightChangeListener) {}
    ~DeltaHeightTracker() override = default;

    std::optional<StableHeightChangeEvent> getTransitionStatus() override = 0;
    virtual std::string getLogTag() const { return "DeltaHeightTracker"; }

    // Passes the values to the relative-height listener when one is set.
    void notifyRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                    double timestamp) const {
        if (relativeHeightChangeListener != nullptr) {
            relativeHeightChangeListener->onRelativeHeightChange(source, deltaHeight, timestamp);
        }
    }

  protected:
    IDataSourceListeners* dataSourceListeners;
    IRelativeHeightChangeListener* relativeHeightChangeListener;
};

}  // namespace VelnoraCpp
