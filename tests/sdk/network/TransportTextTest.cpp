/*
 * Checks the text side of the transport without sending a request: status and progress conversion,
 * address parsing, content-type reading, the text gate, UTF-8 repair, form encoding and the client
 * headers. Most tests are tables of inputs with their expected results, walked in a loop in which
 * a failed EXPECT still lets the next row run. Only the client-header test changes shared state,
 * the transport configuration, and a guard puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformDevice.h"
#include "sdk/network/VLCharsetGate.h"
#include "sdk/network/VLNetworkUtils.h"
#include "tests/sdk/network/TransportTestSupport.h"

namespace Velnora {
namespace {

TEST(TransportTextTest, SuccessIsAPresent2xxStatus) {
    // The rows sit on both sides of each bound: 199 and 200, 299 and 300. A missing status counts
    // as a failure, and the failure message prints it as -1.
    const std::vector<std::pair<std::optional<int64_t>, bool>> cases = {
        {std::nullopt, false}, {199, false}, {200, true}, {204, true},
        {299, true},           {300, false}, {500, false}};
    for (const auto& [status, success] : cases)
        EXPECT_EQ(VLNetworkUtils::checkForSuccess(status), success) << status.value_or(-1);
}

TEST(TransportTextTest, ProgressIsTheTruncatedPercentage) {
    // The fraction is cut, not rounded: 0.999 gives 99.9 and so 99, which keeps 100 for a finished
    // transfer. Values outside 0 to 1 are clamped, 1.7 to 100 and -0.2 to 0.
    const std::vector<std::pair<double, int>> cases = {{0.0, 0},   {0.004, 0}, {0.5, 50}, {0.999, 99},
                                                       {1.0, 100}, {1.7, 100}, {-0.2, 0}};
    for (const auto& [fraction, percent] : cases)
        EXPECT_EQ(VLNetworkUtils::progressPercent(fraction), percent);
}

TEST(TransportTextTest, StrictAddressParsing) {
    // An address needs the scheme http or https and a host, and its characters must already be
    // percent-encoded: "%20" passes while a raw space, tab, bar, brace or non-ASCII byte fails.
    // Nothing is repaired on the caller's behalf.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://cdn.example.com/images/12.png", true},
        {"http://127.0.0.1:8080/a?b=c&d=%20#f", true},
        {"http://127.0.0.1/a b", false},
        {"http://127.0.0.1/a|b", false},
        {"http://127.0.0.1/a\tb", false},
        {"http://127.0.0.1/caf\xC3\xA9", false},
        {"http://127.0.0.1/{x}", false},
        {"", false},
        {"images/12.png", false},
        {"https://", false},
        {"ftp://host/x", false},
        {"file:///etc/passwd", false},
        {"http//x", false},
    };
    for (const auto& [url, valid] : cases) EXPECT_EQ(VLNetworkUtils::isValidURL(url), valid) << url;
}

TEST(TransportTextTest, ContentTypeParameters) {
    struct Case {
        std::string contentType;
        std::string mediaType;
        // Empty means that no usable charset was given; "charset=" and a bare "charset" both count
        // as that.
        std::optional<std::string> charset;
    };
    // Media type and charset come back in lower case, without quotes or surrounding spaces. The
    // parameter name must match as a whole, so "xcharset" is ignored, and the first of two
    // charsets wins. Inside quotes a backslash escapes the next character, and a missing closing
    // quote ends the value at the end of the text.
    const std::vector<Case> cases = {
        {"text/plain; charset=utf-8", "text/plain", "utf-8"},
        {"Text/HTML;Charset=\"UTF-8\"", "text/html", "utf-8"},
        {"application/json;charset = ISO-8859-1 ; q=1", "application/json", "iso-8859-1"},
        {"text/plain; format=flowed; charset=us-ascii", "text/plain", "us-ascii"},
        {"text/plain; charset=\"a\\\"b\"", "text/plain", "a\"b"},
        {"text/plain; charset=\"unclosed", "text/plain", "unclosed"},
        {"text/plain; charset=", "text/plain", std::nullopt},
        {"text/plain; charset", "text/plain", std::nullopt},
        {"text/plain; xcharset=utf-8", "text/plain", std::nullopt},
        {"text/plain; charset=latin1; charset=utf-8", "text/plain", "latin1"},
        {";charset=utf-8", "", "utf-8"},
        {"", "", std::nullopt},
        {"image/png", "image/png", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VLCharsetGate::mediaType(c.contentType), c.mediaType) << c.contentType;
        EXPECT_EQ(VLCharsetGate::charset(c.contentType), c.charset) << c.contentType;
    }
}

TEST(TransportTextTest, TheTextGateReadsTextualTypesInTheirCharsetAndPassesBinaryOnes) {
    struct Case {
        std::string contentType;
        std::string body;
        bool passes;
    };
    // The gate fails only when a textual body can't be read in its charset, or when that charset
    // is unknown, even if the body is plain ASCII like "abc". The same byte E9 passes as
    // windows-1252 and fails as UTF-8 or US-ASCII. Binary types and an empty content type pass
    // whatever their bytes are, also with a charset given.
    const std::vector<Case> cases = {
        {"text/plain; charset=utf-8", "caf\xC3\xA9", true},
        {"text/plain; charset=utf-8", "caf\xE9", false},
        {"application/json; charset=UTF8", "{\"a\":\"\xED\xA0\x80\"}", false},  // a surrogate
        {"application/problem+json; charset=utf-8", "\xC0\xAF", false},         // an overlong form
        {"text/plain", "caf\xE9", true},                                        // Latin-1 reads every byte
        {"text/plain; charset=us-ascii", "caf\xE9", false},
        {"text/plain; charset=windows-1252", "caf\xE9", true},
        {"text/plain; charset=utf-16le", std::string("a\0b", 3), false},  // an odd byte count
        {"text/plain; charset=x-unknown", "abc", false},
        {"application/zip; charset=utf-8", "PK\x03\x04\xFF", true},
        {"image/png; charset=utf-8", "\x89PNG\xFF", true},
        {"", "\xFF\xFE", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLCharsetGate::passes(c.contentType, c.body), c.passes) << c.contentType << " " << c.body;
}

TEST(TransportTextTest, NormalisingReplacesEachInvalidSequenceByOneReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    // A cut-off but well-begun sequence becomes one replacement, while bytes that can't begin or
    // continue a sequence are replaced one by one. ED may not be followed by A0, so ED A0 80 gives
    // three; E2 82 is a valid start and gives one. The literal "a\xFF" is split before "b" because
    // b is a hex digit and would be read into the escape. The explicit length 3 keeps the zero
    // byte, at which a plain literal would end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},                  // an overlong "/"
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xE2\x82", r},                      // a truncated sequence at the end
        {"\xE2\x82z", r + "z"},               // a truncated sequence inside
        {"\xF0\x9F\x98", r},                  // a truncated four-byte sequence
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(VLNetworkUtils::normalizedUtf8(std::vector<uint8_t>(input.begin(), input.end())), expected)
            << input;
}

TEST(TransportTextTest, FormEncodingOfQueryParameters) {
    // Keys come out sorted, since a nlohmann::json object keeps them in order: "b" is given first,
    // yet "a" is written first. A null gives an empty value, an array repeats its key with "[]", a
    // nested object puts its key in brackets, and a top level that isn't an object gives an empty
    // query.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {nlohmann::json::object(), ""},
        {{{"b", 2}, {"a", "x y&z=1"}}, "a=x%20y%26z%3D1&b=2"},
        {{{"ok", true}, {"no", false}, {"n", nullptr}}, "n=&no=false&ok=true"},
        {{{"ids", {1, 2}}}, "ids%5B%5D=1&ids%5B%5D=2"},
        {{{"m", {{"k", "v"}}}}, "m%5Bk%5D=v"},
        {{{"t", "caf\xC3\xA9~._-"}}, "t=caf%C3%A9~._-"},
        {nlohmann::json::array({1}), ""},
    };
    for (const auto& [parameters, query] : cases) EXPECT_EQ(VLNetworkUtils::formEncoded(parameters), query);
}

TEST(TransportTextTest, ClientHeadersComeFromTheConfiguration) {
    // The configuration is shared by the whole process; the guard's destructor restores it even
    // when an ASSERT leaves the test early.
    test::TransportConfigurationGuard guard;
    TransportConfiguration settings;
    // Seven languages go in and six come out: the weight falls by 0.1 from 1.0 to 0.5, and "nl" is
    // dropped.
    settings.preferredLanguages = std::vector<std::string>{"fr-CA", "en", "de", "it", "es", "pt", "nl"};
    VLNetworkUtils::setConfiguration(settings);
    EXPECT_EQ(VLNetworkUtils::acceptLanguage(),
              "fr-CA;q=1.0, en;q=0.9, de;q=0.8, it;q=0.7, es;q=0.6, pt;q=0.5");
    EXPECT_EQ(VLNetworkUtils::userAgent(), "Velnora");

    PlatformDevice& device = PlatformDevice::current();
    const std::string systemName = device.systemName();
    struct Case {
        TransportApplication application;
        std::optional<std::string> sdkName;
        std::optional<std::string> sdkVersion;
        std::string userAgent;
    };
    // "SYS" stands for the system part, which depends on the machine and is filled in below. The
    // second row shows that each absent value is written as "Unknown", and that a missing version
    // drops the name from the closing part as well.
    const std::vector<Case> cases = {
        {{"Host", "com.example.host", "42"},
         "Velnora",
         "3.1.0",
         "Host/Velnora/3.1.0 (com.example.host; build:42; SYS) Velnora/3.1.0"},
        {{std::nullopt, std::nullopt, std::nullopt},
         "Velnora",
         std::nullopt,
         "Unknown/Unknown (Unknown; build:Unknown; SYS) Unknown"},
    };
    for (const Case& c : cases) {
        settings.application = c.application;
        settings.sdkName = c.sdkName;
        settings.sdkVersion = c.sdkVersion;
        // An empty list, unlike the seven languages above, must give an empty Accept-Language
        // value.
        settings.preferredLanguages = std::vector<std::string>{};
        VLNetworkUtils::setConfiguration(settings);
        std::string expected = c.userAgent;
        const std::string agent = VLNetworkUtils::userAgent();
        // The system part is the system's name and its version as three numbers.
        const size_t open = agent.find("build:");
        ASSERT_NE(open, std::string::npos) << agent;
        // The system part runs from the "; " after the build number to the next closing bracket;
        // the 2 skips the separator itself.
        const size_t systemAt = agent.find("; ", open) + 2;
        const size_t systemEnd = agent.find(')', systemAt);
        const std::string system = agent.substr(systemAt, systemEnd - systemAt);
        EXPECT_EQ(system.rfind(systemName + " ", 0), 0u) << system;
        // The name and one space are cut off, so that what is left must be digits with exactly two
        // dots, in the form "1.2.3".
        const std::string version = system.substr(systemName.size() + 1);
        EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
        EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
        // Only the system part is taken from the actual agent, after its own checks; the rest is
        // compared with the text in the table.
        expected.replace(expected.find("SYS"), 3, system);
        EXPECT_EQ(agent, expected);
        EXPECT_EQ(VLNetworkUtils::acceptLanguage(), "");
    }
}

TEST(TransportTextTest, DefaultSettings) {
    // A freshly built object is read here, not the shared configuration, so settings made by other
    // tests have no influence.
    const TransportConfiguration settings;
    EXPECT_EQ(settings.requestTimeout, std::chrono::seconds(60));
    EXPECT_EQ(settings.progressTimeout, std::chrono::seconds(600));
    EXPECT_EQ(settings.dataCaptureTimeout, std::chrono::seconds(240));
    EXPECT_TRUE(settings.caFile.empty());
}

}  // namespace
}  // namespace Velnora
