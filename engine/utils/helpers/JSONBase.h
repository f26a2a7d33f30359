#pragma once

#include <functional>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace VelnoraCpp {

// Base of every engine class that is written to and read from JSON text (UTF-8, RapidJSON). A derived
// class supplies `deserializeFromObj` and `serializeToWriter`; this class turns them into text, files
// and back. It holds no state, so copies and moves do nothing. Not synchronised.
//
// Writing never reports malformed text as success: RapidJSON refuses non-finite numbers (NaN and the
// infinities are not JSON) and then leaves a member without a value behind. The writer notes every
// number it refused, so `serialize` and `serializeObj` return the text only when the writer function
// returned true, the writer holds one complete value and refused none; otherwise they return "".
class JSONBase {
  public:
    // The compact writer every class writes with (UTF-8 into a string buffer, default settings). It is
    // RapidJSON's writer, which refuses only non-finite numbers, noting each refusal: a writing function
    // that overlooks one still gets no text. Write through this type (not RapidJSON's base), or a
    // refusal goes unnoted.
    class Writer : public rapidjson::Writer<rapidjson::StringBuffer> {
      public:
        explicit Writer(rapidjson::StringBuffer& buffer)
            : rapidjson::Writer<rapidjson::StringBuffer>(buffer) {}
        bool Double(double value) {
            const bool written = rapidjson::Writer<rapidjson::StringBuffer>::Double(value);
            if (!written) refused_ = true;
            return written;
        }
        // Whether a value was refused, leaving the text without it.
        bool refusedAValue() const { return refused_; }

      private:
        bool refused_ = false;
    };
    // A function that writes one JSON value and returns whether it succeeded.
    using WriterFunction = std::function<bool(Writer*)>;

    JSONBase() = default;
    JSONBase(const JSONBase&) = default;
    JSONBase(JSONBase&&) = default;
    JSONBase& operator=(const JSONBase&) = default;
    JSONBase& operator=(JSONBase&&) = default;

    // JSON text of the object, or "" when `serializeToWriter` returns false or a value was refused.
    virtual std::string serialize() const;
    // Parses `text` and fills the object from its root value; false for empty or invalid JSON text,
    // otherwise `deserializeFromObj`'s result.
    virtual bool deserialize(const std::string& text);
    // Fills the object from a parsed value. Implementations check presence and type of every member
    // and return false (never assert) when one is missing or mistyped.
    virtual bool deserializeFromObj(const rapidjson::Value& obj) = 0;
    // Writes the object as one JSON value; returns false when the writer refused a value.
    virtual bool serializeToWriter(Writer* writer) const = 0;

    // Parses `text` into `document` (standard JSON: no comments, no trailing commas; nesting depth
    // bounded only by memory). Numbers are typed as RapidJSON types them, doubles correctly rounded.
    // False, with `document` null, for an empty text, a text holding a NUL byte, a number beyond the
    // double range or a parse error.
    static bool initDocument(const std::string& text, rapidjson::Document& document);
    // Reads the whole file at `path` and returns `deserialize` of its text; false when it cannot be read.
    bool deserializeFromFile(const std::string& path);
    // Replaces the content of the file at `path` with `serialize()`'s text; false when that text is
    // empty or the file cannot be opened, written, flushed or closed.
    bool serializeToFile(const std::string& path) const;
    // Like `serialize`, with `writerFunction` in place of `serializeToWriter`.
    static std::string serializeObj(const WriterFunction& writerFunction);

  protected:
    // Not virtual: objects are never deleted through a JSONBase pointer.
    ~JSONBase() = default;
};

}  // namespace VelnoraCpp
