#pragma once

// Normalisation of beacon proximity UUID texts before beacon ranging. Stateless; callable from any
// thread.

#include <string>

namespace Velnora {

class VLUUIDConverter {
  public:
    VLUUIDConverter() = delete;

    // A text holding a "-" anywhere comes back unchanged. Otherwise dashes are inserted at the positions
    // 8, 13, 18 and 23 of the growing copy, each only when the copy is longer than that position, so that
    // 32 hexadecimal digits give the 8-4-4-4-12 form and shorter texts get the dashes they reach.
    // Positions count bytes; the text is not checked to be hexadecimal.
    static std::string processUUIDIfRequired(const std::string& uuid);
};

}  // namespace Velnora
