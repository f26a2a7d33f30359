/*
 * Answers the ISearchable getters from plain fields or fixed values and counts how often two of
 * them are read. Tests fill the fields, hand the item to a filter or to the search engine, and can
 * read the counters to see which checks were reached. The getters return copies, so a caller
 * changes the item itself through the setters or the fields.
 */
#pragma once

// A searchable item of the tests' own making: every member is a public field, so a test states the item
// as data. Only ISearchable; not for concurrent use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/search/ISearchable.h"

namespace Velnora::TestSearch {

struct FakeSearchable : ISearchable {
    // An id that a test does not set stays -1. The filter tests build on this: an item with floor
    // -1 fails a floor list that lacks -1.
    int64_t property = -1;
    int64_t building = -1;
    int64_t entity = -1;
    int64_t floor = -1;
    std::string name;
    std::string category;
    std::string categoryUidText;
    std::string buildingNameText;
    std::vector<std::string> subcategories;
    std::vector<std::string> tags;
    std::vector<std::string> words;
    SearchMatchWord match{SearchableItemType::Name, ""};
    VLDataType type = VLDataType::none;
    std::vector<std::shared_ptr<VLSearchEntity>> members;
    // How often the category uid and the sub-category uids were read.
    mutable int categoryUidReads = 0;
    // Mutable because the getter that raises it is const. A copy of the item takes its counts
    // along.
    mutable int subcategoryReads = 0;

    // Ids stay at -1 and category, tags and sub-categories stay empty, so the name and keywords
    // alone carry a search weight until a test adds more.
    static std::shared_ptr<FakeSearchable> named(std::string name, std::vector<std::string> keywords = {}) {
        auto item = std::make_shared<FakeSearchable>();
        item->name = std::move(name);
        item->words = std::move(keywords);
        return item;
    }

    int64_t propertyId() const override { return property; }
    int64_t buildingId() const override { return building; }
    int64_t entityId() const override { return entity; }
    int64_t floorId() const override { return floor; }
    std::string displayName() const override { return name; }
    std::string categoryName() const override { return category; }
    std::string categoryUid() const override {
        ++categoryUidReads;
        return categoryUidText;
    }
    std::string buildingName() const override { return buildingNameText; }
    // Fixed as empty. The two building queries at the end are fixed too and answer false whatever
    // type and building hold.
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return {}; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    SearchMatchWord matchWord() const override { return match; }
    void setMatchWord(SearchMatchWord value) override { match = std::move(value); }
    std::vector<std::string> subcategoryUids() const override {
        ++subcategoryReads;
        return subcategories;
    }
    std::vector<std::string> categoryTags() const override { return tags; }
    std::vector<std::string> keywords() const override { return words; }
    std::vector<std::shared_ptr<VLSearchEntity>> entities() const override { return members; }
    VLDataType mapDataType() const override { return type; }
    void setMapDataType(VLDataType value) override { type = value; }
    bool isBuilding() const override { return false; }
    bool isMultiBuilding() const override { return false; }
};

}  // namespace Velnora::TestSearch
