#include "tests/support/BlueDotVenue.h"

#include "tests/support/PFVenueSeeding.h"

namespace VelnoraCpp::TestSupport {

void addBlueDotVenue(VenueBuilder& venue, bool crowded) {
    venue.name("Blue Dot Court").boundary(rect(0.0, 0.0, 60.0, 40.0)).positioningMode("MODE_POSITIONING");
    // The outlines first, so that they are the first property entities.
    venue.building(BlueDotVenue::kHall).name("Hall").outline(rect(10.0, 10.0, 30.0, 30.0));
    venue.building(BlueDotVenue::kAnnex).name("Annex").outline(rect(30.0, 10.0, 50.0, 30.0));
    if (crowded)
        venue.building(BlueDotVenue::kSecondAnnex).name("Second annex").outline(rect(30.0, 10.0, 50.0, 30.0));
    venue.outdoorPathway(rect(5.0, 6.0, 55.0, 10.0), {{31.0, 8.0}}, "Walkway");

    BuildingBuilder& hall = venue.building(BlueDotVenue::kHall);
    hall.defaultFloor(1);
    for (int number = 1; number <= 2; ++number) {
        hall.floor(number, number)
            .shortName("F" + std::to_string(number))
            .pathway(rect(10.0, 18.0, 30.0, 22.0), {{12.0, 20.0}, {28.0, 20.0}}, "Corridor");
    }
    hall.stairs(1, 2, rect(21.0, 19.0, 23.0, 21.0), {22.0, 20.0});
    hall.entrance(2, rect(28.0, 10.0, 30.0, 11.0), {29.0, 10.0}, {30.0, 8.0}, "Hall door");

    const auto addAnnex = [&venue](int buildingId, int floorId, double doorX) {
        BuildingBuilder& annex = venue.building(buildingId);
        annex.floor(0, floorId)
            .shortName("G")
            .pathway(rect(30.0, 18.0, 50.0, 22.0), {{32.0, 20.0}, {48.0, 20.0}}, "Corridor");
        annex.entrance(0, rect(doorX - 1.0, 10.0, doorX + 1.0, 11.0), {doorX, 10.0}, {doorX - 1.0, 8.0},
                       "Annex door");
    };
    addAnnex(BlueDotVenue::kAnnex, BlueDotVenue::kAnnexFloor, 33.0);
    if (crowded) addAnnex(BlueDotVenue::kSecondAnnex, BlueDotVenue::kSecondAnnexFloor, 35.0);
}

void installBlueDotVenue(const VenueBuilder& venue, bool crowded) {
    installVenueBuildingPos(venue, BlueDotVenue::kHall);
    installVenueBuildingPos(venue, BlueDotVenue::kAnnex);
    if (crowded) installVenueBuildingPos(venue, BlueDotVenue::kSecondAnnex);
}

}  // namespace VelnoraCpp::TestSupport
