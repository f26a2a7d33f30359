// The settings file is read back at every launch, so a damaged or hand-edited file must never stop the
// process. Arbitrary bytes are read as a settings file. Nothing may crash; what is read is written and read
// again to the same values, so a store that loaded the file writes it back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Velnora::UserDefaults;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto values = UserDefaults::parse(bytes);
    if (!values) return 0;
    const auto again = UserDefaults::parse(UserDefaults::serialize(*values));
    if (!again || *again != *values) {
        std::fprintf(stderr, "settings_file: the written settings do not read back to the same values\n");
        std::abort();
    }
    return 0;
}
