// The destination instructions of a property are stored as the content server's text and decoded again on
// every look-up. Any bytes must be stored and read back unchanged, must decode (through the store) exactly
// as they decode on their own or answer nothing, and every look-up must follow the match rule: the first
// message of the entity in the first group of the building. The sanitizers catch any other fault.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlatformSandbox.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"

namespace {

using namespace Velnora;

constexpr int64_t kPropertyId = 4;

// The store of the run, in a scratch folder of its own that goes at exit.
void openScratchStore() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("velnora-fuzz-destinations-" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        PlatformSandbox::setRoot(path.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("velnora-fuzz-destinations-" + std::to_string(getpid())),
                                        ignored);
        });
        return path;
    }();
    (void)folder;
}

// The message the match rule names, found without the manager.
std::optional<RoutingMessageEntity> expectedMessage(const DestinationInstructionsEntity& instructions,
                                                    int64_t entityId, int64_t buildingId) {
    for (const BuildingRoutingMessages& group : instructions.buildingRoutingMessages) {
        if (group.buildingId != buildingId) continue;
        for (const RoutingMessageEntity& message : group.routingMessages) {
            if (message.entityId == entityId) return message;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    openScratchStore();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto manager = CMSDestinationInstructionsManager::shared();
    if (!manager->saveDestinationInstructionsToDB(kPropertyId, text)) std::abort();
    const auto row = manager->fetchDestinationInstructionFromDB(kPropertyId);
    if (!row || row->jsonString != text || row->syncId != "1") std::abort();

    const auto alone = JsonDecoder::decode<DestinationInstructionsEntity>(text).toOptional();
    const auto stored = manager->getDestinationInstructionEntityFromDB(kPropertyId);
    if (alone != stored) std::abort();
    if (!stored) {
        if (manager->fetchEntityFromDestinationInstructions(0, 0, kPropertyId)) std::abort();
        return 0;
    }
    // Every building and entity the document names, and one it does not.
    for (const BuildingRoutingMessages& group : stored->buildingRoutingMessages) {
        for (const RoutingMessageEntity& message : group.routingMessages) {
            for (const int64_t entityId : {message.entityId, message.entityId ^ 1}) {
                if (manager->fetchEntityFromDestinationInstructions(entityId, group.buildingId,
                                                                    kPropertyId) !=
                    expectedMessage(*stored, entityId, group.buildingId)) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
