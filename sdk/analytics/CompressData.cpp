#include "sdk/analytics/CompressData.h"

#include "sdk/utility/VLGzip.h"

namespace Velnora {

std::optional<std::vector<uint8_t>> CompressData::compress(const std::vector<uint8_t>& data) const {
    return VLGzip::gzip(data);
}

}  // namespace Velnora
