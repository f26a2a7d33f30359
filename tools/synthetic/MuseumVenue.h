#pragma once

// A synthetic venue whose scans hear little: a museum of one large building, as a building in service has
// it. All coordinates are absolute map metres near map (0, 0), so the real-to-map scale is 1.
//
// Property 3 "Old Mint": boundary (0,0)-(220,140). Building 1 "Museum": outline (10,10)-(210,130), floors 0
// and 1 (ids 10 and 11), 5 m apart. On each floor three halls run east-west, 10 m wide, centred on y = 25,
// 70 and 115, and three galleries north-south, 10 m wide, centred on x = 50, 110 and 170; the rest of the
// floor is open exhibition space. Stairs join the floors at (62,43); the entrance is on the west side of
// floor 0 at (10,70), outside it a footpath along x = 5.
//
// Radio: 18 access points per floor, a 6 by 3 grid with about 35 m between neighbours, each sending weakly
// (-48 dBm at 1 m), so a scan hears 10 to 20 of them, most at -75 to -90 dBm; four beacons on floor 0 only.
// The survey heard an access point as far as 140 m away (the fingerprint range), and clusters are 10 m
// squares over each floor, all calibrated.

#include <memory>

#include "tools/synthetic/SyntheticWalk.h"
#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

// Identifiers of the museum that tests and tools may rely on.
struct MuseumVenue {
    static constexpr int kPropertyId = 3;
    static constexpr int kBuilding = 1;
    static constexpr int kFloor0 = 10;
    static constexpr int kFloor1 = 11;
    static constexpr const char* kBeaconUuid = "2f1c9a40-5b7e-4c21-8d3a-6e0b9f4a7c12";
};

// The whole museum described above.
std::unique_ptr<VenueBuilder> museumVenue();

// A visit of about five minutes on floor 0, at walking pace with the phone in the hand: from (30,70) along
// the middle hall to the east gallery, up it to the north hall, back along that to the middle gallery and
// down it to the south hall, ending at (60,25).
Route museumRoute();
// How a phone records that visit: motion at 50 Hz, no barometer, a Wi-Fi scan every 2 to 4 s and a BLE
// scan every second.
WalkOptions museumWalkOptions();

}  // namespace VelnoraCpp::Synthetic
