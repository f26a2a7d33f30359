/*
 * Plays the motion rows of a recording into the intake, each at its moment on the shared replay
 * clock. The recording is streamed by two separate paths: recordedTypes parses it on the calling
 * thread to learn which sensors it carries, for declareAvailability to pass to the engine, and
 * read parses it on the reader thread to deliver the samples. Neither path leaves anything behind
 * for the other. If no other reader has fixed the clock yet, read does so from its first usable
 * row, before it waits for that row.
 */
#include "bridge/testing/VLVelnoraSensorsTest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "bridge/testing/VLReplayResource.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/FreedMemory.h"

namespace Velnora {

namespace {

using VelnoraCpp::Common;

// Field positions of a sensor row, and the fields a row needs: a time and a first value.
constexpr size_t kTypeField = 1;
// Positions count from 0; fields 0, 2 and 3 are not used here.
constexpr size_t kTimeField = 4;
constexpr size_t kFirstValueField = 5;
constexpr size_t kMaxValues = 3;

// Takes the wide integer as parsed, so a code is checked before it is cast to the enum or used as
// an index.
bool isReplayedType(int64_t type) { return type >= Common::ACCELEROMETER && type <= Common::GRAVITY; }

// Must stay in the order of the type codes, without gaps: recordedTypes marks a type at its code
// minus ACCELEROMETER and reads the type back from the same index here.
constexpr std::array<Common::SensorType, 5> kReplayedTypes = {
    Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::BAROMETER, Common::GRAVITY};

}  // namespace

VLVelnoraSensorsTest::VLVelnoraSensorsTest(VLReplayIntake* intake, std::optional<std::string> path)
    : VLReplayStatus({&reader_}), intake_(intake), path_(std::move(path)) {}

// Stopped in the body, while the members that the reader thread uses through `this` still exist.
VLVelnoraSensorsTest::~VLVelnoraSensorsTest() { reader_.stop(); }

void VLVelnoraSensorsTest::startListening() {
    reader_.launch([this](VLReplayReader& reader) { read(reader); });
}

void VLVelnoraSensorsTest::stopListening() {}

void VLVelnoraSensorsTest::addSensorData(Common::SensorType /*type*/, double /*timestamp*/,
                                         std::vector<float> /*values*/, int32_t /*accuracy*/) {}

std::optional<std::vector<Common::SensorType>> VLVelnoraSensorsTest::recordedTypes() const {
    std::array<bool, kReplayedTypes.size()> carried{};
    std::vector<std::string_view> fields;
    const auto note = [&](std::string_view line, size_t /*number*/) {
        VLReplayResource::splitFields(line, fields);
        if (fields.size() <= kFirstValueField) return;
        const int64_t type = VLReplayResource::integer(fields[kTypeField]);
        // The factor is 1.0 because sensor rows already count in nanoseconds; the radio rows count
        // in milliseconds.
        if (!isReplayedType(type) || !VLReplayResource::time_ns(fields[kTimeField], 1.0) ||
            !VLReplayResource::finiteFloat(fields[kFirstValueField]))
            return;
        // A barometer row, code 4, marks carried[3], which is kReplayedTypes[3].
        carried[static_cast<size_t>(type - Common::ACCELEROMETER)] = true;
    };
    VLReplayResource::LineStream lines;
    std::optional<TextEncoding> encoding;
    if (!VLReplayResource::readText(
            path_, VLReplayResource::getInertialFileName(), TextEncoding::Utf16, "SENSORTT|||",
            [&](std::string_view piece) { lines.feed(piece, note); }, encoding))
        return std::nullopt;
    // A piece may end in the middle of a line, so the last line may come out only here.
    lines.finish(note);
    std::vector<Common::SensorType> types;
    for (size_t i = 0; i < kReplayedTypes.size(); ++i) {
        if (carried[i]) types.push_back(kReplayedTypes[i]);
    }
    // An empty list would make declareAvailability declare all five sensors absent; nothing leaves
    // the engine's own state alone.
    if (types.empty()) return std::nullopt;
    return types;
}

void VLVelnoraSensorsTest::declareAvailability(VelnoraCpp::VelnoraPositioningCpp& engine) const {
    const std::optional<std::vector<Common::SensorType>> types = recordedTypes();
    if (!types) return;
    for (const Common::SensorType type : kReplayedTypes) {
        engine.setSensorAvailability(type, std::find(types->begin(), types->end(), type) != types->end());
    }
}

void VLVelnoraSensorsTest::read(VLReplayReader& reader) {
    // The recording is read, decoded and parsed piece by piece as the replay goes, and each row is
    // handed over at its moment as soon as it is parsed: a recording of any length holds no more than a
    // block of its text at a time.
    std::vector<std::string_view> fields;
    std::vector<float> values;
    values.reserve(kMaxValues);
    // `deliver` cannot end the reading, so after a stop this flag turns the remaining lines into
    // no-ops.
    bool stopped = false;
    const auto deliver = [&](std::string_view line, size_t number) {
        if (stopped) return;
        VLReplayResource::splitFields(line, fields);
        if (fields.size() <= kFirstValueField) {
            if (!line.empty())
                countPassedOver(
                    number, VLReplayResource::shortRowReason("sensor", kFirstValueField + 1, fields.size()));
            return;
        }
        const std::optional<int64_t> time = VLReplayResource::time_ns(fields[kTimeField], 1.0);
        if (!time) {
            countPassedOver(number, VLReplayResource::noTimeReason(kTimeField, fields[kTimeField]));
            return;
        }
        const int64_t type = VLReplayResource::integer(fields[kTypeField]);
        values.clear();
        for (size_t field = kFirstValueField; field < fields.size() && values.size() < kMaxValues; ++field) {
            const std::optional<float> value = VLReplayResource::finiteFloat(fields[field]);
            if (!value) {
                // A bad value in a row of another type only ends the loop, since such a row may
                // still fix the clock. In a replayed type it drops the whole row, before the clock
                // is touched.
                if (!isReplayedType(type)) break;
                countPassedOver(number, VLReplayResource::notFiniteReason(field, fields[field]));
                return;
            }
            values.push_back(*value);
        }
        if (isReplayedType(type) && !noteRowTime(*time, number)) return;
        // The first timed row fixes the clock even when its type is then passed over.
        VLVelnoraTestingKey::setOffsetFromRecording(*time);
        if (!isReplayedType(type)) {
            countPassedOver(number, "type " + std::to_string(type) + " is not replayed (1 to 5 are)");
            return;
        }
        // If a row at 5,000,000,000 ns fixed the clock, a row at 5,020,000,000 ns is due 20 ms
        // later. False means that the reader was stopped.
        if (!reader.waitForMoment(*time)) {
            stopped = true;
            return;
        }
        // The time stamp is a double: near 1.7e18 ns its steps are 256 ns. The wait above works on
        // the whole-nanosecond time instead.
        intake_->addSensorData(static_cast<Common::SensorType>(type),
                               VLVelnoraTestingKey::replayTime_ns(*time), values, kReplayAccuracy);
        countDelivered();
    };
    VLReplayResource::LineStream lines;
    std::optional<TextEncoding> encoding;
    const bool read = VLReplayResource::readText(
        path_, VLReplayResource::getInertialFileName(), TextEncoding::Utf16, "SENSORTT|||",
        [&](std::string_view piece) { lines.feed(piece, deliver); }, encoding);
    if (!read) return;
    lines.finish(deliver);
    if (encoding) noteEncoding(*encoding);
    if (stopped) return;
    // The reading's buffers went on this reader's own thread, whose malloc arena no other thread reuses.
    VelnoraCpp::FreedMemory::release();
    VelnoraCpp::debugLog.d("VLAnalyticsFileManager||| Reach End of File.");
}

}  // namespace Velnora
