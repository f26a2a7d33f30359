#include "bridge/testing/VLVelnoraSensorsTest.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>

#include "bridge/testing/VLReplayResource.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/FreedMemory.h"

namespace Velnora {

namespace {

using VelnoraCpp::Common;

// Field positions of a sensor row, and the fields a row needs: a time and a first value.
constexpr size_t kTypeField = 1;
constexpr size_t kTimeField = 4;
constexpr size_t kFirstValueField = 5;
constexpr size_t kMaxValues = 3;

// A parsed row, held for the whole replay: its values in place, so that a long recording costs no
// allocation per row.
struct SensorRow {
    int64_t time_ns;
    int64_t type;
    size_t line;
    std::array<float, kMaxValues> values;
    uint8_t valueCount;
};

bool isReplayedType(int64_t type) { return type >= Common::ACCELEROMETER && type <= Common::GRAVITY; }

}  // namespace

VLVelnoraSensorsTest::VLVelnoraSensorsTest(VLReplayIntake* intake, std::optional<std::string> path)
    : VLReplayStatus({&reader_}), intake_(intake), path_(std::move(path)) {}

VLVelnoraSensorsTest::~VLVelnoraSensorsTest() { reader_.stop(); }

void VLVelnoraSensorsTest::startListening() {
    reader_.launch([this](VLReplayReader& reader) { read(reader); });
}

void VLVelnoraSensorsTest::stopListening() {}

void VLVelnoraSensorsTest::addSensorData(Common::SensorType /*type*/, double /*timestamp*/,
                                         std::vector<float> /*values*/, int32_t /*accuracy*/) {}

void VLVelnoraSensorsTest::read(VLReplayReader& reader) {
    // Parsed whole first, so the last row time is known while the replay runs. The file is read and
    // parsed piece by piece, so that its text is never held whole beside the rows (an hour's text is
    // one and a half times its rows); the rows go into blocks, which grow without being copied.
    std::deque<SensorRow> rows;
    std::vector<std::string_view> fields;
    const auto parse = [&](std::string_view line, size_t number) {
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
        SensorRow row{*time, VLReplayResource::integer(fields[kTypeField]), number, {}, 0};
        std::optional<size_t> badField;
        for (size_t field = kFirstValueField; field < fields.size() && row.valueCount < kMaxValues; ++field) {
            const std::optional<float> value = VLReplayResource::finiteFloat(fields[field]);
            if (!value) {
                badField = field;
                break;
            }
            row.values[row.valueCount++] = *value;
        }
        if (badField && isReplayedType(row.type)) {
            countPassedOver(number, VLReplayResource::notFiniteReason(*badField, fields[*badField]));
            return;
        }
        if (isReplayedType(row.type) && !noteRowTime(row.time_ns, number)) return;
        rows.push_back(row);
    };
    VLReplayResource::LineStream lines;
    std::optional<TextEncoding> encoding;
    const bool read = VLReplayResource::readText(
        path_, VLReplayResource::getInertialFileName(), TextEncoding::Utf16, "SENSORTT|||",
        [&](std::string_view piece) { lines.feed(piece, parse); }, encoding);
    if (!read) return;
    lines.finish(parse);
    if (encoding) noteEncoding(*encoding);
    // The reading's buffers went on this reader's own thread, whose malloc arena no other thread reuses.
    VelnoraCpp::FreedMemory::release();

    std::vector<float> values;
    values.reserve(kMaxValues);
    for (const SensorRow& row : rows) {
        // The first timed row fixes the clock even when its type is then passed over.
        VLVelnoraTestingKey::setOffsetFromRecording(row.time_ns);
        if (!isReplayedType(row.type)) {
            countPassedOver(row.line, "type " + std::to_string(row.type) + " is not replayed (1 to 5 are)");
            continue;
        }
        if (!reader.waitForMoment(row.time_ns)) return;
        values.assign(row.values.begin(), row.values.begin() + row.valueCount);
        intake_->addSensorData(static_cast<Common::SensorType>(row.type),
                               VLVelnoraTestingKey::replayTime_ns(row.time_ns), values, kReplayAccuracy);
        countDelivered();
    }
    VelnoraCpp::debugLog.d("VLAnalyticsFileManager||| Reach End of File.");
}

}  // namespace Velnora
