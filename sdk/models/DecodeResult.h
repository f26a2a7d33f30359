#pragma once

// The outcome of decoding a reply: the record, or the failure that stopped it.

#include <optional>
#include <utility>
#include <variant>

#include "sdk/models/DecodingError.h"

namespace Velnora {

/// Holds either a decoded `T` or the `DecodingError` that ended the decoding; never both, never neither.
template <class T>
class DecodeResult {
  public:
    DecodeResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    DecodeResult(DecodingError error) : state_(std::in_place_index<1>, std::move(error)) {}

    /// True when the decoding succeeded.
    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The record; only when `ok()`.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &std::get<0>(state_); }

    /// The failure; only when not `ok()`.
    const DecodingError& error() const { return std::get<1>(state_); }

    /// The record when the decoding succeeded, else nothing.
    std::optional<T> toOptional() && {
        if (!ok()) return std::nullopt;
        return std::get<0>(std::move(state_));
    }

  private:
    std::variant<T, DecodingError> state_;
};

}  // namespace Velnora
