#pragma once

// The writer the reply records encode into: compact JSON text, written straight into one buffer. It
// refuses a number that is not finite and a text that is not UTF-8; after a refusal the text is
// incomplete and must not be used.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Velnora {

/// Wraps the JSON writer so that record headers can name it without the JSON library's headers.
class JsonWriter {
  public:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

    JsonWriter() : writer(buffer) {}

    rapidjson::StringBuffer buffer;
    Writer writer;
};

}  // namespace Velnora
