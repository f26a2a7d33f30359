/*
 * Turns text into a list of 64-bit keys, one per user-perceived character, so that prefix,
 * substring and Jaro comparisons work on whole characters instead of bytes. Plain ASCII is
 * converted directly; other text is decoded, optionally lower-cased, composed by ICU and split at
 * character boundaries. Both routes give the same key for the same character, so their results can
 * be compared with each other. Characters too long for a key are kept in a side table, and
 * comparisons use plain key equality when neither text has such a table entry. The static helpers
 * convert, trim and count text by the same rules.
 */
#include "sdk/search/SearchText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Velnora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Whether `text` can skip ICU: ASCII only, and no carriage return before a line feed (the one pair of
// ASCII characters that makes a single user-perceived character).
bool isPlainAscii(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) return false;
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return false;
    }
    return true;
}

// This thread's character break iterator; null when ICU cannot make one.
icu::BreakIterator* characterBreaks() {
    // A break iterator carries its text and position, so threads cannot share one. Keeping one per
    // thread also avoids creating it for each text. A failed creation is remembered as null for
    // the life of the thread.
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaks.get();
}

// `codePoints` lower-cased (when asked) and composed. ICU receives only valid scalar values.
icu::UnicodeString composed(std::u32string_view codePoints, SearchText::Folding folding) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(codePoints.data()), static_cast<int32_t>(codePoints.size()));
    // Case comes first and composition last, so that the result is in composed form: "E" followed
    // by U+0301 becomes "e" plus U+0301 and then U+00E9, the same as a lower-cased U+00C9. The
    // root locale keeps the result independent of the device language.
    if (folding == SearchText::Folding::LowerCase) unicode.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If ICU has no normaliser, the text is used uncomposed; canonically equal spellings may then
    // differ, but the search still works.
    if (U_FAILURE(status)) return unicode;
    // Most texts are already composed; the quick check spares the copy that normalising makes.
    if (nfc->quickCheck(unicode, status) == UNORM_YES && U_SUCCESS(status)) return unicode;
    // ICU functions return at once when handed a failed status, so a failure of the quick check
    // must be cleared before normalising.
    status = U_ZERO_ERROR;
    icu::UnicodeString normal = nfc->normalize(unicode, status);
    if (U_SUCCESS(status)) unicode = std::move(normal);
    return unicode;
}

// Whether every code point of `unicode` is a character of its own: none of them takes part in a
// grapheme rule other than "break everywhere" (no combining or spacing marks, joiners, prepended
// characters, regional indicators or Hangul jamo), and no carriage return precedes a line feed.
bool eachCodePointIsACharacter(const icu::UnicodeString& unicode) {
    UChar32 previous = 0;
    const UChar* units = unicode.getBuffer();
    const int32_t length = unicode.length();
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Reads one code point and moves i on by one or two UTF-16 units, which is why the loop
        // header has no increment.
        U16_NEXT(units, i, length, c);
        if (c == '\n' && previous == '\r') return false;
        previous = c;
        if (c < 0x300) continue;  // below the combining marks, every character breaks everywhere
        // Precomposed Hangul syllables have break classes of their own and end in the default
        // branch too, so Korean text goes through the break iterator.
        switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
            case U_GCB_OTHER:
            case U_GCB_CONTROL:
                continue;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

SearchText::SearchText(std::string_view utf8, Folding folding) {
    if (isPlainAscii(utf8)) {
        prepareAscii(utf8, folding);
    } else {
        // The decoded string is a temporary that lives until the call returns, which is long
        // enough because prepareUnicode copies it.
        prepareUnicode(decode(utf8), folding);
    }
}

SearchText::SearchText(std::u32string_view codePoints, Folding folding) {
    // The ASCII test must precede the narrowing to bytes below, which would otherwise cut larger
    // code points down to unrelated characters.
    const bool ascii = std::all_of(codePoints.begin(), codePoints.end(), [](char32_t c) { return c < 0x80; });
    if (ascii) {
        std::string bytes(codePoints.begin(), codePoints.end());
        if (isPlainAscii(bytes)) {
            prepareAscii(bytes, folding);
            return;
        }
    }
    // Also reached by ASCII text holding a carriage return and line feed pair, which has to become
    // one character.
    prepareUnicode(codePoints, folding);
}

void SearchText::prepareAscii(std::string_view ascii, Folding folding) {
    keys_.resize(ascii.size());
    const bool lower = folding == Folding::LowerCase;
    for (size_t i = 0; i < ascii.size(); ++i) {
        auto c = static_cast<unsigned char>(ascii[i]);
        if (lower && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        // The added 1 matches the keys that appendCharacter builds: 'a' (0x61) is stored as 0x62
        // on either route.
        keys_[i] = uint64_t{c} + 1;
    }
}

void SearchText::prepareUnicode(std::u32string_view codePoints, Folding folding) {
    // Surrogates and out-of-range values cannot come from decode(), but a caller's UTF-32 may hold them.
    std::u32string valid(codePoints);
    for (char32_t& c : valid) {
        // The replacement is done before ICU sees the text, because composed() relies on valid
        // scalar values.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    }
    const icu::UnicodeString unicode = composed(valid, folding);
    const UChar* units = unicode.getBuffer();
    const int32_t length = unicode.length();
    // The number of UTF-16 units is an upper bound on the number of characters, so the keys never
    // outgrow this reservation.
    keys_.reserve(static_cast<size_t>(length));
    icu::BreakIterator* breaks = characterBreaks();
    if (breaks == nullptr || eachCodePointIsACharacter(unicode)) {
        // Without break rules (or without need of them) each code point counts as one character.
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U16_NEXT(units, i, length, c);
            keys_.push_back(static_cast<uint64_t>(c) + 1);
        }
        return;
    }
    std::u32string cluster;
    // The iterator is reused by later calls on this thread and still holds the previous text, so
    // each use must set its own first.
    breaks->setText(unicode);
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next()) {
        cluster.clear();
        for (int32_t i = start; i < end;) {
            UChar32 c;
            U16_NEXT(units, i, end, c);
            cluster.push_back(static_cast<char32_t>(c));
        }
        // The cluster buffer is reused for the next character; appendCharacter copies what it
        // needs from the view.
        appendCharacter(cluster);
    }
}

void SearchText::appendCharacter(std::u32string_view cluster) {
    if (cluster.size() <= 3) {
        uint64_t key = 0;
        // Each code point plus 1 fits in 21 bits, so three fill 63 bits and leave the top bit
        // clear. The added 1 keeps a leading U+0000 from vanishing: the cluster {0, x} would
        // otherwise get the same key as {x}.
        for (char32_t c : cluster) key = (key << 21) | (static_cast<uint64_t>(c) + 1);
        keys_.push_back(key);
        return;
    }
    // The index is taken before the append, so it names the slot that the next line fills.
    keys_.push_back(kLongCharacter | longCharacters_.size());
    longCharacters_.emplace_back(cluster);
}

// Needed whenever either text has long characters. Their keys hold an index into their own text's
// table, so equal keys from two texts do not mean equal characters.
bool SearchText::sameCharacter(size_t i, const SearchText& other, size_t j) const {
    const uint64_t a = keys_[i];
    const uint64_t b = other.keys_[j];
    if (((a | b) & kLongCharacter) == 0) return a == b;
    // One short and one long character: they differ in their number of code points, so they cannot
    // be equal.
    if ((a & b & kLongCharacter) == 0) return false;
    return longCharacters_[a & ~kLongCharacter] == other.longCharacters_[b & ~kLongCharacter];
}

// An empty prefix matches any text, whereas contains() returns false for an empty part.
bool SearchText::startsWith(const SearchText& prefix) const {
    if (prefix.size() > size()) return false;
    if (longCharacters_.empty() && prefix.longCharacters_.empty()) {
        // Reads as many keys from this text as the prefix has, which the size check above makes
        // valid.
        return std::equal(prefix.keys_.begin(), prefix.keys_.end(), keys_.begin());
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (!sameCharacter(i, prefix, i)) return false;
    }
    return true;
}

bool SearchText::contains(const SearchText& part) const {
    // The size test also keeps the search below from starting when the part cannot fit.
    if (part.empty() || part.size() > size()) return false;
    if (longCharacters_.empty() && part.longCharacters_.empty()) {
        return std::search(keys_.begin(), keys_.end(), part.keys_.begin(), part.keys_.end()) != keys_.end();
    }
    // Tries each start in turn; writing the bound as a sum avoids subtracting unsigned sizes.
    for (size_t start = 0; start + part.size() <= size(); ++start) {
        size_t i = 0;
        while (i < part.size() && sameCharacter(start + i, part, i)) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

namespace {

// The Jaro matching with `same(i, j)` telling whether character i of the first text equals character j
// of the second.
template <typename Same>
SearchText::JaroCounts countJaro(size_t la, size_t lb, Same same) {
    SearchText::JaroCounts counts;
    if (la == 0 || lb == 0) return counts;
    const size_t longer = std::max(la, lb);
    // Equal characters match only if their positions differ by no more than this: 2 for a longer
    // length of 6, 4 for 10, 0 for 3 or less. So "ab" and "ba" have no matches at all.
    const size_t window = longer / 2 >= 1 ? longer / 2 - 1 : 0;
    // One flag per character of each text, reused by this thread's later comparisons.
    thread_local std::vector<uint8_t> flags;
    // assign clears the flags left by the previous comparison as well as setting the size. The
    // first `la` flags belong to the first text and the rest to the second.
    flags.assign(la + lb, 0);
    uint8_t* aMatched = flags.data();
    uint8_t* bMatched = flags.data() + la;
    for (size_t i = 0; i < la; ++i) {
        const size_t from = i > window ? i - window : 0;
        // When i lies far beyond the end of the second text, `to` is not above `from` and the
        // inner loop does not run.
        const size_t to = std::min(i + window + 1, lb);
        for (size_t j = from; j < to; ++j) {
            // Each character of the second text can be used once: "aa" against "ab" gives one
            // match, not two.
            if (bMatched[j] || !same(i, j)) continue;
            aMatched[i] = 1;
            bMatched[j] = 1;
            ++counts.matches;
            break;
        }
    }
    if (counts.matches == 0) return counts;
    // Walks the matched characters of both texts in step and counts the pairs that differ. Both
    // sides have the same number of flags set, so k always finds one before the end. The count is
    // of positions, and the caller halves it: "martha" against "marhta" gives 2.
    size_t k = 0;
    for (size_t i = 0; i < la; ++i) {
        if (!aMatched[i]) continue;
        while (!bMatched[k]) ++k;
        if (!same(i, k)) ++counts.transpositions;
        ++k;
    }
    return counts;
}

}  // namespace

SearchText::JaroCounts SearchText::jaroCounts(const SearchText& a, const SearchText& b) {
    // The common case compares keys directly and skips the long-character test for each pair.
    if (a.longCharacters_.empty() && b.longCharacters_.empty()) {
        const uint64_t* ak = a.keys_.data();
        const uint64_t* bk = b.keys_.data();
        return countJaro(a.size(), b.size(), [ak, bk](size_t i, size_t j) { return ak[i] == bk[j]; });
    }
    return countJaro(a.size(), b.size(), [&a, &b](size_t i, size_t j) { return a.sameCharacter(i, b, j); });
}

// Never fails: malformed input yields U+FFFD and decoding goes on. The bytes E2 82 AC give 0x20AC,
// while E2 82 41 give one U+FFFD followed by 'A'.
std::u32string SearchText::decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        // The allowed range of the second byte. It is narrowed below for four lead bytes, to
        // refuse overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Stray continuation bytes and leads that cannot start a sequence (C0, C1, F5 and
            // above) are replaced one byte at a time.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The maximal well-formed start of a sequence becomes one replacement character when it breaks off.
        size_t taken = 1;
        bool complete = true;
        for (; taken < length; ++taken) {
            if (i + taken >= size) {
                complete = false;
                break;
            }
            const unsigned char next = bytes[i + taken];
            const unsigned char min = taken == 1 ? low : 0x80;
            const unsigned char max = taken == 1 ? high : 0xBF;
            if (next < min || next > max) {
                complete = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        out.push_back(complete ? value : kReplacement);
        // After a broken sequence only the accepted bytes are skipped, so the offending byte is
        // looked at again as a possible lead. `taken` is at least 1, so the loop always advances.
        i += taken;
    }
    return out;
}

std::string SearchText::encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        // Surrogates and out-of-range values are written as U+FFFD, so the output is always valid
        // UTF-8.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Tab and the Unicode space separators, which include the no-break space U+00A0. Line breaks are
// not white space here; trimmed() adds them on request.
bool SearchText::isWhiteSpace(char32_t c) {
    if (c == U'\t' || c == U' ') return true;
    if (c < 0x80) return false;
    return c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// The range covers line feed, vertical tab, form feed and carriage return.
bool SearchText::isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::u32string_view SearchText::trimmed(std::u32string_view text, Trim trim) {
    const auto trims = [trim](char32_t c) {
        return isWhiteSpace(c) || (trim == Trim::WhiteSpaceAndNewlines && isNewline(c));
    };
    size_t start = 0;
    size_t end = text.size();
    while (start < end && trims(text[start])) ++start;
    while (end > start && trims(text[end - 1])) --end;
    // The result is a view into the caller's text and must not outlive it. Text made only of
    // trimmed characters gives an empty view.
    return text.substr(start, end - start);
}

// Also composes the text and turns malformed bytes into U+FFFD, so the output can differ from the
// input in more than case.
std::string SearchText::lowerCased(std::string_view utf8) {
    std::u32string codePoints = decode(utf8);
    const icu::UnicodeString unicode = composed(codePoints, Folding::LowerCase);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Counts user-perceived characters: "e" followed by U+0301 is 1, since composition merges the two.
int64_t SearchText::characterCount(std::string_view utf8) {
    return static_cast<int64_t>(SearchText(utf8, Folding::None).size());
}

}  // namespace Velnora
