// The facade parses the server's property and building file lists and the style-file containers for the
// host; the bytes come from a server we do not control. The first input byte picks the parser (modulo 3:
// property data response, building data response, style-file id), the rest is the message. Nothing may
// crash; every parsed item is read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/database/models/ParsedBuildingDataItem.h"
#include "engine/database/models/ParsedBuildingDataResponse.h"
#include "engine/database/models/ParsedPropertyDataItem.h"
#include "engine/database/models/ParsedPropertyDataResponse.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

VelnoraPositioningCpp& facade() {
    static VelnoraPositioningCpp* instance = new VelnoraPositioningCpp();  // lives for the whole run
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ByteArray bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            if (auto response = facade().deserializePropertyData(bytes)) {
                fuzz::consume(response->getPropertyId(), response->getVersion());
                for (const auto& item : response->getDataItems()) {
                    if (item)
                        fuzz::consume(item->getDataType(), item->getDataVersion(),
                                      item->getCompressedData().getLength());
                }
            }
            break;
        case 1:
            if (auto response = facade().deserializeBuildingData(bytes)) {
                fuzz::consume(response->getBuildingId(), response->getVersion());
                for (const auto& item : response->getDataItems()) {
                    if (item)
                        fuzz::consume(item->getDataType(), item->getDataVersion(),
                                      item->getCompressedData().getLength());
                }
            }
            break;
        default:
            fuzz::consume(facade().deserializeCartoCssFilerId(bytes).size());
            break;
    }
    return 0;
}
