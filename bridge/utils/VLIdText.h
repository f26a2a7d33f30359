#pragma once

// The text of several signed 64-bit ids joined by ':' in signed decimal ("12:3:40:401"), the form in
// which searchable items and zones name themselves.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Velnora {

class VLIdText {
  public:
    // `ids` in order, in signed decimal, with ':' between them; "" for no ids.
    static std::string joined(std::initializer_list<int64_t> ids) {
        std::string text;
        for (const int64_t id : ids) {
            if (!text.empty()) text += ':';
            text += std::to_string(id);
        }
        return text;
    }
};

}  // namespace Velnora
