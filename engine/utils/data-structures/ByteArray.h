#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace google::protobuf {
class MessageLite;
}  // namespace google::protobuf

namespace VelnoraCpp {

// An owned, growable buffer of bytes: the form in which serialised messages travel between the engine and
// the host. The length is the number of bytes held; there is no terminator and no header. Copies copy the
// bytes, except those of an array made to share a read-only buffer (a host's map-data file of tens of
// megabytes), which its copies share until they are written. No lock: an array is built by one thread and
// then handed on; readers may share one array.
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
    // Shares the read-only `bytes` (null: empty) instead of copying them, and keeps them alive while the
    // array or a copy of it reads them; serializeToByteArray gives the array bytes of its own.
    explicit ByteArray(std::shared_ptr<const std::vector<unsigned char>> bytes);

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
    const char* data() const;
    size_t size() const;

    std::vector<char> bytes_;
    // The shared read-only bytes, which stand for bytes_ (then empty) while set.
    std::shared_ptr<const std::vector<unsigned char>> shared_;
};

}  // namespace VelnoraCpp
