#pragma once

// A text prepared for the text searches: its user-perceived characters (extended grapheme clusters) in
// canonical composed form (NFC), optionally lower-cased with the locale-independent (root) full
// mapping, so that canonically equivalent characters compare equal and lengths and positions count
// what a reader sees. Malformed UTF-8 reads as U+FFFD, one per maximal ill-formed subsequence, before
// ICU sees the text. Also the white-space and line-break sets that the searches trim.
//
// A value type: immutable once made, safe to read from any thread. Making one costs a pass of ICU's
// case mapping, normalisation and grapheme breaking (plain ASCII skips all three), so a search prepares
// each text once per query and compares the prepared forms.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velnora {

class SearchText {
  public:
    enum class Folding { None, LowerCase };
    enum class Trim { WhiteSpace, WhiteSpaceAndNewlines };

    // How many matched characters two texts share and how many of those are out of order, as the Jaro
    // similarity counts them (see jaroCounts).
    struct JaroCounts {
        int64_t matches = 0;
        int64_t transpositions = 0;  // matched characters whose partner in order differs (t, not t / 2)
    };

    SearchText() = default;
    SearchText(std::string_view utf8, Folding folding);
    SearchText(std::u32string_view codePoints, Folding folding);

    // The number of user-perceived characters.
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // Whether character `i` of this text equals character `j` of `other` (positions in range).
    bool sameCharacter(size_t i, const SearchText& other, size_t j) const;
    // Whether this text begins with `prefix` (every text begins with the empty text).
    bool startsWith(const SearchText& prefix) const;
    // Whether `part` occurs in this text at character boundaries; the empty text occurs in none.
    bool contains(const SearchText& part) const;

    // The Jaro matching of `a` and `b`: for each character of `a` in order, the first unmatched equal
    // character of `b` within max(0, max(len a, len b) / 2 - 1) positions is its match; transpositions
    // count the n-th matched characters of the two texts that differ.
    static JaroCounts jaroCounts(const SearchText& a, const SearchText& b);

    // The code points of `utf8`, each malformed subsequence read as one U+FFFD.
    static std::u32string decode(std::string_view utf8);
    // `codePoints` as UTF-8 (surrogates and values above U+10FFFF as U+FFFD).
    static std::string encode(std::u32string_view codePoints);
    // `text` without the leading and trailing code points of the set `trim`.
    static std::u32string_view trimmed(std::u32string_view text, Trim trim);
    // White space: the space separators (general category Zs) and the tab.
    static bool isWhiteSpace(char32_t c);
    // Line breaks: U+000A to U+000D, U+0085, U+2028 and U+2029.
    static bool isNewline(char32_t c);
    // `utf8` lower-cased with the root locale's full mapping and composed (NFC), as UTF-8.
    static std::string lowerCased(std::string_view utf8);
    // The number of user-perceived characters of `utf8`.
    static int64_t characterCount(std::string_view utf8);

  private:
    void prepareAscii(std::string_view ascii, Folding folding);
    void prepareUnicode(std::u32string_view codePoints, Folding folding);
    void appendCharacter(std::u32string_view cluster);

    // One key per character: up to three code points packed 21 bits each (value + 1, so that a shorter
    // character never equals a longer one), or, with kLongCharacter set, the index of a longer
    // character in `longCharacters_`.
    static constexpr uint64_t kLongCharacter = uint64_t{1} << 63;
    std::vector<uint64_t> keys_;
    std::vector<std::u32string> longCharacters_;
};

}  // namespace Velnora
