#pragma once

#include <cstdint>
#include <vector>

namespace google::protobuf {
class MessageLite;
}  // namespace google::protobuf

namespace VelnoraCpp {

// An owned, growable buffer of bytes: the form in which serialised messages travel between the engine and
// the host. The length is the number of bytes held; there is no terminator and no header. Copies copy the
// bytes. No lock: an array is built by one thread and then handed on; readers may share one array.
class ByteArray {
  public:
    // An empty array.
    ByteArray() = default;
    // Copies `length` bytes starting at `data` (a modifiable pointer converts); a null `data` gives an
    // empty array.
    ByteArray(const char* data, uint64_t length);
    // Copies the list's bytes, each keeping its 8-bit pattern.
    explicit ByteArray(const std::vector<signed char>& bytes);
    explicit ByteArray(const std::vector<unsigned char>& bytes);

    ByteArray(const ByteArray&) = default;
    ByteArray& operator=(const ByteArray&) = default;
    ByteArray(ByteArray&&) noexcept = default;
    ByteArray& operator=(ByteArray&&) noexcept = default;
    virtual ~ByteArray() = default;

    // Number of bytes held.
    uint64_t getLength() const;

    // A copy of the bytes (meant for the host converters; it copies the whole buffer).
    std::vector<char> getCharArray() const;

    // Parses the bytes into `message`, replacing its content, and returns whether the library accepted
    // them. An empty array, or one of 2^31 bytes or more, gives false and leaves `message` untouched.
    // After any other failure the message holds whatever the library left: callers discard it.
    bool parseToProtobuf(google::protobuf::MessageLite& message);

    // Replaces the bytes with `message` serialised, exactly its serialised size, and returns whether the
    // library succeeded. A message with no fields set gives an empty array and true. A message that cannot
    // be serialised (required fields missing, 2^31 bytes or more) gives false and leaves the array empty.
    bool serializeToByteArray(const google::protobuf::MessageLite& message);

  private:
    std::vector<char> bytes_;
};

}  // namespace VelnoraCpp
