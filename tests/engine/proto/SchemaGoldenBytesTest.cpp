// One representative message per schema file, built field by field and compared with its encoding worked
// out by hand (tags are (number << 3) | wire type as varints; the comments give number and value). A wrong
// field number, type or label in a schema changes these bytes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/proto/WireBytes.h"

namespace VelnoraCpp {
namespace {

using google::protobuf::MessageLite;
using wire::fromHex;
using wire::toHex;

// One row of the golden table. The two factories have to produce the same message type, because
// checkParsed casts the message from makeEmpty to a concrete class, while build supplies the
// message that is encoded.
struct GoldenCase {
    // Serves as the trace label and also as the expected GetTypeName() result, so it has to be the
    // package-qualified message name exactly as the schema declares it.
    const char* name;
    std::function<std::unique_ptr<MessageLite>()> build;
    std::function<std::unique_ptr<MessageLite>()> makeEmpty;
    // Reads back one deeply nested value of the golden bytes.
    std::function<void(const MessageLite&)> checkParsed;
    // Adjacent literals join into one string, and fromHex skips the spaces, so the indentation
    // only shows nesting. Each length byte covers everything nested below it: adding a field means
    // recomputing lengths from the innermost message outwards.
    const char* hex;
};

// Covers a repeated submessage and multi-byte varints. The value 1500 is 11 * 128 + 92, so it is
// sent as DC (92 with the continuation bit) and then 0B. The first item adds up to 3 + 4 + 3 + 5 =
// 15 bytes, the 0F in the golden text.
std::unique_ptr<MessageLite> buildingDataResponse() {
    auto r = std::make_unique<PositioningProto::BuildingDataResponse>();
    r->set_buildingid(12);
    r->set_version(3);
    auto* params = r->add_dataitems();
    params->set_buildingid(12);
    params->set_datatype(1500);
    params->set_version(2);
    // The explicit length states the payload size directly instead of relying on a terminator,
    // which is the right habit for binary data.
    params->set_data(std::string("\x1f\x8b", 2));
    // Only one field is set, so this item shrinks to 4 bytes. It shows that unset fields leave no
    // trace on the wire and that repeated items keep the order in which they were added.
    r->add_dataitems()->set_datatype(301);
    return r;
}

// Nests three levels deep and mixes fixed-width types. Floats use wire type 5 with four
// little-endian bytes, and the double xoffset uses wire type 1 with eight: field 40 gives 40 * 8 +
// 1 = 321, written C1 02.
std::unique_ptr<MessageLite> buildingNodes() {
    auto b = std::make_unique<PositioningProto::BuildingNodes>();
    b->set_propertyid(1);
    b->set_buildingid(12);
    auto* pair = b->add_nodemap();
    // The map is modelled as a repeated key/value message, so the entry is filled through
    // add_nodemap() and mutable_value(). The linkednodes entries below follow the same pattern.
    pair->set_key(7);
    auto* node = pair->mutable_value();
    node->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    node->set_floorid(3);
    auto* link = node->add_linkednodes();
    link->set_key(8);
    link->set_value(1.5f);
    node->set_xlocal(0.5f);
    node->set_ylocal(-2.0f);
    b->set_xoffset(100.0);
    return b;
}

// Reaches field 2400, whose tag needs three bytes: 2400 * 8 + 2 = 19202, written 82 96 01. The
// deepest value sits three messages below the package, so a wrong length at any level would break
// the bytes around it.
std::unique_ptr<MessageLite> posAnalyticsPackage() {
    auto p = std::make_unique<AnalyticsProto::PosAnalyticsPackage>();
    p->set_sessionuid("ab");
    p->set_propertyid(5);
    auto* position = p->add_fusedpositionevents();
    position->set_floorid(3);
    position->set_x(1.0);
    auto* change = p->add_possiblefloorchangeoccurredevents();
    // This enumerator is -1. Negative enum values are sign-extended to 64 bits before encoding, so
    // the value takes ten bytes (nine FF and a 01) rather than one.
    change->set_direction(AnalyticsProto::DIRECTION_ENUM_DOWN);
    auto* detail = change->add_floorchangedetails();
    detail->set_tofloorid(4);
    auto* prob = detail->add_typeprob();
    prob->set_key(AnalyticsProto::TYPE_ENUM_STAIRS);
    prob->set_value(0.25f);
    return p;
}

// Combines an enum above 127 (200 becomes C8 01), a bool inside a singular submessage, and a
// repeated message inside another repeated message.
std::unique_ptr<MessageLite> mobileAnalyticsPackage() {
    auto p = std::make_unique<MobileAnalyticsProto::MobileAnalyticsPackage>();
    p->set_propertyid(9);
    auto* request = p->add_routingrequestevents();
    request->set_mobileeventtype(MobileAnalyticsProto::MOBILE_EVENT_TYPE_ROUTE_REQUEST);
    // Calling mutable_routeoptions() creates the submessage and marks it present; setting the bool
    // then gives it the three-byte body A0 01 01.
    request->mutable_routeoptions()->set_includestairs(true);
    auto* destination = request->add_destinations();
    destination->set_name("A");
    destination->add_mercatorzones()->set_floorid(2);
    return p;
}

// Covers doubles, a negative integer and an empty repeated element. The testid 2049 is 16 * 128 +
// 1, hence 81 10.
std::unique_ptr<MessageLite> cppInternalState() {
    auto s = std::make_unique<CppInternalStateProto::CppInternalState>();
    s->set_testid(2049);
    auto* barometer = s->add_barometerevents();
    barometer->set_unixtime_ms(1000.0);
    barometer->set_pressure(1013.25);
    auto* step = s->add_pfstepevents();
    auto* particle = step->add_particlepfstates();
    // A negative value tells the integer types apart: a plain int32 sends -1 as ten bytes, whereas
    // a zigzag sint32 would send the single byte 01.
    particle->set_hexcubex(-1);
    particle->set_hexcubey(2);
    // The second particle is left empty on purpose. It still costs a tag and a zero length (F2 01
    // 00), so the number of particles survives a round trip even when one has no fields set.
    step->add_particlepfstates();
    return s;
}

// Covers repeated scalars and negative values in both an enum and an integer. For rssvalue, -70
// has the low seven bits 3A, which become BA with the continuation bit, followed by the
// sign-extension bytes.
std::unique_ptr<MessageLite> dataCapturePackage() {
    auto p = std::make_unique<CalibrationProto::DataCapturePackage>();
    p->set_propertyid(1);
    p->set_operatingsystem(CalibrationProto::DEVICE_TYPE_IOS);
    auto* sensor = p->add_sensorevents();
    sensor->set_sensortype(CalibrationProto::SENSOR_TYPE_BAROMETER);
    // Two values are needed to expose the repeated encoding. Here each double carries its own tag
    // 81 19; a packed field would send a single tag 82 19, a length of 16 and then both values.
    sensor->add_values(1.5);
    sensor->add_values(-0.5);
    sensor->set_accuracy(CalibrationProto::ACCURACY_TYPE_UNRELIABLE);
    auto* signal = p->add_signalevents();
    signal->set_signaltype(CalibrationProto::SIGNAL_TYPE_WIFI);
    auto* wifi = signal->add_wifievent();
    wifi->set_bssid("b");
    wifi->set_rssvalue(-70);
    return p;
}

// Returns a factory rather than a message, so every use in the test starts from a fresh object.
// The unique_ptr<T> made by the lambda converts to the base pointer that the table stores.
template <typename T>
std::function<std::unique_ptr<MessageLite>()> empty() {
    return [] { return std::make_unique<T>(); };
}

template <typename T>
const T& as(const MessageLite& m) {
    // The cast is unchecked, so T has to be the type that the same row passes to empty<T>().
    return static_cast<const T&>(m);
}

const GoldenCase kCases[] = {
    {"PositioningProto.BuildingDataResponse", buildingDataResponse,
     empty<PositioningProto::BuildingDataResponse>(),
     [](const MessageLite& m) {
         const auto& r = as<PositioningProto::BuildingDataResponse>(m);
         // A fatal assertion leaves only this lambda. That is enough to keep dataitems(1) from
         // being read when the count is wrong; the test body then carries on.
         ASSERT_EQ(r.dataitems_size(), 2);
         EXPECT_EQ(r.dataitems(0).data(), std::string("\x1f\x8b", 2));
         EXPECT_EQ(r.dataitems(1).datatype(), 301);
     },
     "50 0C"              // 10 buildingid 12
     " A0 01 03"          // 20 version 3
     " F2 01 0F"          // 30 dataitems, 15 bytes
     "   A0 06 0C"        //   100 buildingid 12
     "   C0 0C DC 0B"     //   200 datatype 1500
     "   E0 12 02"        //   300 version 2
     "   82 19 02 1F 8B"  //   400 data, 2 bytes
     " F2 01 04"          // 30 dataitems, 4 bytes
     "   C0 0C AD 02"},   //   200 datatype 301
    {"PositioningProto.BuildingNodes", buildingNodes, empty<PositioningProto::BuildingNodes>(),
     [](const MessageLite& m) {
         const auto& node = as<PositioningProto::BuildingNodes>(m).nodemap(0).value();
         // Exact comparison is sound here because 1.5 and -2.0 have exact binary representations;
         // the other floating-point values in the table were chosen the same way.
         EXPECT_EQ(node.linkednodes(0).value(), 1.5f);
         EXPECT_EQ(node.ylocal(), -2.0f);
     },
     "10 01"                               // 2 propertyid 1
     " 20 0C"                              // 4 buildingid 12
     " 52 1E"                              // 10 nodemap, 30 bytes
     "   08 07"                            //   1 key 7
     "   12 1A"                            //   2 value, 26 bytes
     "     08 02"                          //     1 datatype 2
     "     30 03"                          //     6 floorid 3
     "     FA 01 07 08 08 15 00 00 C0 3F"  //   31 linkednodes {key 8, value 1.5f}
     "     F5 06 00 00 00 3F"              //     110 xlocal 0.5f
     "     C5 07 00 00 00 C0"              //     120 ylocal -2.0f
     " C1 02 00 00 00 00 00 00 59 40"},    // 40 xoffset 100.0
    {"AnalyticsProto.PosAnalyticsPackage", posAnalyticsPackage, empty<AnalyticsProto::PosAnalyticsPackage>(),
     [](const MessageLite& m) {
         const auto& change = as<AnalyticsProto::PosAnalyticsPackage>(m).possiblefloorchangeoccurredevents(0);
         EXPECT_EQ(change.direction(), AnalyticsProto::DIRECTION_ENUM_DOWN);
         EXPECT_EQ(change.floorchangedetails(0).typeprob(0).value(), 0.25f);
     },
     "52 02 61 62"                             // 10 sessionuid "ab"
     " C0 0C 05"                               // 200 propertyid 5
     " 82 19 0C"                               // 400 fusedpositionevents, 12 bytes
     "   30 03"                                //   6 floorid 3
     "   A1 01 00 00 00 00 00 00 F0 3F"        //   20 x 1.0
     " 82 96 01 1C"                            // 2400 possiblefloorchangeoccurredevents, 28 bytes
     "   A0 01 FF FF FF FF FF FF FF FF FF 01"  //   20 direction -1
     "   92 08 0D"                             //   130 floorchangedetails, 13 bytes
     "     C0 02 04"                           //     40 tofloorid 4
     "     A2 06 07 08 01 15 00 00 80 3E"},    //     100 typeprob {key 1, value 0.25f}
    {"MobileAnalyticsProto.MobileAnalyticsPackage", mobileAnalyticsPackage,
     empty<MobileAnalyticsProto::MobileAnalyticsPackage>(),
     [](const MessageLite& m) {
         const auto& request = as<MobileAnalyticsProto::MobileAnalyticsPackage>(m).routingrequestevents(0);
         EXPECT_TRUE(request.routeoptions().includestairs());
         EXPECT_EQ(request.destinations(0).mercatorzones(0).floorid(), 2);
     },
     "90 03 09"               // 50 propertyid 9
     " E2 2B 16"              // 700 routingrequestevents, 22 bytes
     "   B0 09 C8 01"         //   150 mobileeventtype 200
     "   C2 0C 03 A0 01 01"   //   200 routeoptions {20 includestairs true}
     "   82 32 09"            //   800 destinations, 9 bytes
     "     E2 03 01 41"       //     60 name "A"
     "     C2 07 02 30 02"},  //     120 mercatorzones {6 floorid 2}
    {"CppInternalStateProto.CppInternalState", cppInternalState,
     empty<CppInternalStateProto::CppInternalState>(),
     [](const MessageLite& m) {
         const auto& state = as<CppInternalStateProto::CppInternalState>(m);
         EXPECT_EQ(state.barometerevents(0).pressure(), 1013.25);
         // The count includes the particle without fields, which would be lost if empty elements
         // were dropped.
         ASSERT_EQ(state.pfstepevents(0).particlepfstates_size(), 2);
         EXPECT_EQ(state.pfstepevents(0).particlepfstates(0).hexcubex(), -1);
     },
     "B8 03 81 10"                               // 55 testid 2049
     " 92 12 14"                                 // 290 barometerevents, 20 bytes
     "   A1 06 00 00 00 00 00 40 8F 40"          //   100 unixtime_ms 1000.0
     "   C1 0C 00 00 00 00 00 AA 8F 40"          //   200 pressure 1013.25
     " C2 3E 15"                                 // 1000 pfstepevents, 21 bytes
     "   F2 01 0F"                               //   30 particlepfstates, 15 bytes
     "     80 05 FF FF FF FF FF FF FF FF FF 01"  //     80 hexcubex -1
     "     D0 05 02"                             //     90 hexcubey 2
     "   F2 01 00"},                             //   30 particlepfstates, empty
    {"CalibrationProto.DataCapturePackage", dataCapturePackage, empty<CalibrationProto::DataCapturePackage>(),
     [](const MessageLite& m) {
         const auto& package = as<CalibrationProto::DataCapturePackage>(m);
         EXPECT_EQ(package.sensorevents(0).values(1), -0.5);
         EXPECT_EQ(package.signalevents(0).wifievent(0).rssvalue(), -70);
     },
     "50 01"                                       // 10 propertyid 1
     " D0 0F 02"                                   // 250 operatingsystem 2
     " A2 1F 23"                                   // 500 sensorevents, 35 bytes
     "   A0 06 04"                                 //   100 sensortype 4
     "   81 19 00 00 00 00 00 00 F8 3F"            //   400 values 1.5
     "   81 19 00 00 00 00 00 00 E0 BF"            //   400 values -0.5
     "   A0 1F FF FF FF FF FF FF FF FF FF 01"      //   500 accuracy -1
     " C2 25 16"                                   // 600 signalevents, 22 bytes
     "   A0 06 01"                                 //   100 signaltype 1
     "   B2 22 10"                                 //   550 wifievent, 16 bytes
     "     C2 0C 01 62"                            //     200 bssid "b"
     "     E0 12 BA FF FF FF FF FF FF FF FF 01"},  //   300 rssvalue -70
};

// Checks each row in both directions: the built message has to encode to the golden bytes, and the
// golden bytes have to parse into the expected values and encode back to themselves.
TEST(SchemaGoldenBytesTest, RepresentativeMessagesEncodeAsWorkedOutByHand) {
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string golden = fromHex(c.hex);
        auto built = c.build();
        EXPECT_EQ(built->GetTypeName(), c.name);
        // Both sides pass through toHex, which brings the loosely spaced table text and the real
        // output to one format.
        EXPECT_EQ(toHex(built->SerializeAsString()), toHex(golden));

        auto parsed = c.makeEmpty();
        // Fatal, unlike the checks above: a failed parse ends the whole test, including the rows
        // still to come.
        ASSERT_TRUE(parsed->ParseFromString(golden));
        // A successful parse is weak evidence on its own, since protobuf accepts field numbers it
        // does not know. Reading a nested value through its accessor shows that the bytes landed
        // in the intended field.
        c.checkParsed(*parsed);
        EXPECT_EQ(toHex(parsed->SerializeAsString()), toHex(golden));
    }
}

}  // namespace
}  // namespace VelnoraCpp
