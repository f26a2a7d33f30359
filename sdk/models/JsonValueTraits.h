#pragma once

// Which container shape a field type has, for the decoder and the encoder of the reply records.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Velnora::JsonValueTraits {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

/// A set of texts or numbers; its JSON form is an array, read with repeats counted once and written in
/// the set's order.
template <class T>
struct IsSet : std::false_type {};
template <class T>
struct IsSet<std::set<T>> : std::true_type {};

/// A map whose JSON form is an object with the map's texts as member names.
template <class T>
struct IsTextMap : std::false_type {};
template <class T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};

/// A map keyed by identifiers; its JSON form is an object whose member names are the decimal identifiers.
template <class T>
struct IsIdMap : std::false_type {};
template <class T>
struct IsIdMap<std::map<std::int64_t, T>> : std::true_type {};

}  // namespace Velnora::JsonValueTraits
