/*
 * Records what the analytics managers register and upload, and plays the engine's part of calling
 * them back. The two bundles pass each register and unregister call to a Registered set, and
 * moveTo() and report() broadcast through that set to whoever is registered at that moment. In the
 * other direction, the recording callbacks turn each upload into an UploadedPackage, which parse()
 * decodes into a protobuf message. The sets hold plain pointers, so a manager has to unregister
 * its listeners before they are destroyed.
 */
#pragma once

// Listener bundles for the analytics managers' tests: they keep the registrations the managers make and
// let a test broadcast to the registered listeners, on the test's thread, as the intake and the service
// manager do on theirs.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/background/OnImmediateBackgroundListener.h"
#include "engine/swig-bridge/AnalyticsCallback.h"
#include "engine/swig-bridge/MobileAnalyticsCallback.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/CallRecording.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/PositionFusionListeners.h"

namespace VelnoraCpp::TestSupport {

// A registration set that a test can broadcast to.
template <typename Listener>
class Registered {
  public:
    // A listener that is already present is not added again, so registering twice still gives one
    // call per broadcast and needs one removal.
    void add(Listener* listener) {
        MutexLock lock(mutex_);
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }
    // Removing a listener that is not registered changes nothing.
    void remove(Listener* listener) {
        MutexLock lock(mutex_);
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }
    size_t size() const {
        MutexLock lock(mutex_);
        return listeners_.size();
    }
    // Copies the list under the lock and makes the calls after releasing it, so a listener may
    // register or unregister from inside its own callback without meeting a held mutex. Such a
    // change counts from the next broadcast on: a listener removed halfway through this one is
    // still called and must stay alive until it ends.
    template <typename Call>
    void each(Call call) const {
        std::vector<Listener*> listeners;
        {
            MutexLock lock(mutex_);
            listeners = listeners_;
        }
        for (Listener* listener : listeners) call(*listener);
    }

  private:
    // Mutable because size() and each() are const and still have to lock.
    mutable Mutex mutex_;
    std::vector<Listener*> listeners_ VL_GUARDED_BY(mutex_);
};

// The intake's face, keeping the immediate-background listeners.
class BackgroundDataSources : public HubFakeDataSources {
  public:
    void registerImmediateBackgroundListener(OnImmediateBackgroundListener* listener) override {
        background.add(listener);
    }
    void unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener* listener) override {
        background.remove(listener);
    }
    // Calls the listeners on the caller's thread and returns when the last of them has.
    void moveTo(bool isForeground) {
        background.each(
            [isForeground](OnImmediateBackgroundListener& l) { l.onImmediateBackgroundEvent(isForeground); });
    }

    // Public so that a test can check with size() whether a manager has registered or
    // unregistered.
    Registered<OnImmediateBackgroundListener> background;
};

// The fusion bundle, keeping the location-status and positioning listeners.
class StatusAndPositionListeners : public PositionFusionListeners {
  public:
    bool isBeingDestroyed() const override { return false; }
    void registerLocationStatusChangeListener(ILocationStatusChangeListener* listener) override {
        statuses.add(listener);
    }
    void unRegisterLocationStatusChangeListener(ILocationStatusChangeListener* listener) override {
        statuses.remove(listener);
    }
    void registerPositioningListener(PositioningListener* listener) override { positions.add(listener); }
    void unRegisterPositioningListener(PositioningListener* listener) override { positions.remove(listener); }

    // The pointer's type picks the overload and with it the set of listeners. A bare nullptr would
    // fit both overloads and not compile, so a null report needs a typed pointer.
    void report(std::shared_ptr<const LocationStatus> status) {
        statuses.each([&status](ILocationStatusChangeListener& l) { l.onLocationStatusChange(status); });
    }
    void report(std::shared_ptr<const IPosition> position) {
        positions.each([&position](PositioningListener& l) { l.onPositionChange(position); });
    }

    Registered<ILocationStatusChangeListener> statuses;
    Registered<PositioningListener> positions;
};

// One package handed to a host upload callback.
struct UploadedPackage {
    // The id passed beside the map, kept apart from the map's keys so that a test can compare the
    // two.
    int32_t propertyId;
    // The map's key and bytes (exactly one entry is expected).
    std::vector<int32_t> keys;
    // Stays empty when the entry's array is null, while the key is still listed. With more than
    // one entry it holds the last non-null array visited.
    std::vector<char> bytes;
};

inline UploadedPackage uploaded(int32_t propertyId, const HashMap<int32_t, ByteArray>& packages) {
    UploadedPackage package{propertyId, {}, {}};
    for (const auto& [key, bytes] : packages) {
        package.keys.push_back(key);
        if (bytes != nullptr) package.bytes = bytes->getCharArray();
    }
    return package;
}

class RecordingAnalyticsCallback : public AnalyticsCallback {
  public:
    void sendAnalyticsPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) override {
        packages_.add(uploaded(propertyId, packages));
    }
    // Ignores the data and answers with an empty string.
    std::string setConfiguration(char* /*data*/, size_t /*length*/) override { return {}; }
    std::vector<UploadedPackage> packages() const { return packages_.all(); }

  private:
    Recorded<UploadedPackage> packages_;
};

class RecordingMobileAnalyticsCallback : public MobileAnalyticsCallback {
  public:
    void sendMobileAnalyticsPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) override {
        packages_.add(uploaded(propertyId, packages));
    }
    std::vector<UploadedPackage> packages() const { return packages_.all(); }

  private:
    Recorded<UploadedPackage> packages_;
};

// Parses the bytes of an uploaded package into `message`.
template <typename Message>
bool parse(const UploadedPackage& package, Message& message) {
    // Zero bytes are a valid encoding of a protobuf message without required fields, so a true
    // result alone does not show that the package held anything; check its fields too.
    return message.ParseFromArray(package.bytes.data(), static_cast<int>(package.bytes.size()));
}

}  // namespace VelnoraCpp::TestSupport
