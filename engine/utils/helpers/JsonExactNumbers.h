#pragma once

#include <string_view>

#include <rapidjson/document.h>

namespace VelnoraCpp {

// Parses JSON `text` into `document` with every number read exactly: an integer that fits 64 bits
// stays an integer, any other number becomes the nearest double (std::from_chars), one too small for a
// double becomes zero, and one beyond the largest double fails the parse. Nesting takes no stack.
// Returns false, with `document` null, when the text is not one JSON value. The text's encoding is not
// checked, and a byte-order mark is not skipped.
//
// The parser's own conversion is either not always the nearest double (its default), so that a number
// written back as the shortest text for its double can read back as another, or, with its full-precision
// flag, reads outside its table of powers of ten for some numbers of many digits (a long fraction with an
// exponent). Text from outside (replies, files) goes through this instead.
//
// With `refuseLoneSurrogates`, a string or name whose \u escapes give a lone UTF-16 surrogate fails the
// parse (the parser would turn it into bytes that are not UTF-8). Meant for text already checked to be
// UTF-8, in which nothing else can give such bytes.
bool parseJsonWithExactNumbers(std::string_view text, rapidjson::Document& document,
                               bool refuseLoneSurrogates = false);

}  // namespace VelnoraCpp
