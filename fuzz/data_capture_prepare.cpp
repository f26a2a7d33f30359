// A data-capture package is a file that the host hands in for data-capture mode. The first byte picks the
// developer device type and the device type the engine runs as (three values each); the rest is the
// package's bytes. A DataCaptureManager is built from them and the preparations of its three replays run
// over whatever the parse gave (start refuses a package that did not parse, but the partial content is
// prepared here too), on the standard venue's description, so that synthetic fixes, platform indoor fixes
// and ground-truth marks find map data. The streams are not started. Nothing may crash, and the prepared
// events must hold what the package says: one signal event per record (two synthetic fixes added exactly
// when the recording has no fix and its property is known), each with the payload of its type only; one
// sensor event per record of a raw sensor type with as many values; one ground-truth mark per record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/calibration/events/CalibrationSignalEvent.h"
#include "engine/core/Current.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace {

using namespace VelnoraCpp;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "data_capture_prepare: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

bool installVenue() { return TestSupport::installVenueDescription(*TestSupport::standardVenue()) != nullptr; }

// Only the payload of the event's own type may be set.
void checkSignalEvent(const CalibrationSignalEvent& event) {
    const int32_t type = event.signalType;
    check(type == 0 || (type >= 1 && type <= 5) || type == 600);
    check(event.wifiList == nullptr || type == CalibrationSignalEvent::WIFI);
    check(event.bleList == nullptr || type == CalibrationSignalEvent::BLE);
    check(event.gpsEvent == nullptr ||
          (type == CalibrationSignalEvent::GPS && event.gpsEvent->position != nullptr));
    check(event.wifiConnectivityState == nullptr || type == CalibrationSignalEvent::WIFI_CONNECTIVITY);
    check(event.bleAdHocEvent == nullptr ||
          (type == CalibrationSignalEvent::BLE_AD_HOC && event.bleAdHocEvent->properties != nullptr &&
           event.bleAdHocEvent->payload != nullptr));
    check(event.imdfWifiEvent == nullptr || type == CalibrationSignalEvent::IMDF_WIFI);
    if (type == CalibrationSignalEvent::WIFI && DeveloperParams::device_type != 2)
        check(event.wifiList != nullptr);
    if (type == CalibrationSignalEvent::BLE) check(event.bleList != nullptr);
}

bool hasFix(const CalibrationProto::DataCapturePackage& package) {
    for (const CalibrationProto::SignalEvent& record : package.signalevents()) {
        if (record.signaltype() == CalibrationProto::SIGNAL_TYPE_GPS && record.has_gpsevent()) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool venue = installVenue();
    check(venue);
    fuzz::FuzzInput in(data, size);
    const uint8_t devices = in.selector(9);
    DeveloperParams::device_type = devices % 3;
    Current::device_type = devices / 3;
    const fuzz::Bytes rest = in.rest();
    ByteArray bytes(reinterpret_cast<const char*>(rest.data()), rest.size());
    // What the manager parsed, read again for the checks.
    CalibrationProto::DataCapturePackage package;
    ByteArray copy = bytes;
    const bool parsed = copy.parseToProtobuf(package);
    {
        DataCaptureManager manager(nullptr, 7, bytes, false);
        check(manager.isPackageParsed() == parsed);
        check(!manager.start());
        manager.prepareReplays();

        const auto signals = manager.getWirelessReplay()->getEvents();
        const bool known =
            MapDataManager::getInstance()->getCachedPropertyInfo(package.propertyid()) != nullptr;
        const bool synthetic = !hasFix(package) && known && package.signalevents_size() > 0;
        check(signals->size() == static_cast<size_t>(package.signalevents_size()) + (synthetic ? 2 : 0));
        for (const auto& event : *signals) {
            check(event != nullptr);
            checkSignalEvent(*event);
        }

        const auto samples = manager.getInertialReplay()->getEvents();
        size_t next = 0;
        for (const CalibrationProto::SensorEvent& record : package.sensorevents()) {
            if (record.sensortype() < 1 || record.sensortype() > 5) continue;
            check(next < samples->size());
            const auto& sample = (*samples)[next++];
            check(sample != nullptr && static_cast<int>(sample->getSensorType()) == record.sensortype());
            check(sample->getValues().size() == static_cast<size_t>(record.values_size()));
        }
        check(next == samples->size());

        check(manager.getGroundTruthReplay()->getEvents()->size() ==
              static_cast<size_t>(package.groundtruthevents_size()));
    }
    DeveloperParams::device_type = 0;
    Current::device_type = 0;
    return 0;
}
