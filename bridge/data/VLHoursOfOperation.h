#pragma once

// The opening hours of a place: its opening periods in order. The list is read and replaced whole;
// what a reader gets is a copy of the list (the periods themselves are shared). No lock: the list
// belongs to the thread that fills it.

#include <memory>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLHoursOfOperation : public PlatformObject {
  public:
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;

    // No periods.
    VLHoursOfOperation() = default;
    explicit VLHoursOfOperation(Periods daysOfOperation) : daysOfOperation_(std::move(daysOfOperation)) {}
    ~VLHoursOfOperation() override = default;

    // New hours holding the given periods, in order.
    static std::shared_ptr<VLHoursOfOperation> initWithArray(Periods daysOfOperation) {
        return std::make_shared<VLHoursOfOperation>(std::move(daysOfOperation));
    }

    Periods daysOfOperation() const { return daysOfOperation_; }
    void setDaysOfOperation(Periods daysOfOperation) { daysOfOperation_ = std::move(daysOfOperation); }

  private:
    Periods daysOfOperation_;
};

}  // namespace Velnora
