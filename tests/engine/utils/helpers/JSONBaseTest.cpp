/*
 * Drives JSONBase through Probe, a small subclass whose writing each test can replace and whose
 * reading only counts calls. Writing goes from serialize or serializeToFile through
 * serializeToWriter to the supplied function, and reading from text or a file through the parser
 * to deserializeFromObj. The tests fix what may pass between these stages: incomplete or
 * non-finite output yields an empty string, text that does not parse never reaches the reader, and
 * a failed write leaves an existing file alone.
 */
#include "engine/utils/helpers/JSONBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <unistd.h>

namespace VelnoraCpp {
namespace {

// A serialisable value whose writing is supplied by the test and whose reading counts its calls.
class Probe : public JSONBase {
  public:
    // The default writes {"v":1}. A test may assign another function before it serialises.
    std::function<bool(Writer*)> write = [](Writer* writer) {
        writer->StartObject();
        writer->Key("v");
        writer->Int(1);
        return writer->EndObject();
    };
    // Separates a refusal by the parser, where it stays 0, from a refusal by the reader, where it
    // becomes 1; both make deserialize return false.
    int reads = 0;
    bool readResult = true;

    bool deserializeFromObj(const rapidjson::Value& /*obj*/) override {
        ++reads;
        return readResult;
    }
    bool serializeToWriter(Writer* writer) const override { return write(writer); }
};

// Writes {"v":value} and, like a careless value class, returns true whatever the writer said.
std::function<bool(JSONBase::Writer*)> carelessDouble(double value) {
    // Writing continues after a refused number and the object is still closed, so neither the
    // returned true nor a complete object reveals the failure. The base class has to notice it by
    // itself.
    return [value](JSONBase::Writer* writer) {
        writer->StartObject();
        writer->Key("v");
        writer->Double(value);
        writer->Key("w");
        writer->Int(2);
        writer->EndObject();
        return true;
    };
}

std::string tempPath(const std::string& name) {
    // The process id keeps test processes running at the same time from using each other's files;
    // within one process the tests pass different names.
    return (std::filesystem::temp_directory_path() /
            ("velnora_jsonbase_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string. The stream buffer iterators copy
    // whitespace too, which a comparison of the whole content needs.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(JSONBaseTest, SerializeWritesCompactTextOrNothing) {
    struct Case {
        const char* name;
        std::function<bool(JSONBase::Writer*)> write;
        std::string expected;
    };
    // A null function stands for Probe's default writing. The unclosed object and the case that
    // writes nothing both report true, so success also requires one complete JSON value. 1000.0
    // keeps its fraction so that it reads back as a double and not as an integer.
    const Case cases[] = {
        {"plain object", nullptr, R"({"v":1})"},
        {"writer returns false", [](JSONBase::Writer*) { return false; }, ""},
        {"NaN is refused", carelessDouble(std::nan("")), ""},
        {"infinity is refused", carelessDouble(std::numeric_limits<double>::infinity()), ""},
        {"minus infinity is refused", carelessDouble(-std::numeric_limits<double>::infinity()), ""},
        {"unclosed object", [](JSONBase::Writer* w) { return w->StartObject(); }, ""},
        {"nothing written", [](JSONBase::Writer*) { return true; }, ""},
        {"doubles as the writer formats them", carelessDouble(-2.0), R"({"v":-2.0,"w":2})"},
        {"whole doubles keep a fraction", carelessDouble(1000.0), R"({"v":1000.0,"w":2})"},
        {"single precision widened", carelessDouble(static_cast<double>(0.1F)),
         R"({"v":0.10000000149011612,"w":2})"},
    };
    for (const Case& c : cases) {
        Probe probe;
        if (c.write) {
            probe.write = c.write;
        }
        EXPECT_EQ(probe.serialize(), c.expected) << c.name;
        // The static entry gets the same function without an object around it and must give the
        // same text, failures included.
        EXPECT_EQ(JSONBase::serializeObj(probe.write), c.expected) << c.name;
    }
    // An empty function counts as a failure to write; calling it would throw.
    EXPECT_EQ(JSONBase::serializeObj(nullptr), "");
}

TEST(JSONBaseTest, DeserializeHandsOnlyValidStandardJsonToTheReader) {
    struct Case {
        std::string text;
        bool parses;
    };
    // The root need not be an object, as the array shows. Trailing commas, comments, a second root
    // value and NaN are refused, although some parsers accept them as extensions. The two texts
    // with an embedded zero byte carry their length explicitly: a parser that stopped at that byte
    // would see only {} and accept them.
    const Case cases[] = {
        {"", false},
        {"{", false},
        {"{}", true},
        {"[1,2]", true},
        {"  {\"a\":1}  ", true},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"/* note */ {}", false},
        {"{} {}", false},
        {"NaN", false},
        {std::string("{}\0", 3), false},
        {std::string("{}\0junk", 7), false},
        {std::string(200000, '[') + std::string(200000, ']'), true},  // deep nesting, no recursion
        {std::string(200000, '['), false},
    };
    for (const Case& c : cases) {
        Probe probe;
        // Only the first 20 characters go into the message, as the nested texts are up to 400000
        // characters long.
        EXPECT_EQ(probe.deserialize(c.text), c.parses) << c.text.substr(0, 20);
        EXPECT_EQ(probe.reads, c.parses ? 1 : 0) << c.text.substr(0, 20);
    }
    Probe refusing;
    refusing.readResult = false;
    // The text is valid here, so the false comes from the reader and has to be passed on.
    EXPECT_FALSE(refusing.deserialize("{}"));
    EXPECT_EQ(refusing.reads, 1);
}

TEST(JSONBaseTest, InitDocumentReadsNumbersExactlyAndTypesThemAsTheLibraryDoes) {
    rapidjson::Document document;
    EXPECT_FALSE(JSONBase::initDocument("", document));
    EXPECT_FALSE(JSONBase::initDocument("{\"x\":", document));
    EXPECT_TRUE(document.IsNull());

    enum class Kind { kInt, kUint, kInt64, kUint64, kDouble };
    struct Case {
        const char* text;
        Kind kind;
        double value;
    };
    // The integer cases sit at the type limits: 4294967296 is one above the largest unsigned
    // 32-bit number and -2147483649 one below the smallest signed one. One step beyond the 64-bit
    // limits the number becomes a double. A fraction or an exponent also makes it a double, even
    // for a whole number such as 1e2.
    const Case cases[] = {
        // The library's default number reading gets these two one unit in the last place wrong.
        {"-1951403.8462184743", Kind::kDouble, -1951403.8462184743},
        {"1.3927926388013963e-143", Kind::kDouble, 1.3927926388013963e-143},
        {"0.10000000149011612", Kind::kDouble, static_cast<double>(0.1F)},
        {"1.7976931348623157e308", Kind::kDouble, 1.7976931348623157e308},
        {"1e2", Kind::kDouble, 100.0},
        {"-2.0", Kind::kDouble, -2.0},
        {"1e-400", Kind::kDouble, 0.0},  // below the double range: zero
        {"5", Kind::kUint, 5},
        {"-5", Kind::kInt, -5},
        {"-0", Kind::kInt, 0},
        {"4294967296", Kind::kUint64, 4294967296.0},
        {"-2147483649", Kind::kInt64, -2147483649.0},
        {"18446744073709551615", Kind::kUint64, 18446744073709551615.0},
        {"18446744073709551616", Kind::kDouble, 18446744073709551616.0},
        {"-9223372036854775809", Kind::kDouble, -9223372036854775808.0},
    };
    for (const Case& c : cases) {
        // The number is wrapped in an array and read back as element 0. The same document is
        // parsed into again for each case, so it must not keep anything from the previous one.
        ASSERT_TRUE(JSONBase::initDocument(std::string("[") + c.text + "]", document)) << c.text;
        const rapidjson::Value& number = document[0];
        // 18446744073709551615 has no exact double; both the number read and the expected literal
        // round to 2^64, so the comparison holds.
        EXPECT_EQ(number.GetDouble(), c.value) << c.text;
        switch (c.kind) {
            case Kind::kInt:
                EXPECT_TRUE(number.IsInt()) << c.text;
                break;
            case Kind::kUint:
                // A small non-negative number such as 5 satisfies both the signed and the unsigned
                // test, whereas the wider kinds below must fail the narrower one.
                EXPECT_TRUE(number.IsUint() && number.IsInt()) << c.text;
                break;
            case Kind::kInt64:
                EXPECT_TRUE(number.IsInt64() && !number.IsInt()) << c.text;
                break;
            case Kind::kUint64:
                EXPECT_TRUE(number.IsUint64() && !number.IsUint()) << c.text;
                break;
            case Kind::kDouble:
                EXPECT_TRUE(number.IsDouble()) << c.text;
                break;
        }
    }
    ASSERT_TRUE(JSONBase::initDocument("[-1e-400]", document));
    // Negative zero equals zero in a comparison, so only the sign bit shows that the minus
    // survived the underflow.
    EXPECT_TRUE(std::signbit(document[0].GetDouble()));

    // Numbers beyond the double range are refused (the library's full-precision reading makes
    // -10e308 a tiny positive number, its default reading an infinity).
    for (const char* text : {"[-10e308]", "[10e308]", "[1.8e308]", "[1e309]",
                             "[123456789012345678901234567890e280]", "[0.0000000001e400]"}) {
        // What counts is the value and not the written exponent: 0.0000000001e400 is 1e390, and
        // the thirty digits with e280 make about 1.2e309, both above the largest double of about
        // 1.8e308.
        EXPECT_FALSE(JSONBase::initDocument(text, document)) << text;
    }
}

TEST(JSONBaseTest, SerializeToFileReplacesTheContentAndReadsBack) {
    const std::string path = tempPath("roundtrip.json");
    {
        // The old text is longer than the new one, so a write that failed to truncate would leave
        // a tail behind. The inner scope closes the stream, which flushes it before the probe
        // writes to the same path.
        std::ofstream old(path);
        old << "old content that is longer than the new one";
    }
    Probe probe;
    ASSERT_TRUE(probe.serializeToFile(path));
    EXPECT_EQ(readFile(path), R"({"v":1})");
    EXPECT_TRUE(probe.deserializeFromFile(path));
    EXPECT_EQ(probe.reads, 1);
    std::remove(path.c_str());
}

TEST(JSONBaseTest, FileFailuresReturnFalse) {
    Probe probe;
    // The parent directory does not exist, so the file can be neither created nor opened.
    const std::string missingDir = tempPath("no_such_dir") + "/value.json";
    EXPECT_FALSE(probe.serializeToFile(missingDir));
    EXPECT_FALSE(probe.deserializeFromFile(missingDir));
    // Opening /dev/full succeeds; writing or flushing fails.
    if (std::filesystem::exists("/dev/full")) {
        // A full device reports the error only once data is written or flushed, so checking the
        // open alone would return true here. The existence check skips this on systems without the
        // device.
        EXPECT_FALSE(probe.serializeToFile("/dev/full"));
    }
    // A directory cannot be read as text.
    EXPECT_FALSE(probe.deserializeFromFile(std::filesystem::temp_directory_path().string()));
    // None of the failed reads may have reached the reader.
    EXPECT_EQ(probe.reads, 0);

    // An object that cannot be written leaves an existing file untouched.
    const std::string path = tempPath("kept.json");
    {
        std::ofstream old(path);
        old << "{\"kept\":true}";
    }
    probe.write = carelessDouble(std::nan(""));
    // Opening a file for writing normally empties it, so the old content survives only if the
    // object is known to be writable before that happens.
    EXPECT_FALSE(probe.serializeToFile(path));
    EXPECT_EQ(readFile(path), "{\"kept\":true}");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace VelnoraCpp
