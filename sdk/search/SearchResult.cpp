#include "sdk/search/SearchResult.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Velnora {

namespace {

// A text as its user-perceived characters, each in canonical composed form, so that equal entries are
// canonically equivalent characters.
using Characters = std::vector<std::u16string>;

constexpr double kNameScoreCut = 0.6;

bool isPlainAscii(const std::string& text) {
    // A carriage return and a line feed make one user-perceived character, so such texts take ICU's way.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && c != '\r';
    });
}

// This thread's character break iterator; null when ICU cannot make one.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaks.get();
}

// The characters of `text` (UTF-8; malformed bytes read as replacement characters), lower-cased with the
// locale-independent mapping when `lowerCase` is true.
Characters charactersOf(const std::string& text, bool lowerCase) {
    Characters characters;
    if (isPlainAscii(text)) {
        characters.reserve(text.size());
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            characters.emplace_back(1, static_cast<char16_t>(lowerCase && upper ? c - 'A' + 'a' : c));
        }
        return characters;
    }
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (lowerCase) unicode.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString normal = composed->normalize(unicode, status);
        if (U_SUCCESS(status)) unicode = std::move(normal);
    }
    const auto piece = [&unicode](int32_t start, int32_t end) {
        return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()) + start,
                              static_cast<size_t>(end - start));
    };
    icu::BreakIterator* breaks = characterBreaks();
    if (breaks == nullptr) {
        // Without break rules each code point counts as one character.
        for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
            characters.push_back(piece(i, unicode.moveIndex32(i, 1)));
        }
        return characters;
    }
    breaks->setText(unicode);
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next()) {
        characters.push_back(piece(start, end));
    }
    return characters;
}

double jaro(const Characters& s, const Characters& t) {
    const auto ls = static_cast<int64_t>(s.size());
    const auto lt = static_cast<int64_t>(t.size());
    if (ls == 0 && lt == 0) return 1.0;
    // Clamped at 0, so that two equal one-character texts match each other (unclamped, the window of -1
    // would let nothing match and give them a similarity of 0).
    const int64_t window = std::max<int64_t>(0, std::max(ls, lt) / 2 - 1);
    std::vector<bool> sMatched(static_cast<size_t>(ls), false);
    std::vector<bool> tMatched(static_cast<size_t>(lt), false);
    int64_t matches = 0;
    for (int64_t i = 0; i < ls; ++i) {
        const int64_t end = std::min(i + window + 1, lt);
        for (int64_t j = std::max<int64_t>(0, i - window); j < end; ++j) {
            if (tMatched[static_cast<size_t>(j)] || s[static_cast<size_t>(i)] != t[static_cast<size_t>(j)]) {
                continue;
            }
            sMatched[static_cast<size_t>(i)] = true;
            tMatched[static_cast<size_t>(j)] = true;
            ++matches;
            break;
        }
    }
    if (matches == 0) return 0.0;
    int64_t mismatches = 0;
    int64_t k = 0;
    for (int64_t i = 0; i < ls; ++i) {
        if (!sMatched[static_cast<size_t>(i)]) continue;
        while (!tMatched[static_cast<size_t>(k)]) ++k;
        if (s[static_cast<size_t>(i)] != t[static_cast<size_t>(k)]) ++mismatches;
        ++k;
    }
    const double m = static_cast<double>(matches);
    return (m / static_cast<double>(ls) + m / static_cast<double>(lt) +
            (m - static_cast<double>(mismatches) / 2.0) / m) /
           3.0;
}

}  // namespace

SearchResult::SearchResult(std::string input, std::shared_ptr<ISearchable> searchable)
    : input_(std::move(input)),
      searchable_(std::move(searchable)),
      prepositions_{"on", "at", "in", "of", "for", "to", "the", "and"} {}

double SearchResult::jaroTest(const std::string& s, const std::string& t) {
    return jaro(charactersOf(s, false), charactersOf(t, false));
}

double SearchResult::getMaxMatchWeight(const std::string& input, const ISearchable& searchable) const {
    const Characters text = charactersOf(input, true);
    // The scores of the words that count: empty words and stop words (case-sensitive) are dropped, and
    // brackets are removed from the rest.
    const auto scores = [this, &text](const std::vector<std::string>& words) {
        std::vector<double> result;
        for (const std::string& word : words) {
            if (word.empty() ||
                std::find(prepositions_.begin(), prepositions_.end(), word) != prepositions_.end()) {
                continue;
            }
            std::string bare;
            std::copy_if(word.begin(), word.end(), std::back_inserter(bare),
                         [](char c) { return c != '(' && c != ')'; });
            result.push_back(jaro(text, charactersOf(bare, true)));
        }
        return result;
    };

    // The name itself, then its pieces between single spaces (so runs of spaces give empty pieces).
    const std::string name = searchable.displayName();
    std::vector<std::string> nameWords{name};
    for (size_t start = 0;;) {
        const size_t space = name.find(' ', start);
        nameWords.push_back(
            name.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    double nameSum = 0.0;
    int passed = 0;
    for (double score : scores(nameWords)) {
        if (score > kNameScoreCut) {
            nameSum += score;
            ++passed;
        }
    }
    const double nameScore = passed > 0 ? nameSum / passed : 0.0;

    std::vector<std::string> otherWords{searchable.categoryName()};
    for (auto& tag : searchable.categoryTags()) otherWords.push_back(std::move(tag));
    for (auto& keyword : searchable.keywords()) otherWords.push_back(std::move(keyword));
    double otherScore = 0.0;
    for (double score : scores(otherWords)) otherScore = std::max(otherScore, score);

    return std::max(nameScore, otherScore);
}

}  // namespace Velnora
