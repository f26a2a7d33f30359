// The bridge object's parsing calls for the SDK layer, on bytes that come from a server we do not
// control. The first input byte picks the call (modulo 3: property-data response, building-data
// response, map-style file identifier), the rest is the message. Nothing may crash, and what the bridge
// hands up must agree with what the facade parsed: the same identifiers, versions and items, and a
// style identifier that is valid UTF-8 (converting it again changes nothing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/support/VLData.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/database/models/ParsedBuildingDataItem.h"
#include "engine/database/models/ParsedBuildingDataResponse.h"
#include "engine/database/models/ParsedPropertyDataItem.h"
#include "engine/database/models/ParsedPropertyDataResponse.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace Velnora;

VLVelnoraLib& bridge() {
    static VLVelnoraLib* instance = new VLVelnoraLib();  // lives for the whole run
    return *instance;
}

void require(bool condition) {
    if (!condition) std::abort();
}

// The bridge's response against the facade's parse of the same bytes.
template <typename Engine>
void compare(const std::shared_ptr<VLParsedDataResponse>& converted, const std::shared_ptr<Engine>& parsed,
             int64_t parsedId) {
    require((converted == nullptr) == (parsed == nullptr));
    if (!parsed) return;
    require(converted->dataId() == parsedId && converted->version() == parsed->getVersion());
    size_t items = 0;
    for (const auto& item : parsed->getDataItems()) {
        if (!item) continue;
        require(items < converted->dataItems().size());
        const auto& out = converted->dataItems()[items++];
        const VLData data = out->compressedData();
        require(out->dataType() == item->getDataType() && out->dataVersion() == item->getDataVersion());
        require(data && data->size() == static_cast<size_t>(item->getCompressedData().getLength()));
    }
    require(items == converted->dataItems().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const VLData message = std::make_shared<const std::vector<uint8_t>>(data + 1, data + size);
    VelnoraCpp::ByteArray bytes = VLBasicTypeConverter::convertToByteArray(message);
    switch (data[0] % 3) {
        case 0: {
            const auto parsed = bridge().shared()->cpp->deserializePropertyData(bytes);
            compare(bridge().deserializePropertyDataResponseSync(message), parsed,
                    parsed ? parsed->getPropertyId() : 0);
            break;
        }
        case 1: {
            const auto parsed = bridge().shared()->cpp->deserializeBuildingData(bytes);
            compare(bridge().deserializeBuildingDataResponseSync(message), parsed,
                    parsed ? parsed->getBuildingId() : 0);
            break;
        }
        default: {
            const std::string id = bridge().getCartoCSSFilerId(message);
            require(VLBasicTypeConverter::convertFromString(id) == id);
            VelnoraCpp::fuzz::consume(id.size());
            break;
        }
    }
    return 0;
}
