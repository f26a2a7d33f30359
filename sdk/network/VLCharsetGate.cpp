/*
 * Decides whether a reply body can be read as text in the character set its header declares.
 * `passes` takes the media type out of the header and lets non-textual types through, then takes
 * the character set and picks a check for it: none for Latin-1 or a missing name, a byte scan for
 * ASCII, a repair comparison for UTF-8 and a trial conversion for other names. Both header parsers
 * return lower case, which the comparisons in `passes` rely on. No state is kept between calls.
 */
#include "sdk/network/VLCharsetGate.h"

#include "platform/TextFile.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace Velnora {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Changes ASCII letters only and does not depend on the locale, so header names compare the same
// on every device.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether `body` is entirely valid UTF-8.
bool isUtf8(std::string_view body) { return repairUtf8(body) == body; }

// Whether `body` converts from `name` with iconv; an unknown name does not.
bool convertsFrom(const std::string& name, std::string_view body) {
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    // An unknown name gives (iconv_t)-1, which is not a converter and must not be closed.
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> input(body.begin(), body.end());
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        // The converted text is thrown away, so each turn starts again at the front of the buffer.
        // E2BIG only says that the 4096 bytes are full; `in` and `inLeft` have already moved past
        // what was converted. An invalid sequence, or one cut off at the end of the body, ends the
        // loop with false.
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(converter);
    return ok;
}

}  // namespace

std::string VLCharsetGate::mediaType(std::string_view contentType) {
    // Without a ';' this is npos, and substr(0, npos) takes the whole value.
    const size_t semicolon = contentType.find(';');
    return lowered(trimmed(contentType.substr(0, semicolon)));
}

std::optional<std::string> VLCharsetGate::charset(std::string_view contentType) {
    size_t at = contentType.find(';');
    while (at != std::string_view::npos && at < contentType.size()) {
        ++at;  // past ';'
        while (at < contentType.size() && isBlank(contentType[at])) ++at;
        // Whichever of the two comes first decides: in "text/html; foo; charset=utf-8" the search
        // from "foo" meets ';' first, so "foo" is skipped and the loop goes on with "charset".
        const size_t equals = contentType.find_first_of("=;", at);
        if (equals == std::string_view::npos || contentType[equals] == ';') {
            at = equals;
            continue;  // a parameter without a value
        }
        const std::string name = lowered(trimmed(contentType.substr(at, equals - at)));
        size_t cursor = equals + 1;
        while (cursor < contentType.size() && isBlank(contentType[cursor])) ++cursor;
        std::string value;
        if (cursor < contentType.size() && contentType[cursor] == '"') {
            // A quoted string: backslash escapes the next character; an unclosed quote ends the text.
            ++cursor;
            while (cursor < contentType.size() && contentType[cursor] != '"') {
                if (contentType[cursor] == '\\' && cursor + 1 < contentType.size()) ++cursor;
                value.push_back(contentType[cursor]);
                ++cursor;
            }
            // The search starts at the closing quote, so a ';' inside the quotes has become part
            // of the value and does not end the parameter.
            at = contentType.find(';', cursor);
        } else {
            const size_t end = contentType.find(';', cursor);
            value = std::string(trimmed(contentType.substr(cursor, end - cursor)));
            at = end;
        }
        if (name == "charset") {
            if (value.empty()) return std::nullopt;
            return lowered(value);
        }
    }
    return std::nullopt;
}

bool VLCharsetGate::isTextual(std::string_view type) {
    if (type.substr(0, 5) == "text/") return true;
    return type == "application/json" || type == "application/xml" || type == "application/javascript" ||
           type == "application/x-www-form-urlencoded" || endsWith(type, "+json") || endsWith(type, "+xml");
}

bool VLCharsetGate::passes(std::string_view contentType, std::string_view body) {
    if (!isTextual(mediaType(contentType))) return true;
    const std::optional<std::string> name = charset(contentType);
    // Every byte is a Latin-1 character.
    if (!name || *name == "iso-8859-1" || *name == "latin1" || *name == "iso_8859-1") return true;
    if (*name == "utf-8" || *name == "utf8") return isUtf8(body);
    if (*name == "us-ascii" || *name == "ascii") {
        // Plain char may be signed, so each byte is compared as unsigned; otherwise 0x80 and above
        // would be negative and pass.
        for (const char c : body)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    }
    return convertsFrom(*name, body);
}

}  // namespace Velnora
