/*
 * Turns the peer rows of a radio recording into timed calls on the intake. The constructor parses
 * the recording once into rows_ and reports unusable lines to the status base. The first start
 * launches the reader, which walks rows_ in file order and waits for each row's moment. After
 * that, start and stop reach the reader only through the atomic open_; rows_ and loaded_ do not
 * change after construction, so they need no lock.
 */
#include "bridge/testing/VLVelnoraBleAdsHocTest.h"

#include <string_view>
#include <utility>

#include "bridge/testing/VLReplayResource.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/FreedMemory.h"

namespace Velnora {

namespace {

using Kind = VLReplayResource::RadioKind;

// An "ADHOCBLE" row reads up to field 6, the payload.
constexpr size_t kFieldsNeeded = 7;

}  // namespace

VLVelnoraBleAdsHocTest::VLVelnoraBleAdsHocTest(VLReplayIntake* intake, std::optional<std::string> path)
    : VLReplayStatus({&reader_}), intake_(intake) {
    std::vector<size_t> shortLines;
    std::optional<VLReplayResource::Recording> recording =
        VLReplayResource::loadRadioLines(path, TextEncoding::Utf16, "BLEADHOC|||", shortLines);
    for (const size_t line : shortLines) countPassedOver(line, VLReplayResource::kShortRadioLine);
    if (!recording) return;
    loaded_ = true;
    if (recording->encoding) noteEncoding(*recording->encoding);
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < recording->lines.size(); ++i) {
        const size_t number = recording->lineNumbers[i];
        VLReplayResource::splitFields(recording->lines[i], fields);
        const Kind kind = VLReplayResource::radioKind(fields[0]);
        if (kind != Kind::AdHocBle && kind != Kind::Other) continue;  // the radio replay's rows
        if (kind == Kind::Other) {
            countPassedOver(number, VLReplayResource::unknownKindReason(fields[0]));
            continue;
        }
        const std::optional<int64_t> time = VLReplayResource::time_ns(fields[1], 1e6);
        if (!time) {
            countPassedOver(number, VLReplayResource::noTimeReason(1, fields[1]));
            continue;
        }
        if (fields.size() < kFieldsNeeded) {
            countPassedOver(number,
                            VLReplayResource::shortRowReason("ADHOCBLE", kFieldsNeeded, fields.size()));
            continue;
        }
        // Checked last, so a row rejected above never moves the latest time. With that time at
        // 1000 s, a row at 1601 s is left out (more than 600 s ahead), while one at 990 s is kept.
        if (!noteRowTime(*time, number)) continue;
        // The fields are views into the recording's text, which is released below, so the row owns
        // copies.
        rows_.push_back({*time, std::string(fields[3]), VLReplayResource::integer(fields[4]),
                         VLReplayResource::integer(fields[5]),
                         std::vector<uint8_t>(fields[6].begin(), fields[6].end())});
    }
    // Only the rows stay: the text's pages go back to the system rather than wait in this thread's arena.
    recording.reset();
    VelnoraCpp::FreedMemory::release();
}

VLVelnoraBleAdsHocTest::~VLVelnoraBleAdsHocTest() { reader_.stop(); }

void VLVelnoraBleAdsHocTest::startAdvertisingBleAdHoc(char* /*payload*/, size_t /*length*/) {}

void VLVelnoraBleAdsHocTest::stopAdvertisingBleAdHoc() {}

void VLVelnoraBleAdsHocTest::startListeningBleAdHoc() {
    // Opened before the launch, so that a new reader does not meet a closed gate at its first
    // rows.
    open_.store(true);
    reader_.launch([this](VLReplayReader& reader) { read(reader); });
}

// The reader keeps advancing through the rows while the gate is closed, so a later start resumes
// at the replay's current moment, not where delivery stopped.
void VLVelnoraBleAdsHocTest::stopListeningBleAdHoc() { open_.store(false); }

void VLVelnoraBleAdsHocTest::onBleAdHocDataReady(VelnoraCpp::BleAdHocProp /*properties*/, char* /*payload*/,
                                                 size_t /*length*/) {}

void VLVelnoraBleAdsHocTest::read(VLReplayReader& reader) {
    if (!loaded_) {
        VelnoraCpp::debugLog.i(
            "BLEADHOC|||does not read from files and store VLVelnoraBleAdsHocTest::allLines in constructor");
        return;
    }
    // Nothing to deliver: no reason to wait for a clock this reader never sets.
    if (rows_.empty() || !reader.waitForClock(std::nullopt)) return;
    for (const AdHocRow& row : rows_) {
        if (!reader.waitForMoment(row.time_ns)) return;
        const std::string payload(row.payload.begin(), row.payload.end());
        VelnoraCpp::debugLog.d("BLEADHOC|||Get BLEADHOC, bssid: %s, txPower: %lld, rxPower: %lld, data: %s",
                               row.sender.c_str(), static_cast<long long>(row.txPower),
                               static_cast<long long>(row.rxPower), payload.c_str());
        // Tested after the wait, so a stop during it still holds this row back; the row is logged
        // but not counted as delivered.
        if (!open_.load()) continue;
        intake_->onBleAdHocDataReady(row.sender, row.txPower, row.rxPower, row.payload);
        countDelivered();
    }
}

}  // namespace Velnora
