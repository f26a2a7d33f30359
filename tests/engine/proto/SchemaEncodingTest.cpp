// The encoding rules every schema file shares: presence, serialisation order, unpacked output, unknown-field
// preservation, enum validity, the defaults the schemas name and the type names.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/proto/WireBytes.h"

namespace VelnoraCpp {
namespace {

using google::protobuf::MessageLite;
using wire::fromHex;
using wire::toHex;

// Returns a factory rather than a message because the case tables are copied, and a std::function
// can be copied where a unique_ptr cannot. Calling it again gives a fresh, empty T, so one case
// can build both a message to fill and a second one to parse into.
template <typename T>
std::function<std::unique_ptr<MessageLite>()> make() {
    return [] { return std::make_unique<T>(); };
}

// The downcast is unchecked: T has to be the type given to make<T>() in the same case, since
// another type compiles just as well and is undefined behaviour when the lambda runs.
template <typename T>
const T& as(const MessageLite& m) {
    return static_cast<const T&>(m);
}

// Parses `input`, checks what the message holds, serialises it again and compares with `output`.
struct RoundTripCase {
    // Becomes part of the test's name once its spaces and punctuation are replaced by underscores,
    // so two cases have to differ in their letters or digits, not just in punctuation.
    const char* name;
    std::function<std::unique_ptr<MessageLite>()> make;
    // Hex text, decoded before parsing. The double spaces mark field boundaries for the reader.
    const char* input;
    // Differs from the input where parsing normalises the encoding: packed lists, repeated
    // singular fields, and values that move behind the known fields.
    const char* output;
    // Runs between parsing and writing back. An ASSERT in it leaves just the lambda, so the byte
    // comparison still runs after such a failure.
    std::function<void(const MessageLite&)> check;
};

// The table is a function-local static, so it is built on the first call and not at some
// unspecified point among the globals of other source files.
const std::vector<RoundTripCase>& roundTripCases() {
    static const std::vector<RoundTripCase> cases = {
        {"empty input holds nothing and writes nothing", make<PositioningProto::BuildingParams>(), "", "",
         [](const MessageLite& m) {
             // Zero bytes are a valid message, so parsing succeeds here. ByteArray is stricter and
             // refuses an empty array before a message is filled.
             const auto& p = as<PositioningProto::BuildingParams>(m);
             EXPECT_FALSE(p.has_propertyid());
             EXPECT_FALSE(p.has_rssparamsoptimized());
         }},
        {"fields at their default values stay set", make<PositioningProto::BuildingParams>(),
         // propertyid (20) = 0, mercatoroffset (116) empty, hasimdf (186) = false
         "A0 01 00  A2 07 00  D0 0B 00", "A0 01 00  A2 07 00  D0 0B 00",
         [](const MessageLite& m) {
             // A tag is the field number times 8 plus the wire type, as a varint: 20 * 8 + 0 = 160
             // gives A0 01, 116 * 8 + 2 = 930 gives A2 07, and 186 * 8 + 0 = 1488 gives D0 0B. The
             // 00 after each tag is the value, or for the submessage a length of zero, which still
             // counts as present.
             const auto& p = as<PositioningProto::BuildingParams>(m);
             EXPECT_TRUE(p.has_propertyid());
             EXPECT_TRUE(p.has_mercatoroffset());
             EXPECT_TRUE(p.has_hasimdf());
             EXPECT_FALSE(p.hasimdf());
         }},
        {"negative int32 takes ten bytes", make<PositioningProto::PropertyDataResponse>(),
         "50 FF FF FF FF FF FF FF FF FF 01", "50 FF FF FF FF FF FF FF FF FF 01",
         [](const MessageLite& m) {
             // A negative int32 is sign-extended to 64 bits before encoding. At 7 bits a byte that
             // takes ten bytes: nine FF for the low 63 bits and 01 for the last one.
             EXPECT_EQ(as<PositioningProto::PropertyDataResponse>(m).propertyid(), -1);
         }},
        {"negative enum value is valid and takes ten bytes", make<PositioningProto::RssCluster>(),
         "B0 01 FF FF FF FF FF FF FF FF FF 01", "B0 01 FF FF FF FF FF FF FF FF FF 01",
         [](const MessageLite& m) {
             // The presence check carries this case: a rejected enum value would be written back
             // with the same bytes, so the output alone cannot show that -1 reached the field.
             const auto& c = as<PositioningProto::RssCluster>(m);
             EXPECT_TRUE(c.has_rsstype());
             EXPECT_EQ(c.rsstype(), PositioningProto::RSS_TYPE_MINUS_1);
         }},
        {"packed repeated int32 is read whole and written unpacked", make<PositioningProto::Entity>(),
         // nodeids (320) packed: 1, 2, 300
         "82 14 04 01 02 AC 02", "80 14 01  80 14 02  80 14 AC 02",
         [](const MessageLite& m) {
             // Tag 82 14 is 320 * 8 + 2, a length-delimited block of 4 bytes: 01, 02 and AC 02,
             // where 44 + 2 * 128 = 300. On output each element has its own tag 80 14, which is
             // 320 * 8 + 0. A reader has to accept both forms.
             const auto& e = as<PositioningProto::Entity>(m);
             ASSERT_EQ(e.nodeids_size(), 3);
             EXPECT_EQ(e.nodeids(2), 300);
         }},
        {"packed repeated float is read whole and written unpacked", make<CppInternalStateProto::ESKFEvent>(),
         // phonened_plus_y (110) packed: 1.0f, -2.0f
         "F2 06 08 00 00 80 3F 00 00 00 C0", "F5 06 00 00 80 3F  F5 06 00 00 00 C0",
         [](const MessageLite& m) {
             // Fixed-width elements need no separators: the 8 bytes after tag F2 06 (110 * 8 + 2)
             // are two little-endian floats. Unpacked, each gets the tag F5 06 (110 * 8 + 5, a
             // 32-bit value).
             const auto& e = as<CppInternalStateProto::ESKFEvent>(m);
             ASSERT_EQ(e.phonened_plus_y_size(), 2);
             EXPECT_EQ(e.phonened_plus_y(1), -2.0f);
         }},
        {"invalid enum value is not stored but written back", make<PositioningProto::YIndexHexData>(),
         // yidx (10) = 5, hextype (20) = 450
         "50 05  A0 01 C2 03", "50 05  A0 01 C2 03",
         [](const MessageLite& m) {
             // C2 03 is 66 + 3 * 128 = 450, a number HexOccupancyType does not accept. The parser
             // puts the pair among the unknown fields, so the getter returns the default while the
             // bytes survive a rewrite. Code that reads hextype has to test has_hextype() to tell
             // this from a value that was really sent.
             const auto& h = as<PositioningProto::YIndexHexData>(m);
             EXPECT_EQ(h.yidx(), 5);
             EXPECT_FALSE(h.has_hextype());
             EXPECT_EQ(h.hextype(), PositioningProto::HEX_OCCUPANCY_TYPE_NOT_SET);
         }},
        {"unknown fields follow the known fields on output", make<PositioningProto::YIndexHexData>(),
         "A0 01 C2 03  50 05", "50 05  A0 01 C2 03",
         [](const MessageLite& m) { EXPECT_EQ(as<PositioningProto::YIndexHexData>(m).yidx(), 5); }},
        {"invalid element of a repeated enum is kept apart", make<CalibrationProto::GroundTruthEvent>(),
         // eventtypes (700): 100, 7, 200
         "E0 2B 64  E0 2B 07  E0 2B C8 01", "E0 2B 64  E0 2B C8 01  E0 2B 07",
         [](const MessageLite& m) {
             // The rejected 7 leaves the list, so later elements move up: 200 came third and is
             // read at index 1. The original order is lost on output too, because 07 is now
             // written after both valid elements.
             const auto& g = as<CalibrationProto::GroundTruthEvent>(m);
             ASSERT_EQ(g.eventtypes_size(), 2);
             EXPECT_EQ(g.eventtypes(1), 200);
         }},
        {"field number the message lacks survives", make<PositioningProto::PropertyPolygons>(),
         // propertyid (1) = 3, then field 2 = 7, which this container does not have
         "08 03  10 07", "08 03  10 07",
         [](const MessageLite& m) { EXPECT_EQ(as<PositioningProto::PropertyPolygons>(m).propertyid(), 3); }},
        {"known number with another wire type survives", make<PositioningProto::PropertyDataResponse>(),
         "52 01 41", "52 01 41",
         [](const MessageLite& m) {
             // 52 is field 10 as length-delimited data (10 * 8 + 2), whereas propertyid is field
             // 10 as a varint, tag 50. A mismatch of wire type is no parse error; the field stays
             // unset and the bytes are kept as unknown.
             EXPECT_FALSE(as<PositioningProto::PropertyDataResponse>(m).has_propertyid());
         }},
        {"repeated singular scalar keeps the last value", make<PositioningProto::PropertyDataResponse>(),
         "50 01  50 02", "50 02",
         [](const MessageLite& m) {
             // Both values parse, but the second overwrites the first, so the output is one field
             // shorter than the input.
             EXPECT_EQ(as<PositioningProto::PropertyDataResponse>(m).propertyid(), 2);
         }},
        {"repeated singular message is merged", make<PositioningProto::BuildingParams>(),
         // mercatoroffset (116) {x = 1.0}, then {y = 2.0}
         "A2 07 09 09 00 00 00 00 00 00 F0 3F  A2 07 09 11 00 00 00 00 00 00 00 40",
         "A2 07 12 09 00 00 00 00 00 00 F0 3F 11 00 00 00 00 00 00 00 40",
         [](const MessageLite& m) {
             // Each half is 9 bytes, one tag and one double, and the merged offset has length 12
             // hex, which is 18. If the second occurrence replaced the first, x would read 0 here.
             const auto& offset = as<PositioningProto::BuildingParams>(m).mercatoroffset();
             EXPECT_EQ(offset.x(), 1.0);
             EXPECT_EQ(offset.y(), 2.0);
         }},
        {"invalid map key leaves the key unset", make<PositioningProto::RoutingParams>(),
         // hextypedistancepenaltymeters (645) {key = 450, value {penalty_routelock = 1.0f}}
         "AA 28 0A 08 C2 03 12 05 55 00 00 80 3F", "AA 28 0A 12 05 55 00 00 80 3F 08 C2 03",
         [](const MessageLite& m) {
             // The entry is 10 bytes (0A): 3 for the key and 7 for the value. Key 450 is invalid
             // and goes to the entry's own unknown fields, so it is written after the value while
             // the length stays the same. The entry is not dropped, so readers of this list can
             // meet a value without a key.
             const auto& r = as<PositioningProto::RoutingParams>(m);
             ASSERT_EQ(r.hextypedistancepenaltymeters_size(), 1);
             EXPECT_FALSE(r.hextypedistancepenaltymeters(0).has_key());
             EXPECT_EQ(r.hextypedistancepenaltymeters(0).value().penalty_routelock(), 1.0f);
         }},
        {"two pairs with the same key are both kept",
         make<PositioningProto::FloorNearestTransitionDistance>(),
         "52 07 08 01 15 00 00 80 3F  52 07 08 01 15 00 00 00 40",
         "52 07 08 01 15 00 00 80 3F  52 07 08 01 15 00 00 00 40",
         [](const MessageLite& m) {
             // The pairs are elements of a repeated message field, not of a protobuf map, so key 1
             // with 1.0f and key 1 with 2.0f do not overwrite one another. Lookup code has to
             // decide which of them counts.
             EXPECT_EQ(as<PositioningProto::FloorNearestTransitionDistance>(m).nearbytransitions_size(), 2);
         }},
    };
    return cases;
}

// Holds no state of its own; the parameter is the whole input, and one row of the table gives one
// separately reported test.
class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ParsesChecksAndWritesBack) {
    const RoundTripCase& c = GetParam();
    auto message = c.make();
    // Has to stop the test on failure, since the checks below would otherwise read a partly filled
    // message.
    ASSERT_TRUE(message->ParseFromString(fromHex(c.input)));
    c.check(*message);
    // The expected text goes through fromHex and toHex to lose its grouping spaces, so both sides
    // are in the same format. Comparing hex rather than raw bytes keeps a failure readable.
    EXPECT_EQ(toHex(message->SerializeAsString()), toHex(fromHex(c.output)));
}

// GoogleTest needs unique parameter names without spaces or punctuation, so the case name is
// rewritten: "negative int32 takes ten bytes" becomes negative_int32_takes_ten_bytes.
INSTANTIATE_TEST_SUITE_P(Schemas, RoundTripTest, testing::ValuesIn(roundTripCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char, which a non-ASCII letter would be where char is signed.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(SchemaEncodingTest, EmptyMessagesWriteNothing) {
    // Default instances live as long as the program and are shared, so plain const pointers
    // suffice and nothing here may change them. The common base lets one loop cover messages of
    // several schema files.
    const MessageLite* messages[] = {
        &PositioningProto::PropertyDataResponse::default_instance(),
        &PositioningProto::BuildingDataResponse::default_instance(),
        &PositioningProto::BuildingParams::default_instance(),
        &PositioningProto::RssOptimizedParams::default_instance(),
        &AnalyticsProto::PosAnalyticsPackage::default_instance(),
        &AnalyticsProto::AnalyticsSession::default_instance(),
        &AnalyticsProto::KeyValuePair_TypeEnum_Single::default_instance(),
        &MobileAnalyticsProto::MobileAnalyticsPackage::default_instance(),
        &CppInternalStateProto::CppInternalState::default_instance(),
        &CalibrationProto::DataCapturePackage::default_instance(),
        &CalibrationProto::BuildingCalibrationHexes::default_instance(),
    };
    for (const MessageLite* m : messages) {
        EXPECT_EQ(m->ByteSizeLong(), 0u) << m->GetTypeName();
        EXPECT_EQ(m->SerializeAsString(), "") << m->GetTypeName();
        // Would be false if one of these messages had a required field, so this also pins that an
        // empty one can be serialised.
        EXPECT_TRUE(m->IsInitialized()) << m->GetTypeName();
    }
}

// The setters run in the order 186, 116, 20, and the bytes come out as 20, 116, 186: output order
// follows field numbers, not the order of the calls.
TEST(SchemaEncodingTest, FieldSetToItsDefaultIsWrittenInFieldNumberOrder) {
    PositioningProto::BuildingParams params;
    params.set_hasimdf(false);
    // The returned pointer is not needed: asking for the mutable submessage already marks it
    // present, which writes A2 07 00.
    params.mutable_mercatoroffset();
    params.set_propertyid(0);
    EXPECT_EQ(toHex(params.SerializeAsString()), "A0 01 00 A2 07 00 D0 0B 00");
}

// Fields whose schema default is not zero, and enum fields whose valid set includes -1 (they still read 0).
struct DefaultCase {
    const char* field;
    std::function<std::unique_ptr<MessageLite>()> make;
    // Evaluated on a fresh message. Some rows test the value alone, others also that the field
    // reports itself as unset.
    std::function<bool(const MessageLite&)> unsetReadsDefault;
    // Has to leave the message distinguishable from an unset one after a round trip, by value or,
    // as for startfloorid, by presence alone.
    std::function<void(MessageLite&)> setOtherValue;
    std::function<bool(const MessageLite&)> readsOtherValue;
};

// A bool field whose schema default is true: it reads true while unset, and false survives a round trip.
template <typename T>
DefaultCase trueByDefault(const char* field, bool (T::*has)() const, bool (T::*get)() const,
                          void (T::*set)(bool)) {
    // The lambdas capture by value, so the member pointers stay valid after this function returns.
    // T comes from those pointers and is also handed to make<T>(), which keeps the casts in step
    // with the created type. Testing has as well as get separates an explicit false from a default
    // that reads false.
    return {field, make<T>(), [=](const MessageLite& m) { return !(as<T>(m).*has)() && (as<T>(m).*get)(); },
            [=](MessageLite& m) { (static_cast<T&>(m).*set)(false); },
            [=](const MessageLite& m) { return (as<T>(m).*has)() && !(as<T>(m).*get)(); }};
}

TEST(SchemaEncodingTest, DefaultsReadWhenUnsetAndSetValuesSurvive) {
    using AnalyticsProto::AnalyticsSession;
    using PositioningProto::RssOptimizedParams;
    using PositioningProto::RssOptimizedParamsBayesian;
    using PositioningProto::RssProcessingParamsManual;
    const DefaultCase cases[] = {
        trueByDefault("RssOptimizedParams.use5ghz", &RssOptimizedParams::has_use5ghz,
                      &RssOptimizedParams::use5ghz, &RssOptimizedParams::set_use5ghz),
        trueByDefault("RssOptimizedParamsBayesian.use5ghz", &RssOptimizedParamsBayesian::has_use5ghz,
                      &RssOptimizedParamsBayesian::use5ghz, &RssOptimizedParamsBayesian::set_use5ghz),
        trueByDefault(
            "RssProcessingParamsManual.use5ghz_manual", &RssProcessingParamsManual::has_use5ghz_manual,
            &RssProcessingParamsManual::use5ghz_manual, &RssProcessingParamsManual::set_use5ghz_manual),
        trueByDefault("AnalyticsSession.hasaccelerometer", &AnalyticsSession::has_hasaccelerometer,
                      &AnalyticsSession::hasaccelerometer, &AnalyticsSession::set_hasaccelerometer),
        trueByDefault("AnalyticsSession.hasgyroscope", &AnalyticsSession::has_hasgyroscope,
                      &AnalyticsSession::hasgyroscope, &AnalyticsSession::set_hasgyroscope),
        trueByDefault("AnalyticsSession.hasbarometer", &AnalyticsSession::has_hasbarometer,
                      &AnalyticsSession::hasbarometer, &AnalyticsSession::set_hasbarometer),
        trueByDefault("AnalyticsSession.hasmagnetometer", &AnalyticsSession::has_hasmagnetometer,
                      &AnalyticsSession::hasmagnetometer, &AnalyticsSession::set_hasmagnetometer),
        trueByDefault("AnalyticsSession.hasgravity", &AnalyticsSession::has_hasgravity,
                      &AnalyticsSession::hasgravity, &AnalyticsSession::set_hasgravity),
        {"KeyValuePair_TypeEnum_Single.key", make<AnalyticsProto::KeyValuePair_TypeEnum_Single>(),
         [](const MessageLite& m) {
             // This key reads -1 while unset, unlike the enum fields in the following rows, which
             // read 0.
             const auto& p = as<AnalyticsProto::KeyValuePair_TypeEnum_Single>(m);
             return !p.has_key() && p.key() == AnalyticsProto::TYPE_ENUM_MINUS_1;
         },
         [](MessageLite& m) {
             static_cast<AnalyticsProto::KeyValuePair_TypeEnum_Single&>(m).set_key(
                 AnalyticsProto::TYPE_ENUM_NONE);
         },
         [](const MessageLite& m) {
             // If the value were lost on the way, the key would fall back to -1 and this would
             // fail.
             const auto& p = as<AnalyticsProto::KeyValuePair_TypeEnum_Single>(m);
             return p.has_key() && p.key() == AnalyticsProto::TYPE_ENUM_NONE;
         }},
        {"LocationStatusEvent.state", make<AnalyticsProto::LocationStatusEvent>(),
         [](const MessageLite& m) {
             // Checks the value alone, so code that needs to tell this state from an event without
             // a state has to ask for presence.
             return as<AnalyticsProto::LocationStatusEvent>(m).state() ==
                    AnalyticsProto::LOCATION_STATE_OUTSIDE_PROPERTY;
         },
         [](MessageLite& m) {
             static_cast<AnalyticsProto::LocationStatusEvent&>(m).set_state(
                 AnalyticsProto::LOCATION_STATE_UNDETERMINED);
         },
         [](const MessageLite& m) {
             return as<AnalyticsProto::LocationStatusEvent>(m).state() ==
                    AnalyticsProto::LOCATION_STATE_UNDETERMINED;
         }},
        {"SensorEvent.accuracy", make<CalibrationProto::SensorEvent>(),
         [](const MessageLite& m) { return as<CalibrationProto::SensorEvent>(m).accuracy() == 0; },
         [](MessageLite& m) {
             // The unreliable accuracy is -1, as the last check of this row shows, so the row also
             // takes a negative enum value through the ten-byte encoding.
             static_cast<CalibrationProto::SensorEvent&>(m).set_accuracy(
                 CalibrationProto::ACCURACY_TYPE_UNRELIABLE);
         },
         [](const MessageLite& m) { return as<CalibrationProto::SensorEvent>(m).accuracy() == -1; }},
        {"Barometer_FloorChange.changedirection", make<CppInternalStateProto::Barometer_FloorChange>(),
         [](const MessageLite& m) {
             return as<CppInternalStateProto::Barometer_FloorChange>(m).changedirection() ==
                    CppInternalStateProto::DIRECTION_ENUM_NO_CHANGE;
         },
         [](MessageLite& m) {
             static_cast<CppInternalStateProto::Barometer_FloorChange&>(m).set_changedirection(
                 CppInternalStateProto::DIRECTION_ENUM_DOWN);
         },
         [](const MessageLite& m) {
             return as<CppInternalStateProto::Barometer_FloorChange>(m).changedirection() ==
                    CppInternalStateProto::DIRECTION_ENUM_DOWN;
         }},
        // The map-data reader substitutes -1 for a missing floor; the schema itself reads 0.
        {"Transition.startfloorid", make<PositioningProto::Transition>(),
         [](const MessageLite& m) {
             // Setting 0 leaves the value as it was, so this row can tell the two states apart by
             // presence alone. A reader that puts -1 in place of an absent floor depends on
             // has_startfloorid(), because 0 may have been sent.
             return !as<PositioningProto::Transition>(m).has_startfloorid() &&
                    as<PositioningProto::Transition>(m).startfloorid() == 0;
         },
         [](MessageLite& m) { static_cast<PositioningProto::Transition&>(m).set_startfloorid(0); },
         [](const MessageLite& m) { return as<PositioningProto::Transition>(m).has_startfloorid(); }},
    };
    // The order matters: the default is read first, then the empty output shows that reading it
    // did not set the field, and only after that is the value changed.
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.field);
        auto message = c.make();
        EXPECT_TRUE(c.unsetReadsDefault(*message));
        EXPECT_EQ(message->SerializeAsString(), "");
        c.setOtherValue(*message);
        // A second message from the same factory, so what is read at the end comes from the bytes
        // and not from the object that was set.
        auto parsed = c.make();
        ASSERT_TRUE(parsed->ParseFromString(message->SerializeAsString()));
        EXPECT_TRUE(c.readsOtherValue(*parsed));
    }
}

// -1 is this key's schema default, yet setting it explicitly still writes it: tag 08 (field 1 as a
// varint), then the ten bytes of a sign-extended -1.
TEST(SchemaEncodingTest, PairKeySetToMinusOneIsWrittenAsTenByteVarint) {
    AnalyticsProto::KeyValuePair_TypeEnum_Single pair;
    pair.set_key(AnalyticsProto::TYPE_ENUM_MINUS_1);
    EXPECT_EQ(toHex(pair.SerializeAsString()), "08 FF FF FF FF FF FF FF FF FF 01");
}

TEST(SchemaEncodingTest, TypeNamesCarryTheFileName) {
    // Several short names recur across the schema files, such as Position in four of them, so the
    // prefix is what tells the types apart wherever a type is named by string.
    const std::pair<const MessageLite*, const char*> cases[] = {
        {&PositioningProto::Node::default_instance(), "PositioningProto.Node"},
        {&AnalyticsProto::Node::default_instance(), "AnalyticsProto.Node"},
        {&PositioningProto::KeyValuePair_Int32_Single::default_instance(),
         "PositioningProto.KeyValuePair_Int32_Single"},
        {&AnalyticsProto::KeyValuePair_Int32_Single::default_instance(),
         "AnalyticsProto.KeyValuePair_Int32_Single"},
        {&PositioningProto::BuildingCalibrationHexes::default_instance(),
         "PositioningProto.BuildingCalibrationHexes"},
        {&CalibrationProto::BuildingCalibrationHexes::default_instance(),
         "CalibrationProto.BuildingCalibrationHexes"},
        {&AnalyticsProto::Position::default_instance(), "AnalyticsProto.Position"},
        {&CalibrationProto::Position::default_instance(), "CalibrationProto.Position"},
        {&CppInternalStateProto::Position::default_instance(), "CppInternalStateProto.Position"},
        {&MobileAnalyticsProto::Position::default_instance(), "MobileAnalyticsProto.Position"},
        {&MobileAnalyticsProto::MercatorZone::default_instance(), "MobileAnalyticsProto.MercatorZone"},
        {&CppInternalStateProto::StepEvent::default_instance(), "CppInternalStateProto.StepEvent"},
        {&CalibrationProto::DataCapturePackage::default_instance(), "CalibrationProto.DataCapturePackage"},
    };
    for (const auto& [message, name] : cases) {
        // Compares text, not addresses, because GetTypeName returns a std::string.
        EXPECT_EQ(message->GetTypeName(), name);
    }
}

TEST(SchemaEncodingTest, SameNamedMessagesAreDistinctTypesWithInterchangeableEncodings) {
    // Checked while compiling. Since the types are unrelated to C++, one cannot be assigned to the
    // other, and going through bytes, as below, is the way across.
    static_assert(!std::is_same_v<PositioningProto::Node, AnalyticsProto::Node>);
    static_assert(!std::is_same_v<PositioningProto::Point, CalibrationProto::Point>);
    PositioningProto::Node node;
    node.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    // A negative floor, so the sign has to survive the crossing too.
    node.set_floorid(-3);
    node.add_linkedtransitionids(9);
    auto* link = node.add_linkednodes();
    link->set_key(4);
    link->set_value(2.5f);
    node.set_ylocal(1.25f);

    AnalyticsProto::Node copy;
    ASSERT_TRUE(copy.ParseFromString(node.SerializeAsString()));
    // The getters are checked as well as the bytes, because fields unknown to the second type
    // would also be written back and could hide a mismatch of field numbers. Each enum value is
    // compared with the constant of its own schema.
    EXPECT_EQ(copy.datatype(), AnalyticsProto::MAP_DATA_TYPE_BUILDING);
    EXPECT_EQ(copy.linkednodes(0).value(), 2.5f);
    // Covers the fields not read above, among them floorid, linkedtransitionids and ylocal.
    EXPECT_EQ(copy.SerializeAsString(), node.SerializeAsString());
}

// Accepted and rejected values of each kind of enumeration: data-type codes without 0, stepped ranges with
// gaps, sets that hold -1, and the recurring enumerations.
struct EnumCase {
    const char* name;
    // A plain function pointer is enough, since the generated validity checks are free functions
    // taking an int. They take int and not the enum so that a number from outside can be tested
    // before it is cast.
    bool (*isValid)(int);
    std::vector<int> accepted;
    // Samples, not full sets: they sit in gaps, between steps or just past an end, where a simple
    // range test would give the wrong answer.
    std::vector<int> rejected;
};

// The gaps are real: CppInternalStateProto.SignalType takes 5 and 600 but neither 6 nor 599, and
// HexOccupancyType takes 100 and 1000 but not 450, the number the round-trip cases use as an
// invalid one. Enumerations that share a name are tested per schema because their value sets are
// defined separately.
TEST(SchemaEncodingTest, EnumerationsAcceptExactlyTheirValues) {
    const EnumCase cases[] = {
        {"BuildingDataType",
         EnumsProto::BuildingDataType_IsValid,
         {50, 1301, 2350, 2500},
         {0, 301, 51, 2600}},
        {"PropertyDataType", EnumsProto::PropertyDataType_IsValid, {120, 850, 1100}, {0, 100, 800}},
        {"PropertyType", EnumsProto::PropertyType_IsValid, {0, 10, 65, 120}, {20, 25, 130}},
        {"StructureEntityType", EnumsProto::StructureEntityType_IsValid, {0, 700, 1600}, {50, 1700}},
        {"ObstacleEntityType", EnumsProto::ObstacleEntityType_IsValid, {0, 100, 400, 1300}, {200, 300, 1400}},
        {"PointOfInterestType", EnumsProto::PointOfInterestType_IsValid, {0}, {1, 100}},
        {"EnumsProto.TransitionType", EnumsProto::TransitionType_IsValid, {0, 130, 140}, {5, 150}},
        {"RssType", PositioningProto::RssType_IsValid, {-1, 0, 1, 2}, {-2, 3}},
        {"OsProcessingType", PositioningProto::OsProcessingType_IsValid, {0, 3, 5, 10, 20}, {1, 2, 4, 7}},
        {"HexOccupancyType", PositioningProto::HexOccupancyType_IsValid, {0, 100, 1000}, {50, 450, 1100}},
        {"PositioningProto.TransitionType", PositioningProto::TransitionType_IsValid, {0, 140}, {5, 150}},
        {"LocationState", AnalyticsProto::LocationState_IsValid, {-1, 0, 2}, {-2, 3}},
        {"AnalyticsProto.TypeEnum", AnalyticsProto::TypeEnum_IsValid, {-1, 0, 4}, {-2, 5}},
        {"CppInternalStateProto.DirectionEnum",
         CppInternalStateProto::DirectionEnum_IsValid,
         {-1, 1},
         {-2, 2}},
        {"CppInternalStateProto.SignalType",
         CppInternalStateProto::SignalType_IsValid,
         {0, 5, 600},
         {6, 599}},
        {"CalibrationProto.SignalType", CalibrationProto::SignalType_IsValid, {4, 600}, {6, -1}},
        {"AccuracyType", CalibrationProto::AccuracyType_IsValid, {-1, 3}, {-2, 4}},
        {"CalibrationHexType", CalibrationProto::CalibrationHexType_IsValid, {0, 110}, {5, 120}},
        {"MarketingInteractionType",
         MobileAnalyticsProto::MarketingInteractionType_IsValid,
         {10, 35},
         {20, 25}},
    };
    for (const EnumCase& c : cases) {
        for (int v : c.accepted) {
            // The name and number are added to the message because the loops share one source
            // line, which would not show which value failed.
            EXPECT_TRUE(c.isValid(v)) << c.name << " " << v;
        }
        for (int v : c.rejected) {
            EXPECT_FALSE(c.isValid(v)) << c.name << " " << v;
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
