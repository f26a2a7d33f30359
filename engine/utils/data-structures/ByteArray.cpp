#include "engine/utils/data-structures/ByteArray.h"

#include <google/protobuf/message_lite.h>

#include <climits>
#include <utility>

namespace VelnoraCpp {

ByteArray::ByteArray(const char* data, uint64_t length) {
    if (data != nullptr && length > 0) {
        bytes_.assign(data, data + length);
    }
}

// The three character types share their 8-bit patterns, so the bytes are copied as they are, in one block.
ByteArray::ByteArray(const std::vector<signed char>& bytes)
    : ByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

ByteArray::ByteArray(const std::vector<unsigned char>& bytes)
    : ByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

ByteArray::ByteArray(std::shared_ptr<const std::vector<unsigned char>> bytes) {
    if (bytes != nullptr && !bytes->empty()) shared_ = std::move(bytes);
}

const char* ByteArray::data() const {
    return shared_ != nullptr ? reinterpret_cast<const char*>(shared_->data()) : bytes_.data();
}

size_t ByteArray::size() const { return shared_ != nullptr ? shared_->size() : bytes_.size(); }

uint64_t ByteArray::getLength() const { return size(); }

std::vector<char> ByteArray::getCharArray() const { return std::vector<char>(data(), data() + size()); }

bool ByteArray::parseToProtobuf(google::protobuf::MessageLite& message) {
    // The library takes the length as an int; a longer buffer cannot be handed over whole.
    if (size() == 0 || size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    return message.ParseFromArray(data(), static_cast<int>(size()));
}

bool ByteArray::serializeToByteArray(const google::protobuf::MessageLite& message) {
    shared_.reset();
    // The library aborts the process when asked to serialise a message whose required fields are
    // missing, so that case is handled here.
    if (!message.IsInitialized()) {
        bytes_.clear();
        return false;
    }
    const size_t size = message.ByteSizeLong();
    if (size > static_cast<size_t>(INT_MAX)) {
        bytes_.clear();
        return false;
    }
    bytes_.resize(size);
    if (size == 0) {
        return true;
    }
    return message.SerializeToArray(bytes_.data(), static_cast<int>(size));
}

}  // namespace VelnoraCpp
