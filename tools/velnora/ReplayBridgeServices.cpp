/*
 * Filters the bridge's messages by level and writes the rest to standard error.
 */
#include "tools/velnora/ReplayBridgeServices.h"

#include <cstdio>
#include <string>

namespace Velnora::Tools {

bool ReplayBridgeServices::isLogEnabled(int64_t l) const { return l >= 2; }

void ReplayBridgeServices::log(int64_t l, const char* f, const char* message) const {
    if (!isLogEnabled(l)) return;
    // The line is put together first and written with one call, so that its pieces are not written
    // separately.
    std::string line = l >= 3 ? "VLBridge ERROR: " : "VLBridge WARNING: ";
    line += f != nullptr ? f : "";
    line += ' ';
    line += message != nullptr ? message : "";
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace Velnora::Tools
