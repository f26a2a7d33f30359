/*
 * A macro generates the register and unregister pair for each listener type, and each pair works
 * on that type's vector inside one tuple, which tests read through `listeners<T>()`. The heading,
 * transition and floor-change getters answer from values or a function that a test sets
 * beforehand. One mutex guards all of this, while the destruction flag is atomic and needs no
 * lock. Listeners and the classifier are copied out under the lock and called without it, so they
 * may call back into this object.
 */
#pragma once

// A stand-in for the data-processing hub's registration bundle: it keeps every registration per listener
// type, so that a test sees what a stage registered and calls the listeners itself. Registering a pointer
// twice keeps one entry. Subclasses may override a pair to route one kind of listener elsewhere. Any
// thread may call any operation.

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/OnPossibleDeltaHeightEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"

namespace VelnoraCpp::TestSupport {

// Listeners are held as raw pointers and never deleted here, so a listener must unregister, or
// outlive the test's calls to it, before its pointer becomes invalid.
class FakeProcessingListeners : public IDataProcessingListeners {
  public:
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

// The vector is picked by its type, so `Type` must name exactly one vector in `listeners_`;
// otherwise `std::get` does not compile. A repeated registration keeps the first position: A, B, A
// gives A, B. A single unregister therefore removes the listener however often it was registered,
// and unregistering an unknown pointer changes nothing.
#define VL_FAKE_KEEP(Register, UnRegister, Type)                                                   \
    void Register(Type* listener) override {                                                       \
        std::lock_guard<std::mutex> lock(mutex_);                                                  \
        auto& kept = std::get<std::vector<Type*>>(listeners_);                                     \
        if (std::find(kept.begin(), kept.end(), listener) == kept.end()) kept.push_back(listener); \
    }                                                                                              \
    void UnRegister(Type* listener) override {                                                     \
        std::lock_guard<std::mutex> lock(mutex_);                                                  \
        std::erase(std::get<std::vector<Type*>>(listeners_), listener);                            \
    }
    // A new kind of listener needs both a line here and a vector in the tuple below. The two
    // orders need not match, because the lookup goes by type.
    VL_FAKE_KEEP(registerBeaconProximityListener, unRegisterBeaconProximityListener,
                 OnBeaconProximityListener)
    VL_FAKE_KEEP(registerBleAdHocListener, unRegisterBleAdHocListener, BleAdHocLocationListener)
    VL_FAKE_KEEP(registerStepListener, unRegisterStepListener, RealTimeStepListener)
    VL_FAKE_KEEP(registerIsMovingListener, unRegisterIsMovingListener, IsMovingListener)
    VL_FAKE_KEEP(registerHeadingEstimateListener, unRegisterHeadingEstimateListener,
                 OnHeadingEstimateListener)
    VL_FAKE_KEEP(registerTurnDetectedListener, unRegisterTurnDetectedListener, OnTurnDetectedListener)
    VL_FAKE_KEEP(registerMagneticDataReadyListener, unRegisterMagneticDataReadyListener,
                 IMagneticDataReadyListener)
    VL_FAKE_KEEP(registerGpsCellularListener, unRegisterGpsCellularListener, OnGpsCellularEventListener)
    VL_FAKE_KEEP(registerIndoorOutdoorListener, unRegisterIndoorOutdoorListener,
                 ILocationStatusChangeListener)
    VL_FAKE_KEEP(registerNearbyPropertiesBuildingsListener, unRegisterNearbyPropertiesBuildingsListener,
                 INearbyPropertiesBuildingsListener)
    VL_FAKE_KEEP(registerWifiConnectivityListener, unRegisterWifiConnectivityListener,
                 OnWifiConnectivityUpdateListener)
    VL_FAKE_KEEP(registerSmoothBleListener, unRegisterSmoothBleListener, IRssSmoothBleListener)
    VL_FAKE_KEEP(registerSmoothWifiListener, unRegisterSmoothWifiListener, IRssSmoothWifiListener)
    VL_FAKE_KEEP(registerBleRssPositionListener, unRegisterBleRssPositionListener, IRssBlePositionListener)
    VL_FAKE_KEEP(registerWifiRssPositionListener, unRegisterWifiRssPositionListener, IRssWifiPositionListener)
    VL_FAKE_KEEP(registerFloorChangeListener, unRegisterFloorChangeListener, IPossibleFloorChangeListener)
    VL_FAKE_KEEP(registerPlacementChangeListener, unRegisterPlacementChangeListener, IPlacementChangeListener)
    VL_FAKE_KEEP(registerTrajectoryGraphListener, unRegisterTrajectoryGraphListener, TrajectoryGraphListener)
    VL_FAKE_KEEP(registerRelativeHeightChangeListener, unRegisterRelativeHeightChangeListener,
                 IRelativeHeightChangeListener)
    VL_FAKE_KEEP(registerDeltaHeightChangeListener, unRegisterDeltaHeightChangeListener,
                 OnPossibleDeltaHeightEventListener)
#undef VL_FAKE_KEEP

    // The listeners of type T registered now, in registration order.
    template <typename T>
    std::vector<T*> listeners() const {
        // The result is a snapshot: later registrations do not appear in it, and a listener
        // unregistered afterwards is still in it. `T` must be the exact registered type, as a base
        // or derived class has no vector of its own in the tuple.
        std::lock_guard<std::mutex> lock(mutex_);
        return std::get<std::vector<T*>>(listeners_);
    }

    // The phone heading that `getCurPhoneHeading` returns; empty until a test sets one.
    std::optional<HeadingData> getCurPhoneHeading() const override {
        // Returned by value, so the caller's heading does not change when a test sets another one.
        std::lock_guard<std::mutex> lock(mutex_);
        return phoneHeading_;
    }
    void setCurPhoneHeading(std::optional<HeadingData> heading) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Passing `std::nullopt` makes the getter answer empty again.
        phoneHeading_ = heading;
    }

    // The height change in progress that `getCurTransitionStatus` returns; empty until a test sets one.
    std::optional<StableHeightChangeEvent> getCurTransitionStatus() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Independent of the classifier below: setting a status does not make
        // `getPossibleFloorChangeEvent` report anything.
        return transitionStatus_;
    }
    void setCurTransitionStatus(std::optional<StableHeightChangeEvent> status) {
        std::lock_guard<std::mutex> lock(mutex_);
        transitionStatus_ = status;
    }

    // `getPossibleFloorChangeEvent` returns what the classifier a test sets gives; empty without one.
    using FloorChangeClassifier = std::function<std::optional<FloorChange>(const StableHeightChangeEvent&)>;
    std::optional<FloorChange> getPossibleFloorChangeEvent(
        const StableHeightChangeEvent& event) const override {
        // The function is copied under the lock and run after it is released. Run under the lock,
        // a classifier that called a getter or setter of this object would deadlock, as
        // `std::mutex` is not recursive.
        FloorChangeClassifier classifier;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            classifier = floorChangeClassifier_;
        }
        // The test for an empty function is needed because calling an empty `std::function` throws
        // `std::bad_function_call`.
        return classifier ? classifier(event) : std::nullopt;
    }
    // Calls already under way finish with the classifier they copied. Since it runs without the
    // lock, several threads may be in it at once, so state it shares needs its own protection, and
    // whatever it captures by reference must outlive its use.
    void setFloorChangeClassifier(FloorChangeClassifier classifier) {
        std::lock_guard<std::mutex> lock(mutex_);
        floorChangeClassifier_ = std::move(classifier);
    }

    // Makes `isBeingDestroyed` true, as the hub's destructor does first.
    std::atomic<bool> beingDestroyed{false};

  private:
    // Mutable because the const getters lock it too. It guards the members below, but not
    // `beingDestroyed`.
    mutable std::mutex mutex_;
    // Each vector type may occur only once, since both the macro and `listeners<T>()` select by
    // type.
    std::tuple<std::vector<OnBeaconProximityListener*>, std::vector<BleAdHocLocationListener*>,
               std::vector<RealTimeStepListener*>, std::vector<OnTurnDetectedListener*>,
               std::vector<IMagneticDataReadyListener*>, std::vector<OnGpsCellularEventListener*>,
               std::vector<ILocationStatusChangeListener*>, std::vector<INearbyPropertiesBuildingsListener*>,
               std::vector<OnWifiConnectivityUpdateListener*>, std::vector<IRssSmoothBleListener*>,
               std::vector<IRssSmoothWifiListener*>, std::vector<IRssBlePositionListener*>,
               std::vector<IRssWifiPositionListener*>, std::vector<IPossibleFloorChangeListener*>,
               std::vector<IsMovingListener*>, std::vector<OnHeadingEstimateListener*>,
               std::vector<IPlacementChangeListener*>, std::vector<TrajectoryGraphListener*>,
               std::vector<IRelativeHeightChangeListener*>, std::vector<OnPossibleDeltaHeightEventListener*>>
        listeners_;
    std::optional<HeadingData> phoneHeading_;
    std::optional<StableHeightChangeEvent> transitionStatus_;
    // Empty until a test sets one; until then each height change is answered with no floor change.
    FloorChangeClassifier floorChangeClassifier_;
};

}  // namespace VelnoraCpp::TestSupport
