#pragma once

// A building-entities reply that the content-store tests save through the building manager, and a
// fixture that starts each test with it stored and the French locale current.

#include <optional>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {

// Property 12, building 34: the cafe (entity 5, "en" and "fr" texts and icons E and F, category Food),
// the bookshop (entity 6, no "fr" icon, an "en"-only category Shops), a store named only in German
// (entity 7, icon D) and one whose icons are all null (entity 8).
inline constexpr char kStoredBuildingReply[] = R"({"syncId":"b1","imageBaseUrl":"https://img/",
  "info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,"longName":{"en":"B"}},
  "entities":[
    {"entityId":5,"buildingId":34,"floorId":2,"holidayOpeningHours":[],"propertyId":12,
     "longName":{"en":"Cafe","fr":"Café"},"iconImage":{"en":"E","fr":"F"},
     "category":{"_id":"c","name":{"en":"Food","fr":"Cuisine"}}},
    {"entityId":6,"buildingId":34,"floorId":2,"holidayOpeningHours":[],"propertyId":12,
     "longName":{"en":"Books","fr":"Livres"},"iconImage":{"en":"E6","fr":null},
     "category":{"_id":"s","name":{"en":"Shops"}}},
    {"entityId":7,"buildingId":34,"floorId":3,"holidayOpeningHours":[],"propertyId":12,
     "longName":{"de":"Nur"},"iconImage":{"de":"D"}},
    {"entityId":8,"buildingId":34,"floorId":3,"holidayOpeningHours":[],"propertyId":12,
     "longName":{"fr":"Sans"},"iconImage":{"en":null,"fr":null}}]})";

// A fresh content manager over a store that holds the reply above, read in French.
class StoredBuildingFixture : public ContentStoreFixture {
  protected:
    void SetUp() override {
        ContentStoreFixture::SetUp();
        CMSManager::resetSharedForTesting();
        PlatformLocale::setCurrentIdentifier("fr_FR");
        CMSBuildingDataManager::shared()->saveStore(12, 34, decode<EntitiesResponse>(kStoredBuildingReply),
                                                    nullptr);
    }
    void TearDown() override {
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        CMSManager::resetSharedForTesting();
        ContentStoreFixture::TearDown();
    }
};

}  // namespace Velnora
