#pragma once

// Test doubles of the listeners of the indoor/outdoor outputs: location statuses and nearby properties
// and buildings. Each keeps, in arrival order, what it was called with; both are thread-safe, so the
// building detector may call them from its queue while the test reads. isBeingDestroyed() is false.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "tests/support/IntakeRecorders.h"

namespace VelnoraCpp::TestSupport {

// Records every status it is given.
class LocationStatusRecorder : public ILocationStatusChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override {
        statuses.add(std::move(status));
    }
    Recorded<std::shared_ptr<const LocationStatus>> statuses;
};

// Records every nearby call as the operation's name and the list object it was given.
class NearbyRecorder : public INearbyPropertiesBuildingsListener {
  public:
    struct Call {
        std::string name;
        std::shared_ptr<std::vector<int>> ids;
    };
    bool isBeingDestroyed() const override { return false; }
    void addNearbyProperties(std::shared_ptr<std::vector<int>> ids) override {
        calls.add({"addNearbyProperties", std::move(ids)});
    }
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> ids) override {
        calls.add({"removeNearbyProperties", std::move(ids)});
    }
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override {
        calls.add({"addNearbyBuildings", std::move(ids)});
    }
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override {
        calls.add({"removeNearbyBuildings", std::move(ids)});
    }
    Recorded<Call> calls;
};

}  // namespace VelnoraCpp::TestSupport
