// The property list arrives as outside bytes twice: as the server's reply (made valid UTF-8 by the
// transport, then decoded) and as the backup file the network client wrote and reads back. Both must
// decode or refuse without a fault, and a list that decodes must encode and decode again into the same
// list, since the backup relies on that. The sanitizers catch any other fault.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformSandbox.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Decodes `text`; a list that decodes must survive an encoding and a second decoding unchanged.
void decodeAndRoundTrip(std::string_view text) {
    Velnora::DecodeResult<Velnora::VLPropertyList> decoded =
        Velnora::JsonDecoder::decode<Velnora::VLPropertyList>(text);
    if (!decoded) return;
    const std::optional<std::string> encoded = Velnora::JsonEncoder::encode(decoded.value());
    if (!encoded) return;  // a value JSON cannot carry: the list is then not saved
    Velnora::DecodeResult<Velnora::VLPropertyList> again =
        Velnora::JsonDecoder::decode<Velnora::VLPropertyList>(*encoded);
    check(again.ok());
    check(again.value() == decoded.value());
}

const std::filesystem::path& sandbox() {
    static const std::filesystem::path root = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("velnora_property_list_" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Documents");
        Velnora::PlatformSandbox::setRoot(path.string());
        return path;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    decodeAndRoundTrip(Velnora::VLNetworkUtils::normalizedUtf8(bytes));

    sandbox();
    const auto manager = Velnora::VLNetworkManager::shared();
    check(manager->saveData(bytes));
    const std::optional<std::vector<uint8_t>> backup = manager->readBackupData();
    check(backup.has_value());
    decodeAndRoundTrip(std::string_view(reinterpret_cast<const char*>(backup->data()), backup->size()));
    return 0;
}
