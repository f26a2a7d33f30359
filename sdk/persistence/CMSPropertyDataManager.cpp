/*
 * Turns a property reply into row structs and stores them in SQLite as one tree, reads such trees
 * back, and keeps the lists of recents and favourites. A save runs from the reply through
 * propertyRow and buildingRow to writeTree inside one write; a fetch runs from fetchRows to
 * readChildren inside one read. Columns are paired with bind and read lists by position, so an SQL
 * text and its list must change together. Membership questions about recents and favourites are
 * mostly answered from sets in memory, filled on the first question and dropped under cacheMutex_
 * just before a save or delete of an entity. A failed store call comes back as an error text,
 * which is logged, and the caller gets an empty, false or absent result.
 */
#include "sdk/persistence/CMSPropertyDataManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/ContentLanguageCodes.h"
#include "sdk/persistence/ContentStoreNotification.h"
#include "sdk/persistence/SQLiteValues.h"
#include "sdk/persistence/StoredEntityIds.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

using SQLiteValues::bindOptional;
using SQLiteValues::optionalText;

// Shared by the log lines and by postNotification, which hands it on to postContentSaved.
constexpr char kLabel[] = "PropertyInfo:";

// The manager's log line: the label, a blank and the message, at debug level.
void cppLog(const std::string& message) {
    // The message is an argument of the format and not the format itself, so a percent sign in a
    // name or in an SQLite error is printed as it stands.
    VLPrint::p(VLPrint::Level::debug, __FILE__, "cppLog(_:)", 19, "%s %s", kLabel, message.c_str());
}

// A list of an opening-hours map, which may be absent (nothing) or present.
const std::vector<PeriodInfo>* periodList(const std::vector<PeriodInfo>& list) { return &list; }
// The two overloads let storedPeriods walk both kinds of map with one loop. The pointer leads into
// the caller's map, so it is good only as long as that map lives and is not changed.
const std::vector<PeriodInfo>* periodList(const std::optional<std::vector<PeriodInfo>>& list) {
    return list ? &*list : nullptr;
}

// A language map of a content field: its texts by language code, only when every value is a text.
std::optional<std::map<std::string, std::string>> textMap(const std::optional<VersatileType>& value) {
    if (!value) return std::nullopt;
    // Held in a local because `texts` points into it for the rest of the function.
    const auto contained = value->containedValue();
    if (!contained) return std::nullopt;
    // get_if gives null when the value holds another shape, such as a single text, and the caller
    // then gets no map at all.
    const auto* texts = std::get_if<VersatileType::DictOfString>(&*contained);
    if (!texts) return std::nullopt;
    std::map<std::string, std::string> map;
    for (const auto& [code, entry] : *texts) {
        // One absent entry rejects the whole map: "en" with a text and "fr" without one gives
        // nothing, not a map with "en" alone.
        if (!entry) return std::nullopt;
        map.emplace(code, *entry);
    }
    return map;
}

// The row of `code` in `rows`, made when missing.
template <class Row>
Row& rowFor(std::map<std::string, Row>& rows, const std::string& code) {
    // operator[] makes the row on first use and finds it later, so texts from several maps meet in
    // one row per language. References into a std::map stay valid while other codes are added.
    Row& row = rows[code];
    row.languageCode = code;
    return row;
}

// Takes the map by value so that callers can move theirs in and the rows are moved out, not
// copied. std::map sorts by code, and that order becomes the stored position: rows for "fr" and
// "en" come out as "en" at 0 and "fr" at 1.
template <class Row>
std::vector<Row> inCodeOrder(std::map<std::string, Row> rows) {
    std::vector<Row> list;
    for (auto& entry : rows) list.push_back(std::move(entry.second));
    return list;
}

// The texts of the property per language: long names first (each makes a row with the property id),
// then descriptions, icon images and websites.
std::vector<PropertyLanguageDO> propertyLanguages(const EntityInfo& info, int32_t propertyId) {
    // Keyed by language code while the texts are gathered, so that a long name and a description
    // in the same language end up in one row whatever map they came from.
    std::map<std::string, PropertyLanguageDO> rows;
    for (const auto& [code, name] : info.longName) {
        PropertyLanguageDO& row = rowFor(rows, code);
        // Set in this loop alone: a language known just from a description, an icon or a website
        // gets a row here without being given the property id.
        row.propertyId = propertyId;
        row.longName = name;
    }
    if (info.description) {
        for (const auto& [code, description] : *info.description)
            rowFor(rows, code).descriptionText = description;
    }
    // The icon and the website can hold other shapes than a language map. Those add no language
    // rows here; propertyRow keeps the description() of either shape on the property's own row.
    if (const auto icons = textMap(info.iconImage)) {
        for (const auto& [code, icon] : *icons) rowFor(rows, code).iconImage = icon;
    }
    if (const auto websites = textMap(info.website)) {
        for (const auto& [code, website] : *websites) rowFor(rows, code).website = website;
    }
    return inCodeOrder(std::move(rows));
}

// The periods of every list of an opening-hours map, joined in the map's order; absent lists add none.
template <class Lists>
std::vector<OpeningPeriodDO> storedPeriods(const Lists& lists) {
    // The map's keys are dropped and the periods alone are kept. Lists {a: p1, p2}, {b: absent}
    // and {c: p3} give p1, p2, p3, and this order survives storing because the period tables are
    // read back by rowid.
    std::vector<OpeningPeriodDO> periods;
    for (const auto& entry : lists) {
        const auto* list = periodList(entry.second);
        if (!list) continue;
        for (const PeriodInfo& period : *list) periods.push_back(SQLiteValues::storedPeriod(period));
    }
    return periods;
}

// The property row of the reply; only the sync identifier and the image base without an information
// record.
PropertyDO propertyRow(int32_t propertyId, const EntitiesResponse& reply) {
    PropertyDO row;
    row.propertyId = propertyId;
    row.syncId = reply.syncId;
    row.imageBaseUrl = reply.imageBaseUrl;
    if (const auto& info = reply.info) {
        // An identifier that does not fit the store becomes 0 here and the save goes on. This
        // differs from buildingRow, where one such identifier leaves the whole entity out.
        row.buildingId = CMSCoreDataStack::storedId(info->buildingId).value_or(0);
        row.floorId = CMSCoreDataStack::storedId(info->floorId).value_or(0);
        row.entityId = CMSCoreDataStack::storedId(info->entityId).value_or(0);
        // A missing icon is stored as an empty text, while a missing website below stays absent,
        // so readers have to expect both forms of "none".
        row.iconImageId = info->iconImage ? info->iconImage->description().value_or("") : "";
        row.phoneNumber = info->phoneNumber;
        row.website = info->website ? info->website->description() : std::nullopt;
        row.addressFull = info->address;
        if (const auto& address = info->addressComponents) {
            row.addressStreet = address->street;
            row.addressCity = address->city;
            row.addressProvince = address->province;
            row.addressPostal = address->postal;
            row.addressCountry = address->country;
        }
        row.propertyLanguages = propertyLanguages(*info, propertyId);
        if (info->coverImages) {
            for (const auto& [code, images] : *info->coverImages) {
                // A language whose list is absent adds no rows.
                if (!images) continue;
                // The lists of all languages run into one, each image with its language beside it:
                // "en" with a and b and "fr" with c are stored at positions 0, 1 and 2.
                for (const std::string& image : *images) row.coverImages.push_back({image, code});
            }
        }
        // Left empty both when the reply gives no opening hours and when it gives a map without
        // periods. The row cannot tell these apart, which is why saveProperty passes
        // `periodsGiven` to writeTree separately.
        if (info->openingHours) row.workingPeriods = storedPeriods(*info->openingHours);
    }
    if (reply.timezone) {
        row.timeZoneName = reply.timezone->name;
        // An offset that does not fit the store stays absent and does not turn into 0, which would
        // read as a real offset.
        row.timeZoneOffset = CMSCoreDataStack::storedId(reply.timezone->offset);
    }
    if (reply.appStyle) {
        // Just the "mapIcons" group of the style is stored; groups under other keys are passed
        // over.
        if (const auto icons = reply.appStyle->find("mapIcons"); icons != reply.appStyle->end()) {
            for (const MapIcons& icon : icons->second) {
                // The icon's id is bound as a plain text and read back as one, so an icon without
                // an id has no row to go into.
                if (!icon.iconId) continue;
                MapIconsDO stored;
                stored.iconId = *icon.iconId;
                // Copied to each icon row, so an icon can be used without going back to its
                // property for the image base.
                stored.imageBaseUrl = reply.imageBaseUrl;
                stored.childIconId = icon.childIconId;
                stored.type = icon.type;
                // Absent types enter storedId as -1, and a type that does not fit also ends as -1,
                // so the two cases read back alike. The same holds for the subtype.
                stored.entityType = CMSCoreDataStack::storedId(icon.entityType.value_or(-1)).value_or(-1);
                stored.subEntityType =
                    CMSCoreDataStack::storedId(icon.subEntityType.value_or(-1)).value_or(-1);
                stored.size = icon.size.value_or(0);
                row.mapIcons.push_back(std::move(stored));
            }
        }
    }
    return row;
}

// The texts and label styles of a building per language.
std::vector<BuildingLanguageDO> buildingLanguages(const Entity& entity) {
    // One row per language, gathered from many separate maps of the entity. A language found in
    // any one of them gets a row, and fields that no map filled keep the struct's defaults.
    std::map<std::string, BuildingLanguageDO> rows;
    for (const auto& [code, name] : entity.longName) rowFor(rows, code).longName = name;
    // The member pointer lets one loop fill different fields. An absent map adds nothing, but a
    // code with an absent value inside a present map still makes a row for that language.
    const auto each = [&rows](const std::optional<Entity::OptionalTexts>& texts,
                              std::optional<std::string> BuildingLanguageDO::*field) {
        if (!texts) return;
        for (const auto& [code, value] : *texts) rowFor(rows, code).*field = value;
    };
    each(entity.description, &BuildingLanguageDO::descriptionText);
    each(entity.shortName, &BuildingLanguageDO::shortName);
    each(entity.website, &BuildingLanguageDO::website);
    if (entity.keywords) {
        for (const auto& [code, keywords] : entity.keywords->keysAndValues())
            rowFor(rows, code).keywords = keywords;
    }
    if (entity.category) {
        for (const auto& [code, name] : entity.category->name) {
            BuildingLanguageDO& row = rowFor(rows, code);
            row.categoryName = name;
            // The category's id does not depend on the language, yet it is repeated in each row
            // that has a category name, so a single language row is enough to know both.
            row.categoryId = entity.category->id;
        }
    }
    each(entity.iconImage, &BuildingLanguageDO::iconImage);
    each(entity.iconLight, &BuildingLanguageDO::iconLight);
    each(entity.iconDark, &BuildingLanguageDO::iconDark);
    if (entity.textStyle) {
        // Label styles share the rows of the texts, so a language that has a style and no name
        // still gets a row.
        for (const auto& [code, style] : *entity.textStyle) {
            BuildingLanguageDO& row = rowFor(rows, code);
            storeLocation(style.location, row.style.textStyleLocationSet, row.style.textStyleLocationX,
                          row.style.textStyleLocationY);
            // There is no flag beside the text rotation: an absent one and a rotation of 0 are
            // stored the same.
            row.style.textStyleRotation = style.rotation.value_or(0);
        }
    }
    if (entity.iconStyle) {
        for (const auto& [code, style] : *entity.iconStyle) {
            BuildingLanguageDO& row = rowFor(rows, code);
            storeLocation(style.location, row.style.iconStyleLocationSet, row.style.iconStyleLocationX,
                          row.style.iconStyleLocationY);
            // The flag keeps an absent rotation apart from a rotation of 0, which the number alone
            // could not do.
            if (style.rotation) {
                row.style.iconStyleRotation = *style.rotation;
                row.style.iconStyleRotationSet = true;
            }
            // A size below one point would hide the icon: such sizes, and none, are drawn at 5.
            row.style.iconStyleSize =
                style.size && static_cast<int64_t>(*style.size) != 0 ? *style.size : 5.0f;
        }
    }
    if (entity.style) {
        for (const auto& [code, option] : *entity.style) {
            BuildingLanguageDO& row = rowFor(rows, code);
            // An option missing from the reply is stored just like an explicit false.
            row.style.styleUseIcon = option.useIcon.value_or(false);
            row.style.styleUseText = option.useText.value_or(false);
        }
    }
    if (entity.mobileSettings) {
        for (const auto& [code, option] : *entity.mobileSettings)
            rowFor(rows, code).style.mobileSettingFreeRotation = option.freeRotation.value_or(false);
    }
    return inCodeOrder(std::move(rows));
}

// The building of one entity, or nothing (logged) when its identifiers do not fit the store.
std::optional<BuildingDO> buildingRow(const Entity& entity, const EntitiesResponse& reply) {
    // Checked before anything is built. One identifier that does not fit leaves out this entity
    // alone; saveProperty goes on with the next and the save can still succeed.
    const std::optional<StoredEntityIds> ids = StoredEntityIds::of(entity);
    if (!ids) {
        cppLog("Entity " + std::to_string(entity.entityId) + " of building " +
               std::to_string(entity.buildingId) + " left out: identifier out of range");
        return std::nullopt;
    }
    BuildingDO building;
    building.syncId = reply.syncId;
    building.imageBaseUrl = reply.imageBaseUrl;
    // Taken from the entity and not from the property being saved. The link to the saved tree is a
    // separate column, propertyRow, which writeTree fills with the saved property's id.
    building.propertyId = ids->propertyId;
    building.buildingId = ids->buildingId;
    building.floorId = ids->floorId;
    building.entityId = ids->entityId;
    building.phoneNumber = entity.phoneNumber;
    building.languages = buildingLanguages(entity);
    if (entity.subCategories) {
        // One row per subcategory and language: two subcategories with names in three languages
        // make six rows, told apart by the category id and the code.
        for (const CategoryInfo& category : *entity.subCategories) {
            for (const auto& [code, name] : category.name)
                building.subcategories.push_back({code, category.id, name});
        }
    }
    if (entity.coverImages) {
        for (const auto& [code, images] : *entity.coverImages) {
            if (!images) continue;
            // The sort order is a 16-bit number that starts at 1 for each language, so "en" with
            // two images and "fr" with one give 1, 2 and 1. The loop ends after 32767 images,
            // because the next order would no longer fit int16_t.
            for (size_t at = 0; at < images->size() && at < size_t{INT16_MAX}; ++at)
                building.coverImages.push_back({static_cast<int16_t>(at + 1), (*images)[at], code});
        }
    }
    if (entity.openingHours) building.openingHours = storedPeriods(*entity.openingHours);
    if (entity.levels) {
        for (const Level& level : *entity.levels) {
            // A level needs both a floor id and a floor number that fit. Otherwise that level
            // alone is skipped, and the building keeps its other levels.
            const auto levelFloor = level.floorId ? CMSCoreDataStack::storedId(*level.floorId) : std::nullopt;
            const auto floorNumber = CMSCoreDataStack::storedId(level.floorNumber);
            if (!levelFloor || !floorNumber) continue;
            LevelDO stored;
            stored.floorId = *levelFloor;
            stored.floorNumber = *floorNumber;
            // The level repeats its building's id because removeLevels finds levels by this
            // column, without knowing the stored row of the building.
            stored.buildingId = ids->buildingId;
            // Long and short names come in separate maps; collecting them by code gives one row
            // for a language that has both and also one for a language with just one of them.
            std::map<std::string, LevelLanguageDO> names;
            for (const auto& [code, name] : level.longName) rowFor(names, code).longName = name;
            for (const auto& [code, name] : level.shortName) rowFor(names, code).shortName = name;
            stored.levelLanguages = inCodeOrder(std::move(names));
            building.levels.push_back(std::move(stored));
        }
    }
    return building;
}

// Inserts one row of `insert` per element of `rows`: the parent row and the element's position first,
// then what `bind` binds from the third column on; `inserted` (when given) then gets the element and
// its new row id.
template <class Row, class Bind, class Inserted = std::nullptr_t>
void insertChildren(StoreConnection& database, SQLite::Statement& insert, int64_t parentRow,
                    const std::vector<Row>& rows, Bind bind, Inserted inserted = nullptr) {
    // The element's index is stored as its position, counted from 0. The reads order by that
    // column, which is how the lists come back in the order in which they were saved.
    for (size_t position = 0; position < rows.size(); ++position) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset. A reset
        // keeps the former values, so `bind` has to set each parameter from the third on, also for
        // absent fields, or the row would take over the value of the row before it.
        insert.reset();
        insert.bind(1, parentRow);
        insert.bind(2, static_cast<int64_t>(position));
        bind(insert, rows[position]);
        insert.exec();
        // The row id is fetched before `inserted` runs, since it names the connection's latest
        // insert and `inserted` adds rows of its own. With the default null argument the call is
        // not compiled at all, as a nullptr_t cannot be called.
        if constexpr (!std::is_same_v<Inserted, std::nullptr_t>)
            inserted(rows[position], database.getLastInsertRowid());
    }
}

// Binds `values` in order from column `index` on.
void bindTexts(SQLite::Statement& statement, int index,
               std::initializer_list<const std::optional<std::string>*> values) {
    // The order of the list must be that of the columns, because nothing but the running index
    // links a field to its column. A value left out of the middle would shift the ones after it.
    for (const auto* value : values) bindOptional(statement, index++, *value);
}

// Reads `values` in order from column `column` on.
void readTexts(SQLite::Statement& statement, int column,
               std::initializer_list<std::optional<std::string>*> values) {
    // Columns are read from 0 while parameters are bound from 1, so the start number here differs
    // from that of the matching bindTexts even when the lists are the same.
    for (auto* value : values) *value = optionalText(statement.getColumn(column++));
}

// The three deletes of rows a property save replaces. They run inside the caller's write, so a save that
// fails keeps the rows they would have removed.
void removeLevels(StoreConnection& database, int32_t buildingId) {
    // Selects by building id and not by parent row, so levels of this building that are stored
    // under another tree are deleted as well.
    SQLite::Statement& remove = database.statement("DELETE FROM LevelDO WHERE buildingId = ?");
    remove.bind(1, buildingId);
    remove.exec();
}

// Working periods hang on the property's id and carry no parent row or position. That lets them be
// replaced, kept or deleted independently of the rest of the tree.
void removeWorkingPeriods(StoreConnection& database, int32_t propertyId) {
    SQLite::Statement& remove = database.statement("DELETE FROM WorkingPeriodDO WHERE propertyId = ?");
    remove.bind(1, propertyId);
    remove.exec();
}

// The hours of an entity are found by these three identifiers together, and the read in
// readChildren uses the same three. A change of the key has to be made in both places.
void removeEntityHours(StoreConnection& database, int32_t propertyId, int32_t buildingId, int32_t entityId) {
    SQLite::Statement& remove = database.statement(
        "DELETE FROM EntityHoursDO WHERE propertyId = ? AND buildingId = ? AND entityId = ?");
    remove.bind(1, propertyId);
    remove.bind(2, buildingId);
    remove.bind(3, entityId);
    remove.exec();
}

// This text and the two below are shared by the property save and the delete methods, so a delete
// logs the same line whichever way it was reached.
std::string levelsDeleted(int64_t buildingId) { return "Deleted levels for " + std::to_string(buildingId); }

// Takes the 64-bit identifier so that the delete methods can build their line from the caller's
// own number, before it is known whether it fits the store.
std::string workingPeriodsDeleted(int64_t propertyId) {
    return "Deleted working periods for " + std::to_string(propertyId);
}

std::string entityHoursDeleted(int64_t propertyId, int64_t buildingId, int64_t entityId) {
    return "Deleted working periods for " + std::to_string(propertyId) + " | " + std::to_string(buildingId) +
           " | " + std::to_string(entityId) + ")";
}

// Writes `row` and its children; the property's earlier tree is deleted first (its children go with it),
// and so are the stored levels of each building written. The stored opening periods of the property, and
// the stored hours of a building's entity, are replaced only when the reply gave some
// (`periodsGiven`, `hoursGiven` per building).
void writeTree(StoreConnection& database, const PropertyDO& row, bool periodsGiven,
               const std::vector<bool>& hoursGiven) {
    // Goes before the insert so that the new tree does not meet rows of the old one under the same
    // property id.
    SQLite::Statement remove(database, "DELETE FROM PropertyDO WHERE propertyId = ?");
    remove.bind(1, row.propertyId);
    remove.exec();

    SQLite::Statement insert(
        database,
        "INSERT INTO PropertyDO (propertyId, entityId, syncId, buildingId, floorId, imageBaseUrl, "
        "iconImageId, phoneNumber, website, addressFull, addressStreet, addressCity, "
        "addressProvince, addressPostal, addressCountry, timeZoneName, timeZoneOffset) VALUES (?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, row.propertyId);
    insert.bind(2, row.entityId);
    bindOptional(insert, 3, row.syncId);
    insert.bind(4, row.buildingId);
    insert.bind(5, row.floorId);
    // Eleven texts fill parameters 6 to 16, which is why the time zone offset that follows is
    // number 17. A text added to the column list moves that number too.
    bindTexts(insert, 6,
              {&row.imageBaseUrl, &row.iconImageId, &row.phoneNumber, &row.website, &row.addressFull,
               &row.addressStreet, &row.addressCity, &row.addressProvince, &row.addressPostal,
               &row.addressCountry, &row.timeZoneName});
    bindOptional(insert, 17, row.timeZoneOffset);
    insert.exec();

    SQLite::Statement language(
        database,
        "INSERT INTO PropertyLanguageDO (propertyRow, position, languageCode, propertyId, "
        "longName, shortName, descriptionText, iconImage, website) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    // The property's id itself serves as the parent key of its direct children; no row id is asked
    // for after the insert. readChildren looks up propertyRow with the same value.
    insertChildren(database, language, row.propertyId, row.propertyLanguages,
                   [](SQLite::Statement& statement, const PropertyLanguageDO& texts) {
                       statement.bind(3, texts.languageCode);
                       bindOptional(statement, 4, texts.propertyId);
                       // Five texts take parameters 5 to 9, in the order of the column list above.
                       bindTexts(statement, 5,
                                 {&texts.longName, &texts.shortName, &texts.descriptionText, &texts.iconImage,
                                  &texts.website});
                   });

    SQLite::Statement cover(
        database,
        "INSERT INTO PropertyCoverImagesDO (propertyRow, position, imageId, languageCode) VALUES "
        "(?, ?, ?, ?)");
    insertChildren(database, cover, row.propertyId, row.coverImages,
                   [](SQLite::Statement& statement, const PropertyCoverImagesDO& image) {
                       statement.bind(3, image.imageId);
                       statement.bind(4, image.languageCode);
                   });
    // A reply with an opening-hours map that holds no periods clears the stored ones, since the
    // delete runs and the loop inserts nothing. A reply without the map leaves the stored periods
    // alone.
    if (periodsGiven) {
        removeWorkingPeriods(database, row.propertyId);
        cppLog(workingPeriodsDeleted(row.propertyId));
        SQLite::Statement period(
            database,
            "INSERT INTO WorkingPeriodDO (propertyId, openingDayOfWeek, openingHour, "
            "openingMinute, closingDayOfWeek, closingHour, closingMinute) VALUES (?, ?, ?, ?, "
            "?, ?, ?)");
        // The insert order matters: the table has no position column, and the read sorts by rowid.
        for (const OpeningPeriodDO& stored : row.workingPeriods) {
            period.reset();
            period.bind(1, row.propertyId);
            // The six numbers of a period go to parameters 2 to 7, after the property id.
            SQLiteValues::bindPeriod(period, 2, stored);
            period.exec();
        }
    }

    SQLite::Statement icon(
        database,
        "INSERT INTO MapIconsDO (propertyRow, position, iconId, imageBaseUrl, childIconId, type, "
        "entityType, subEntityType, size) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insertChildren(database, icon, row.propertyId, row.mapIcons,
                   [](SQLite::Statement& statement, const MapIconsDO& stored) {
                       statement.bind(3, stored.iconId);
                       // Three texts take parameters 4 to 6, so the numbers continue at 7.
                       bindTexts(statement, 4, {&stored.imageBaseUrl, &stored.childIconId, &stored.type});
                       statement.bind(7, stored.entityType);
                       statement.bind(8, stored.subEntityType);
                       // Bound as a double, SQLite's type for reals. The read casts it back to
                       // float, and a float survives that round trip unchanged.
                       statement.bind(9, static_cast<double>(stored.size));
                   });

    // The statements from here on are prepared once and reused for all buildings. The lambdas
    // below capture them by reference, so they must not outlive this function.
    SQLite::Statement building(
        database,
        "INSERT INTO BuildingDO (propertyRow, position, syncId, imageBaseUrl, propertyId, "
        "buildingId, floorId, entityId, phoneNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // 26 parameters: parent row, position and code, then ten texts from 4 to 13, then thirteen
    // style columns from 14 to 26.
    SQLite::Statement buildingLanguage(
        database,
        "INSERT INTO BuildingLanguageDO (buildingRow, position, languageCode, longName, descriptionText, "
        "shortName, "
        "website, keywords, categoryName, categoryId, iconImage, iconLight, iconDark, textStyleLocationSet, "
        "textStyleLocationX, textStyleLocationY, textStyleRotation, iconStyleLocationSet, "
        "iconStyleLocationX, "
        "iconStyleLocationY, iconStyleRotationSet, iconStyleRotation, iconStyleSize, styleUseIcon, "
        "styleUseText, "
        "mobileSettingFreeRotation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, "
        "?)");
    SQLite::Statement level(
        database,
        "INSERT INTO LevelDO (buildingRow, position, floorId, floorNumber, buildingId) VALUES (?, "
        "?, ?, ?, ?)");
    SQLite::Statement levelLanguage(
        database,
        "INSERT INTO LevelLanguageDO (levelRow, position, languageCode, longName, "
        "shortName) VALUES (?, ?, ?, ?, ?)");
    // Called after each level is inserted, with that level's new row id, which becomes the parent
    // key of its names.
    const auto writeLevel = [&](const LevelDO& floor, int64_t levelRow) {
        insertChildren(database, levelLanguage, levelRow, floor.levelLanguages,
                       [](SQLite::Statement& statement, const LevelLanguageDO& names) {
                           statement.bind(3, names.languageCode);
                           bindTexts(statement, 4, {&names.longName, &names.shortName});
                       });
    };
    SQLite::Statement subcategory(
        database,
        "INSERT INTO BuildingSubcategoryDO (buildingRow, position, languageCode, idString, "
        "nameString) VALUES (?, ?, ?, ?, ?)");
    SQLite::Statement buildingCover(
        database,
        "INSERT INTO BuildingCoverImagesDO (buildingRow, position, sortOrder, imageId, "
        "languageCode) VALUES (?, ?, ?, ?, ?)");
    // Called after each building is inserted, with its new row id. The nested inserts use
    // statements of their own, so the one that is walking through the buildings is not disturbed.
    const auto writeBuilding = [&](const BuildingDO& stored, int64_t buildingRow) {
        insertChildren(database, subcategory, buildingRow, stored.subcategories,
                       [](SQLite::Statement& statement, const BuildingSubcategoryDO& sub) {
                           statement.bind(3, sub.languageCode);
                           statement.bind(4, sub.idString);
                           statement.bind(5, sub.nameString);
                       });
        insertChildren(database, buildingCover, buildingRow, stored.coverImages,
                       [](SQLite::Statement& statement, const BuildingCoverImagesDO& image) {
                           statement.bind(3, image.sortOrder);
                           bindOptional(statement, 4, image.imageId);
                           statement.bind(5, image.languageCode);
                       });
        insertChildren(database, buildingLanguage, buildingRow, stored.languages,
                       [](SQLite::Statement& statement, const BuildingLanguageDO& texts) {
                           statement.bind(3, texts.languageCode);
                           bindTexts(statement, 4,
                                     {&texts.longName, &texts.descriptionText, &texts.shortName,
                                      &texts.website, &texts.keywords, &texts.categoryName, &texts.categoryId,
                                      &texts.iconImage, &texts.iconLight, &texts.iconDark});
                           // The style begins at 14, right after the ten texts. readChildren takes
                           // the same thirteen columns from index 11 of its SELECT, where the
                           // parent row and position are not selected and counting starts at 0.
                           SQLiteValues::bindLabelStyle(statement, 14, texts.style);
                       });
        // Levels have children too, so `writeLevel` is passed along; the other lists of a building
        // end at this depth.
        insertChildren(
            database, level, buildingRow, stored.levels,
            [](SQLite::Statement& statement, const LevelDO& floor) {
                statement.bind(3, floor.floorId);
                statement.bind(4, floor.floorNumber);
                statement.bind(5, floor.buildingId);
            },
            writeLevel);
    };
    // Hours are keyed by the entity's identifiers instead of a building row, so they can be
    // written before the building rows exist.
    SQLite::Statement hours(
        database,
        "INSERT INTO EntityHoursDO (propertyId, buildingId, entityId, floorId, openingDayOfWeek, "
        "openingHour, openingMinute, closingDayOfWeek, closingHour, closingMinute) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    // This loop has to finish before any building is inserted. The level delete goes by building
    // id, so with two entities of building 7 a delete between their inserts would take away the
    // levels just written for the first.
    for (size_t at = 0; at < row.buildings.size(); ++at) {
        const BuildingDO& stored = row.buildings[at];
        removeLevels(database, stored.buildingId);
        cppLog(levelsDeleted(stored.buildingId));
        // `hoursGiven` runs parallel to `row.buildings`: same length, same index. Entities whose
        // reply had no hours keep the stored ones.
        if (!hoursGiven[at]) continue;
        // The delete stands directly before the inserts of the same entity. When two entries that
        // bring hours share all three identifiers, the hours of the later one remain.
        removeEntityHours(database, stored.propertyId, stored.buildingId, stored.entityId);
        cppLog(entityHoursDeleted(stored.propertyId, stored.buildingId, stored.entityId));
        for (const OpeningPeriodDO& period : stored.openingHours) {
            hours.reset();
            hours.bind(1, stored.propertyId);
            hours.bind(2, stored.buildingId);
            hours.bind(3, stored.entityId);
            // The floor is stored with the hours but is not part of the key by which they are
            // found or deleted.
            hours.bind(4, stored.floorId);
            SQLiteValues::bindPeriod(hours, 5, period);
            hours.exec();
        }
    }
    // Buildings come last, and `writeBuilding` pulls each one's children in behind it, so the
    // nested lists are written one building at a time.
    insertChildren(
        database, building, row.propertyId, row.buildings,
        [](SQLite::Statement& statement, const BuildingDO& stored) {
            bindTexts(statement, 3, {&stored.syncId, &stored.imageBaseUrl});
            statement.bind(5, stored.propertyId);
            statement.bind(6, stored.buildingId);
            statement.bind(7, stored.floorId);
            statement.bind(8, stored.entityId);
            bindOptional(statement, 9, stored.phoneNumber);
        },
        writeBuilding);
}

// The rows `sql` selects for the parent row `parentRow` (its one parameter), each made by `read`.
template <class Read>
auto selectChildren(StoreConnection& database, const char* sql, int64_t parentRow, Read read) {
    // Kept prepared: a tree's read runs each of these once per parent. A nested read of the children
    // runs another statement, so this one is never asked for again while it is being stepped.
    SQLite::Statement& select = database.statement(sql);
    select.bind(1, parentRow);
    // The element type is whatever `read` returns. The rows keep the order of the SQL, so the
    // ORDER BY in each caller's text is what restores the saved order.
    std::vector<decltype(read(select))> rows;
    while (select.executeStep()) rows.push_back(read(select));
    return rows;
}

// Reads the children of `row` (its texts, icons and buildings with their texts and levels).
void readChildren(StoreConnection& database, PropertyDO& row) {
    // Runs one select per kind of child. Column numbers count from 0 in the order of the SELECT
    // list, not of the table, so a column added to a SELECT shifts the numbers after it.
    row.propertyLanguages = selectChildren(
        database,
        "SELECT languageCode, propertyId, longName, shortName, descriptionText, iconImage, website FROM "
        "PropertyLanguageDO WHERE propertyRow = ? ORDER BY position",
        row.propertyId, [](SQLite::Statement& select) {
            PropertyLanguageDO texts;
            texts.languageCode = select.getColumn(0).getString();
            // Read as an optional because propertyLanguages does not give the property id to each
            // row it makes.
            texts.propertyId = SQLiteValues::optionalValue<int32_t>(select.getColumn(1));
            readTexts(select, 2,
                      {&texts.longName, &texts.shortName, &texts.descriptionText, &texts.iconImage,
                       &texts.website});
            return texts;
        });
    row.coverImages = selectChildren(
        database,
        "SELECT imageId, languageCode FROM PropertyCoverImagesDO WHERE propertyRow = ? ORDER BY position",
        row.propertyId, [](SQLite::Statement& select) {
            return PropertyCoverImagesDO{select.getColumn(0).getString(), select.getColumn(1).getString()};
        });
    // Found by property id, so periods kept from an earlier save also appear in a tree whose own
    // reply brought none.
    row.workingPeriods = selectChildren(
        database,
        "SELECT openingDayOfWeek, openingHour, openingMinute, closingDayOfWeek, closingHour, closingMinute "
        "FROM "
        "WorkingPeriodDO WHERE propertyId = ? ORDER BY rowid",
        row.propertyId, [](SQLite::Statement& select) { return SQLiteValues::readPeriod(select, 0); });
    row.mapIcons =
        selectChildren(database,
                       "SELECT iconId, imageBaseUrl, childIconId, type, entityType, subEntityType, size FROM "
                       "MapIconsDO WHERE "
                       "propertyRow = ? ORDER BY position",
                       row.propertyId, [](SQLite::Statement& select) {
                           MapIconsDO icon;
                           icon.iconId = select.getColumn(0).getString();
                           readTexts(select, 1, {&icon.imageBaseUrl, &icon.childIconId, &icon.type});
                           icon.entityType = select.getColumn(4).getInt();
                           icon.subEntityType = select.getColumn(5).getInt();
                           // Stored as a double; the cast gives back the float that was written.
                           icon.size = static_cast<float>(select.getColumn(6).getDouble());
                           return icon;
                       });
    // Defined apart so that the select for the buildings can hand it to the nested select for
    // their levels. It captures the connection because it runs a select itself, for the names.
    const auto level = [&database](SQLite::Statement& select) {
        LevelDO floor;
        floor.floorId = select.getColumn(1).getInt();
        floor.floorNumber = select.getColumn(2).getInt();
        floor.buildingId = select.getColumn(3).getInt();
        // Column 0 of the level's select is its row id, the key of its names; that is why the
        // level's own data begins at column 1.
        floor.levelLanguages = selectChildren(database,
                                              "SELECT languageCode, longName, shortName FROM LevelLanguageDO "
                                              "WHERE levelRow = ? ORDER BY position",
                                              select.getColumn(0).getInt64(), [](SQLite::Statement& names) {
                                                  LevelLanguageDO name;
                                                  name.languageCode = names.getColumn(0).getString();
                                                  readTexts(names, 1, {&name.longName, &name.shortName});
                                                  return name;
                                              });
        return floor;
    };
    row.buildings = selectChildren(
        database,
        "SELECT rowId, syncId, imageBaseUrl, propertyId, buildingId, floorId, entityId, phoneNumber FROM "
        "BuildingDO "
        "WHERE propertyRow = ? ORDER BY position",
        row.propertyId, [&database, &level](SQLite::Statement& select) {
            BuildingDO building;
            // The building's row id is the parent key of the nested selects below. The hours are
            // the exception and go by the entity's identifiers.
            const int64_t buildingRow = select.getColumn(0).getInt64();
            readTexts(select, 1, {&building.syncId, &building.imageBaseUrl});
            building.propertyId = select.getColumn(3).getInt();
            building.buildingId = select.getColumn(4).getInt();
            building.floorId = select.getColumn(5).getInt();
            building.entityId = select.getColumn(6).getInt();
            building.phoneNumber = optionalText(select.getColumn(7));
            building.languages = selectChildren(
                database,
                "SELECT languageCode, longName, descriptionText, shortName, website, keywords, categoryName, "
                "categoryId, iconImage, iconLight, iconDark, textStyleLocationSet, textStyleLocationX, "
                "textStyleLocationY, textStyleRotation, iconStyleLocationSet, iconStyleLocationX, "
                "iconStyleLocationY, iconStyleRotationSet, iconStyleRotation, iconStyleSize, styleUseIcon, "
                "styleUseText, mobileSettingFreeRotation FROM BuildingLanguageDO WHERE buildingRow = ? ORDER "
                "BY "
                "position",
                buildingRow, [](SQLite::Statement& texts) {
                    BuildingLanguageDO language;
                    language.languageCode = texts.getColumn(0).getString();
                    readTexts(
                        texts, 1,
                        {&language.longName, &language.descriptionText, &language.shortName,
                         &language.website, &language.keywords, &language.categoryName, &language.categoryId,
                         &language.iconImage, &language.iconLight, &language.iconDark});
                    // Columns 1 to 10 are the ten texts, so the style takes 11 to 23.
                    language.style = SQLiteValues::readLabelStyle(texts, 11);
                    return language;
                });
            building.subcategories = selectChildren(
                database,
                "SELECT languageCode, idString, nameString FROM BuildingSubcategoryDO WHERE buildingRow = ? "
                "ORDER BY "
                "position",
                buildingRow, [](SQLite::Statement& sub) {
                    return BuildingSubcategoryDO{sub.getColumn(0).getString(), sub.getColumn(1).getString(),
                                                 sub.getColumn(2).getString()};
                });
            building.coverImages =
                selectChildren(database,
                               "SELECT sortOrder, imageId, languageCode FROM BuildingCoverImagesDO WHERE "
                               "buildingRow = ? ORDER BY "
                               "position",
                               buildingRow, [](SQLite::Statement& image) {
                                   // The narrowing loses nothing for rows written by buildingRow,
                                   // whose sort orders stay between 1 and 32767.
                                   return BuildingCoverImagesDO{
                                       static_cast<int16_t>(image.getColumn(0).getInt()),
                                       optionalText(image.getColumn(1)), image.getColumn(2).getString()};
                               });
            // The hours are looked up by the entity's own identifiers, so hours from an earlier
            // save return with a newer building row, and two building rows with the same three
            // identifiers show the same hours.
            SQLite::Statement& hours = database.statement(
                "SELECT openingDayOfWeek, openingHour, openingMinute, closingDayOfWeek, "
                "closingHour, closingMinute FROM EntityHoursDO WHERE propertyId = ? AND "
                "buildingId = ? AND entityId = ? ORDER BY rowid");
            hours.bind(1, building.propertyId);
            hours.bind(2, building.buildingId);
            hours.bind(3, building.entityId);
            while (hours.executeStep()) building.openingHours.push_back(SQLiteValues::readPeriod(hours, 0));
            // Reads by building row and not by building id, so a building gets just the levels
            // that were saved with it.
            building.levels = selectChildren(database,
                                             "SELECT rowId, floorId, floorNumber, buildingId FROM LevelDO "
                                             "WHERE buildingRow = ? ORDER BY position",
                                             buildingRow, level);
            return building;
        });
}

// Conditions of a read or a delete, joined by AND, with the values they bind in order. An identifier that
// the store cannot hold makes a condition no row meets.
class Conditions {
  public:
    // The text goes into the SQL as written, so it is meant for fixed conditions such as "isSearch
    // = 1". Values belong in the methods below, which bind them.
    void add(std::string condition) { conditions_.push_back(std::move(condition)); }
    void addId(const std::string& column, int64_t id) {
        const auto stored = CMSCoreDataStack::storedId(id);
        if (!stored) {
            // "0" is false in SQL and has no placeholder, so nothing is added to the values and
            // the numbering stays right. A fitting property id and a building id too large give "
            // WHERE propertyId = ? AND 0" with one value, which meets no row.
            add("0");
            return;
        }
        add(column + " = ?");
        values_.emplace_back(*stored);
    }
    // `column` in the list `ids`; an empty list (or one of identifiers the store cannot hold) holds for no
    // row.
    void addIds(const std::string& column, const std::vector<int64_t>& ids) {
        // Identifiers that do not fit are dropped from the list and the others still count: 5, one
        // too large, and 7 give "IN (?, ?)" with the values 5 and 7.
        std::string list;
        for (int64_t id : ids) {
            const auto stored = CMSCoreDataStack::storedId(id);
            if (!stored) continue;
            list += list.empty() ? "?" : ", ?";
            values_.emplace_back(*stored);
        }
        add(list.empty() ? "0" : column + " IN (" + list + ")");
    }
    void addText(const std::string& column, std::string text) {
        // Plain equality, so percent signs and underscores in the text have no special meaning.
        add(column + " = ?");
        values_.emplace_back(std::move(text));
    }
    // " WHERE ..." or nothing when there is no condition.
    std::string where() const {
        // Without conditions the result is empty and the statement then covers the whole table,
        // which matters most for a DELETE.
        std::string text;
        for (const std::string& condition : conditions_)
            text += (text.empty() ? " WHERE " : " AND ") + condition;
        return text;
    }
    void bind(SQLite::Statement& statement) const {
        // Binding starts at parameter 1, so the conditions must hold the first placeholders of the
        // statement. A placeholder placed ahead of them would shift all the values.
        int index = 1;
        for (const auto& value : values_)
            std::visit([&](const auto& v) { statement.bind(index++, v); }, value);
    }

  private:
    std::vector<std::string> conditions_;
    // In the order of the question marks in `conditions_`; a condition with a placeholder and its
    // value have to be added together.
    std::vector<std::variant<int32_t, std::string>> values_;
};

// The row id settles equal times in favour of the larger one, normally the later insert. Rows
// without a time come last, since SQLite puts NULL at the end of a descending order.
constexpr char kNewestFirst[] = " ORDER BY dateCreated DESC, rowid DESC";
// Used by the insert as well as the selects, so insertRecent, readRecent and the count of 8 passed
// to insertRow all depend on this order.
constexpr char kRecentColumns[] =
    "propertyId, buildingId, entityId, floorId, englishName, campaignId, isSearch, dateCreated";
// Has neither campaign nor search flag, so the time stands at column 5 here and at column 7 in the
// list above.
constexpr char kFavoriteColumns[] = "propertyId, buildingId, entityId, floorId, englishName, dateCreated";

// The four identifiers of a recent or a favourite, in the order of the columns above.
template <class Row>
void readListIds(SQLite::Statement& select, Row& row) {
    // Works for both row types because both column lists begin with the same four names in the
    // same order.
    row.propertyId = select.getColumn(0).getInt();
    row.buildingId = select.getColumn(1).getInt();
    row.entityId = select.getColumn(2).getInt();
    row.floorId = select.getColumn(3).getInt();
}

// The counterpart of readListIds: the same four fields, at parameters 1 to 4 instead of columns 0
// to 3.
template <class Row>
void bindListIds(SQLite::Statement& insert, const Row& row) {
    insert.bind(1, row.propertyId);
    insert.bind(2, row.buildingId);
    insert.bind(3, row.entityId);
    insert.bind(4, row.floorId);
}

RecentEntityDO readRecent(SQLite::Statement& select) {
    RecentEntityDO row;
    readListIds(select, row);
    readTexts(select, 4, {&row.englishName, &row.campaignId});
    // SQLite has no boolean type; insertRecent writes 1 or 0, and any other number than 0 is read
    // as true.
    row.isSearch = select.getColumn(6).getInt() != 0;
    row.dateCreated = SQLiteValues::optionalValue<double>(select.getColumn(7));
    return row;
}

FavoriteEntityDO readFavorite(SQLite::Statement& select) {
    FavoriteEntityDO row;
    readListIds(select, row);
    row.englishName = optionalText(select.getColumn(4));
    // Column 5, directly after the name, as the list of favourites has no campaign or search
    // column.
    row.dateCreated = SQLiteValues::optionalValue<double>(select.getColumn(5));
    return row;
}

// The rows `sql` (followed by the conditions and `tail`) selects, each made by `read`; false, with
// `error` set and no rows, when the read fails.
template <class Row, class Read>
bool selectRows(const std::string& sql, const Conditions& conditions, const std::string& tail, Read read,
                std::vector<Row>& rows, std::string& error) {
    const bool done = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            // The conditions go between `sql` and `tail`, so `sql` must end before any WHERE and
            // hold no placeholders, while grouping, order and limit belong in `tail`.
            SQLite::Statement select(database, sql + conditions.where() + tail);
            conditions.bind(select);
            while (select.executeStep()) rows.push_back(read(select));
        },
        error);
    // A read can fail after some rows were taken, and a partial list would look like a complete
    // one.
    if (!done) rows.clear();
    return done;
}

// An identifier in a log line; an absent one is -1.
std::string idText(std::optional<int64_t> id) { return std::to_string(id.value_or(-1)); }

// The entity's identifiers as the store keeps them; nothing when one does not fit.
std::optional<RecentEntityDO> recentOf(const ListedEntity& entity, bool byName) {
    // An entry made by name stands for the name within the building, so entity and floor are
    // stored as 0: entity 12 on floor 3, saved by name, becomes entity 0, floor 0 and the name.
    // Saved by id it keeps 12 and 3 and gets no name.
    const auto propertyId = CMSCoreDataStack::storedId(entity.propertyId);
    const auto buildingId = CMSCoreDataStack::storedId(entity.buildingId);
    const auto entityId = CMSCoreDataStack::storedId(byName ? 0 : entity.entityId);
    const auto floorId = CMSCoreDataStack::storedId(byName ? 0 : entity.floorId);
    // With `byName` the 0 was put in before the check, so an entity or floor id that does not fit
    // cannot stop an entry made by name.
    if (!propertyId || !buildingId || !entityId || !floorId) return std::nullopt;
    RecentEntityDO row;
    row.propertyId = *propertyId;
    row.buildingId = *buildingId;
    row.entityId = *entityId;
    row.floorId = *floorId;
    if (byName) row.englishName = entity.englishName;
    return row;
}

// Inserts one row into `table`: `count` values for `columns`, bound by `bind`; false, with `error` set,
// when the write fails.
bool insertRow(const char* table, const char* columns, int count,
               const std::function<void(SQLite::Statement&)>& bind, std::string& error) {
    // Table and columns are joined into the SQL as they are, since SQLite cannot bind names; the
    // callers pass literals and the column constants.
    std::string sql = std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (";
    // A count of 3 gives "?, ?, ?". The count must equal both the number of columns and the number
    // of values that `bind` sets.
    for (int index = 0; index < count; ++index) sql += index == 0 ? "?" : ", ?";
    sql += ")";
    return CMSCoreDataStack::shared()->write(
        [&](StoreConnection& database) {
            SQLite::Statement insert(database, sql);
            bind(insert);
            insert.exec();
            return true;
        },
        error);
}

bool insertRecent(const RecentEntityDO& row, std::string& error) {
    return insertRow(
        "RecentEntityDO", kRecentColumns, 8,
        [&row](SQLite::Statement& insert) {
            bindListIds(insert, row);
            // Name and campaign take parameters 5 and 6, so the search flag is 7 and the time 8.
            bindTexts(insert, 5, {&row.englishName, &row.campaignId});
            insert.bind(7, row.isSearch ? 1 : 0);
            bindOptional(insert, 8, row.dateCreated);
        },
        error);
}

bool insertFavorite(const FavoriteEntityDO& row, std::string& error) {
    return insertRow(
        "FavoriteEntityDO", kFavoriteColumns, 6,
        [&row](SQLite::Statement& insert) {
            bindListIds(insert, row);
            // The name is parameter 5, and with no campaign or flag in this table the time follows
            // at once as 6.
            bindOptional(insert, 5, row.englishName);
            bindOptional(insert, 6, row.dateCreated);
        },
        error);
}

// The English names of `rows` that have one.
template <class Row>
std::set<std::string> namesOf(const std::vector<Row>& rows) {
    std::set<std::string> names;
    for (const Row& row : rows) {
        // Entries saved by id have no name and add nothing to the set.
        if (row.englishName) names.insert(*row.englishName);
    }
    return names;
}

// The store's 32-bit ids are widened to the 64 bits in which the sets hold them. Repeated entries
// for one entity fall together.
template <class Row>
std::set<int64_t> entityIdsOf(const std::vector<Row>& rows) {
    std::set<int64_t> ids;
    for (const Row& row : rows) ids.insert(row.entityId);
    return ids;
}

}  // namespace

std::shared_ptr<CMSPropertyDataManager> CMSPropertyDataManager::shared() {
    return VLSharedInstance<CMSPropertyDataManager>::get();
}

// Pointers handed out earlier by shared() keep their manager alive, together with its sets, for as
// long as someone holds them.
void CMSPropertyDataManager::resetSharedForTesting() { VLSharedInstance<CMSPropertyDataManager>::reset(); }

// The colon keeps pairs apart that would otherwise run together: property 1 with building 23 is
// "1:23", property 12 with building 3 is "12:3".
std::string CMSPropertyDataManager::propertyBuildingKey(int64_t propertyId, int64_t buildingId) {
    return std::to_string(propertyId) + ":" + std::to_string(buildingId);
}

// Answers from the set stored under `key`, running `fill` the first time the key is asked for. An
// empty set is kept as well, so a property with nothing listed does not cost a read for each
// question. The member pointer chooses the set to use.
template <class Cache, class Key, class Value, class Fill>
bool CMSPropertyDataManager::cachedContains(Cache CMSPropertyDataManager::*member, const Key& key,
                                            const Value& value, Fill fill) {
    // Held across the lookup, the read and the insert, so that no save can slip in between reading
    // the rows and keeping them. The fetch methods that `fill` calls take no cacheMutex_
    // themselves, and it should stay so.
    VelnoraCpp::MutexLock hold(cacheMutex_);
    Cache& cache = this->*member;
    auto found = cache.find(key);
    if (found == cache.end()) found = cache.emplace(key, fill()).first;
    return found->second.contains(value);
}

// The set is dropped and not updated; the next question reads the list again. This also works when
// the write fails, because the new set then shows the unchanged rows.
template <class Cache, class Key, class Write>
void CMSPropertyDataManager::removeThenWrite(Cache CMSPropertyDataManager::*member, const Key& key,
                                             Write write) {
    // One lock covers both steps. If it were released between them, cachedContains could refill
    // the set from the rows before the write and go on answering from it afterwards.
    VelnoraCpp::MutexLock hold(cacheMutex_);
    (this->*member).erase(key);
    write();
}

// Recents.

std::vector<RecentEntityDO> CMSPropertyDataManager::fetchRecents(int64_t propertyId) {
    // Reads all entries of the property, without order or limit; inRecents builds its set of
    // entity ids from them.
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    std::vector<RecentEntityDO> rows;
    std::string error;
    if (!selectRows(std::string("SELECT ") + kRecentColumns + " FROM RecentEntityDO", conditions, "",
                    readRecent, rows, error)) {
        cppLog("Fetch result of recents for " + std::to_string(propertyId) + " failed with " + error);
    }
    return rows;
}

std::vector<RecentEntityDO> CMSPropertyDataManager::fetchRecents(const std::vector<int64_t>& propertyIds,
                                                                 bool inSearch) {
    // Entries with the same property, building and name become one row: "Gate" saved at 100 and
    // 300 and "Cafe" at 200 give Gate, then Cafe. Entries without a name group together too, since
    // GROUP BY treats NULLs as equal. The limit of 20 counts these groups and not the stored
    // entries.
    Conditions conditions;
    // An empty list of properties finds nothing; it does not mean all properties.
    conditions.addIds("propertyId", propertyIds);
    if (inSearch) conditions.add("isSearch = 1");
    std::vector<RecentEntityDO> rows;
    std::string error;
    // Distinct triples, each placed by its newest entry.
    if (!selectRows(
            "SELECT propertyId, buildingId, englishName FROM RecentEntityDO", conditions,
            " GROUP BY propertyId, buildingId, englishName ORDER BY MAX(dateCreated) DESC, MAX(rowid) "
            "DESC LIMIT 20",
            [](SQLite::Statement& select) {
                // Just these three fields are filled. The others keep their defaults, since one
                // row can stand for entries of several entities.
                RecentEntityDO row;
                row.propertyId = select.getColumn(0).getInt();
                row.buildingId = select.getColumn(1).getInt();
                row.englishName = optionalText(select.getColumn(2));
                return row;
            },
            rows, error)) {
        cppLog("Fetch result of recents for " + std::to_string(propertyIds.size()) +
               " properties failed with " + error);
    }
    return rows;
}

std::vector<RecentEntityDO> CMSPropertyDataManager::fetchRecents(int64_t propertyId,
                                                                 std::optional<int64_t> buildingId,
                                                                 const std::optional<std::string>& byName,
                                                                 bool forSearch) {
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    // Without a building the search covers all buildings of the property.
    if (buildingId) conditions.addId("buildingId", *buildingId);
    if (forSearch) conditions.add("isSearch = 1");
    // The given name is not compared; it merely asks for entries that have a name. The condition
    // also leaves out absent names, because comparing NULL gives no true result. inRecents then
    // looks for the name itself in the set it builds.
    if (byName && !byName->empty()) conditions.add("englishName != ''");
    std::vector<RecentEntityDO> rows;
    std::string error;
    const std::string prefix =
        "Fetch result of recents:- " + std::to_string(propertyId) + " | " + idText(buildingId);
    if (selectRows(std::string("SELECT ") + kRecentColumns + " FROM RecentEntityDO", conditions,
                   std::string(kNewestFirst) + " LIMIT 10", readRecent, rows, error)) {
        cppLog(prefix + ". Found " + std::to_string(rows.size()) + " ");
    } else {
        cppLog(prefix + ". Failed with " + error);
    }
    return rows;
}

bool CMSPropertyDataManager::inRecents(const ListedEntity& entityInfo, bool forSearch) {
    const int64_t propertyId = entityInfo.propertyId;
    // Entries are kept per property and looked up by entity id, so the building plays no part in
    // the answer. Search entries have a set of their own, as the two questions are filled from
    // different rows.
    return cachedContains(
        forSearch ? &CMSPropertyDataManager::recentsByIdForSearch_ : &CMSPropertyDataManager::recentsById_,
        propertyId, entityInfo.entityId, [&] {
            // For the search the set comes from the ten newest search entries, otherwise from all
            // entries of the property.
            return entityIdsOf(forSearch ? fetchRecents(propertyId, std::nullopt, std::nullopt, true)
                                         : fetchRecents(propertyId));
        });
}

bool CMSPropertyDataManager::inRecents(const ListedEntity& entityInfo, const std::string& byName,
                                       bool forSearch) {
    // An empty name is answered at once, without taking the lock or reading the store.
    if (byName.empty()) return false;
    // Names are kept per building and not per property, since the same name can occur in several
    // buildings.
    return cachedContains(
        forSearch ? &CMSPropertyDataManager::recentsByNameForSearch_
                  : &CMSPropertyDataManager::recentsByName_,
        propertyBuildingKey(entityInfo.propertyId, entityInfo.buildingId), byName, [&] {
            return namesOf(fetchRecents(entityInfo.propertyId, entityInfo.buildingId, byName, forSearch));
        });
}

bool CMSPropertyDataManager::inRecents(std::optional<int64_t> propertyId, std::optional<int64_t> buildingId,
                                       const std::string& byName, bool forSearch) {
    // This overload asks the store on each call and uses no set. An absent identifier or an empty
    // name leaves its condition out, so with no arguments given it tells whether there are any
    // entries at all.
    Conditions conditions;
    if (propertyId) conditions.addId("propertyId", *propertyId);
    if (buildingId) conditions.addId("buildingId", *buildingId);
    if (!byName.empty()) conditions.addText("englishName", byName);
    if (forSearch) conditions.add("isSearch = 1");
    // The rows are just counted, so a 1 stands for each. Because of the limit, a logged count of
    // 10 means ten or more.
    std::vector<int> rows;
    std::string error;
    const std::string prefix =
        "Fetch result of recents:- " + idText(propertyId) + " | " + idText(buildingId) + " | " + byName;
    if (!selectRows(
            "SELECT 1 FROM RecentEntityDO", conditions, std::string(kNewestFirst) + " LIMIT 10",
            [](SQLite::Statement&) { return 1; }, rows, error)) {
        cppLog(prefix + ". failed with " + error);
        return false;
    }
    cppLog(prefix + ". Found " + std::to_string(rows.size()) + " ");
    return !rows.empty();
}

bool CMSPropertyDataManager::inRecents(int64_t propertyId, int64_t buildingId, int64_t entityId,
                                       bool forSearch) {
    const std::string ids =
        std::to_string(propertyId) + " | " + std::to_string(buildingId) + " | " + std::to_string(entityId);
    cppLog("Fetch result of recents:- For " + std::to_string(propertyId) + "|" + std::to_string(buildingId) +
           "|" + std::to_string(entityId));
    // All three identifiers must match in one entry. One that does not fit the store makes the
    // answer false without an error, as no stored entry could have it.
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    conditions.addId("buildingId", buildingId);
    conditions.addId("entityId", entityId);
    if (forSearch) conditions.add("isSearch = 1");
    std::vector<int> rows;
    std::string error;
    if (!selectRows(
            "SELECT 1 FROM RecentEntityDO", conditions, std::string(kNewestFirst) + " LIMIT 10",
            [](SQLite::Statement&) { return 1; }, rows, error)) {
        cppLog("Fetch result of recents:- " + ids + ". failed with " + error);
        return false;
    }
    cppLog("Fetch result of recents:- " + ids + ". Found " + std::to_string(rows.size()) + " ");
    return !rows.empty();
}

void CMSPropertyDataManager::saveToRecents(const ListedEntity& entityInfo, bool byName, bool isSearch) {
    // Worked out before the lock is taken; the lambda below then runs inside removeThenWrite, with
    // the lock held.
    std::optional<RecentEntityDO> row = recentOf(entityInfo, byName);
    const auto save = [&] {
        std::string error;
        if (row) {
            row->isSearch = isSearch;
            // Taken right before the insert, so the times that order the list follow the order of
            // the writes.
            row->dateCreated = VelnoraCpp::TimeHelper::unixTime_ms();
        } else {
            error = "identifier out of range";
        }
        // Without a row there is nothing to describe, so the line falls back on the caller's
        // entity id.
        const std::string description =
            row ? row->description() : "entity " + std::to_string(entityInfo.entityId);
        if (row && insertRecent(*row, error)) {
            cppLog("Finished Saving Recent : " + description);
        } else {
            cppLog("Unable to save recent " + description + ". Failed with error " + error);
        }
    };
    // The keys have to be built just as inRecents builds them, property and building for names and
    // the property alone for ids; otherwise the erase would miss the set that answers the
    // question.
    if (byName) {
        removeThenWrite(isSearch ? &CMSPropertyDataManager::recentsByNameForSearch_
                                 : &CMSPropertyDataManager::recentsByName_,
                        propertyBuildingKey(entityInfo.propertyId, entityInfo.buildingId), save);
    } else {
        removeThenWrite(
            isSearch ? &CMSPropertyDataManager::recentsByIdForSearch_ : &CMSPropertyDataManager::recentsById_,
            entityInfo.propertyId, save);
    }
}

// The sets hold entity ids and names and no campaigns, so this insert does not go through
// removeThenWrite. No identifiers are set either, and the row keeps the struct's defaults for
// them.
void CMSPropertyDataManager::saveToRecents(const std::string& campaignId, bool isSearch) {
    RecentEntityDO row;
    row.campaignId = campaignId;
    row.isSearch = isSearch;
    row.dateCreated = VelnoraCpp::TimeHelper::unixTime_ms();
    std::string error;
    if (insertRecent(row, error)) {
        cppLog("Finished Saving Recent : " + campaignId);
    } else {
        cppLog("Unable to save recent " + campaignId + ". Failed with error " + error);
    }
}

// Favourites.

std::vector<FavoriteEntityDO> CMSPropertyDataManager::fetchFavorites(int64_t propertyId) {
    // Unordered and without a limit, as isFavorite turns the result into a set of entity ids. An
    // empty list can mean no favourites or a failed read; the log tells which.
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    std::vector<FavoriteEntityDO> rows;
    std::string error;
    const std::string prefix = "Fetch result of favorites for " + std::to_string(propertyId);
    if (selectRows(std::string("SELECT ") + kFavoriteColumns + " FROM FavoriteEntityDO", conditions, "",
                   readFavorite, rows, error)) {
        cppLog(prefix + ". Found " + std::to_string(rows.size()) + " ");
    } else {
        cppLog(prefix + " failed with " + error);
    }
    return rows;
}

std::vector<FavoriteEntityDO> CMSPropertyDataManager::fetchFavorites(int64_t propertyId, int64_t buildingId) {
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    conditions.addId("buildingId", buildingId);
    std::vector<FavoriteEntityDO> rows;
    std::string error;
    const std::string prefix =
        "Fetch result of favorites for " + std::to_string(propertyId) + " " + std::to_string(buildingId);
    // The select has two columns, so just these fields are filled. Property and building are known
    // to the caller, but they are not copied into the rows.
    const auto read = [](SQLite::Statement& select) {
        FavoriteEntityDO row;
        row.englishName = optionalText(select.getColumn(0));
        row.entityId = select.getColumn(1).getInt();
        return row;
    };
    if (selectRows("SELECT englishName, entityId FROM FavoriteEntityDO", conditions, "", read, rows, error)) {
        cppLog(prefix + ". Found " + std::to_string(rows.size()) + " ");
    } else {
        cppLog(prefix + " failed with " + error);
    }
    return rows;
}

bool CMSPropertyDataManager::isFavorite(const ListedEntity& entityInfo, bool byName) {
    if (byName) {
        // Names are looked up within the building and ids within the whole property, so each kind
        // has its own member and its own form of key.
        return cachedContains(
            &CMSPropertyDataManager::favoritesByName_,
            propertyBuildingKey(entityInfo.propertyId, entityInfo.buildingId), entityInfo.englishName,
            [&] { return namesOf(fetchFavorites(entityInfo.propertyId, entityInfo.buildingId)); });
    }
    return cachedContains(&CMSPropertyDataManager::favoritesById_, entityInfo.propertyId, entityInfo.entityId,
                          [&] { return entityIdsOf(fetchFavorites(entityInfo.propertyId)); });
}

void CMSPropertyDataManager::deleteFavoriteEntity(const ListedEntity& entityInfo, bool byName) {
    // Kept as a lambda so that removeThenWrite can run it while it holds the lock, after the set
    // is dropped.
    const auto remove = [&] {
        Conditions conditions;
        conditions.addId("propertyId", entityInfo.propertyId);
        conditions.addId("buildingId", entityInfo.buildingId);
        // The name is compared as it stands: a name is never a pattern that widens the delete.
        if (byName) {
            conditions.addText("englishName", entityInfo.englishName);
        } else {
            // Deletes all matching rows at once, so a favourite that was saved twice is gone after
            // one call.
            conditions.addId("entityId", entityInfo.entityId);
        }
        std::string error;
        const bool deleted = CMSCoreDataStack::shared()->write(
            [&](StoreConnection& database) {
                SQLite::Statement statement(database, "DELETE FROM FavoriteEntityDO" + conditions.where());
                conditions.bind(statement);
                statement.exec();
                return true;
            },
            error);
        // True means that the write succeeded, not that a row was there: deleting something that
        // is no favourite logs the same line.
        if (deleted) {
            cppLog("Deleted Favorite Entity " + std::to_string(entityInfo.propertyId) + " | " +
                   std::to_string(entityInfo.buildingId) + " | " + std::to_string(entityInfo.entityId) + ")");
        } else {
            cppLog("Error Deleting .. " + error);
        }
    };
    if (byName) {
        removeThenWrite(&CMSPropertyDataManager::favoritesByName_,
                        propertyBuildingKey(entityInfo.propertyId, entityInfo.buildingId), remove);
    } else {
        removeThenWrite(&CMSPropertyDataManager::favoritesById_, entityInfo.propertyId, remove);
    }
}

void CMSPropertyDataManager::saveFavoriteEntity(const ListedEntity& entityInfo, bool byName) {
    const auto save = [&] {
        // recentOf applies the same rules to favourites: by name the entity and floor become 0,
        // and by id the name stays absent.
        const std::optional<RecentEntityDO> ids = recentOf(entityInfo, byName);
        FavoriteEntityDO row;
        // When an identifier does not fit, the row keeps its defaults and serves just for the
        // description in the failure line; it is not inserted.
        if (ids) {
            row.propertyId = ids->propertyId;
            row.buildingId = ids->buildingId;
            row.entityId = ids->entityId;
            row.floorId = ids->floorId;
            row.englishName = ids->englishName;
        }
        row.dateCreated = VelnoraCpp::TimeHelper::unixTime_ms();
        std::string error = ids ? "" : "identifier out of range";
        if (ids && insertFavorite(row, error)) {
            cppLog("Finished Saving Favorite : " + row.description());
        } else {
            cppLog("Unable to save " + row.description() + ". Failed with error " + error);
        }
    };
    if (byName) {
        // The set dropped here is the one that isFavorite asks with the same `byName`, under the
        // same key.
        removeThenWrite(&CMSPropertyDataManager::favoritesByName_,
                        propertyBuildingKey(entityInfo.propertyId, entityInfo.buildingId), save);
    } else {
        removeThenWrite(&CMSPropertyDataManager::favoritesById_, entityInfo.propertyId, save);
    }
}

// The qualified name reaches the free function; a plain cppLog here would find this method again
// and call itself without end. The other methods' unqualified calls come through this one.
void CMSPropertyDataManager::cppLog(const std::string& message) { Velnora::cppLog(message); }

int64_t CMSPropertyDataManager::checkExistingProperty(int64_t propertyId, const std::string& syncId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    // An identifier that the store cannot hold cannot be in it, so the answer is 0 without a read
    // and without a log line.
    if (!id) return 0;
    int64_t count = 0;
    std::string error;
    // Counts the rows that have both the id and the sync identifier, so a property stored under
    // another sync identifier counts as not there.
    if (!SQLiteValues::countVersionRows("PropertyDO", *id, syncId, count, error)) {
        cppLog("Failed to fetch entities: " + error);
        return 0;
    }
    return count;
}

void CMSPropertyDataManager::batchDelete(bool idsFit, const std::function<void(StoreConnection&)>& remove,
                                         const std::string& done) {
    // Set beforehand for the case in which the identifiers do not fit and the write, which would
    // set its own error, is not tried.
    std::string error = "identifier out of range";
    // The && stops before the write when `idsFit` is false, so `remove` does not run then. The
    // callers rely on this when they dereference their identifiers inside it.
    const bool deleted = idsFit && CMSCoreDataStack::shared()->write(
                                       [&](StoreConnection& database) {
                                           remove(database);
                                           return true;
                                       },
                                       error);
    cppLog(deleted ? done : "Error Deleting .. " + error);
}

void CMSPropertyDataManager::deleteLevels(int32_t buildingId) {
    // The building id already has the store's 32-bit type, so there is nothing to check.
    batchDelete(
        true, [&](StoreConnection& database) { removeLevels(database, buildingId); },
        levelsDeleted(buildingId));
}

void CMSPropertyDataManager::deleteWorkingPeriods(int64_t propertyId) {
    const auto id = CMSCoreDataStack::storedId(propertyId);
    // `*id` is read inside the lambda and not here, so an absent id is not touched; batchDelete
    // logs the failure instead.
    batchDelete(
        id.has_value(), [&](StoreConnection& database) { removeWorkingPeriods(database, *id); },
        workingPeriodsDeleted(propertyId));
}

// With three identifiers the hours of one entity are deleted, from another table than the
// property's own periods above. All three have to fit, or nothing is deleted.
void CMSPropertyDataManager::deleteWorkingPeriods(int64_t propertyId, int64_t buildingId, int64_t entityId) {
    const auto property = CMSCoreDataStack::storedId(propertyId);
    const auto building = CMSCoreDataStack::storedId(buildingId);
    const auto entity = CMSCoreDataStack::storedId(entityId);
    batchDelete(
        property && building && entity,
        [&](StoreConnection& database) { removeEntityHours(database, *property, *building, *entity); },
        entityHoursDeleted(propertyId, buildingId, entityId));
}

bool CMSPropertyDataManager::saveProperty(int64_t propertyId, const EntitiesResponse& jsonResponse) {
    std::string error;
    // The lambda gets the id in the store's 32-bit form and uses that for all rows; the log lines
    // and the notification keep the caller's number.
    const bool saved = CMSCoreDataStack::shared()->writeForId(
        propertyId,
        [&](StoreConnection& database, int32_t id) {
            PropertyDO row = propertyRow(id, jsonResponse);
            std::vector<bool> hoursGiven;
            if (jsonResponse.entities) {
                for (const Entity& entity : *jsonResponse.entities) {
                    if (auto building = buildingRow(entity, jsonResponse)) {
                        // Both lists grow together and just for entities that were kept, so their
                        // indexes agree. With A having hours, B left out and C without hours, the
                        // buildings are A and C and the flags true and false.
                        row.buildings.push_back(std::move(*building));
                        hoursGiven.push_back(entity.openingHours.has_value());
                    }
                }
            }
            // Asks whether the reply had an opening-hours map at all and not whether it held
            // periods, so an empty map still replaces the stored periods.
            writeTree(database, row, jsonResponse.info && jsonResponse.info->openingHours, hoursGiven);
        },
        error);
    if (saved) {
        cppLog("Finished Saving : " + std::to_string(propertyId));
    } else {
        cppLog("Unable to save " + std::to_string(propertyId) + ". Failed with error " + error);
    }
    // Comes after the write has ended, so a listener that fetches the property at once finds the
    // new tree. After a failed save the flag is false and nothing is posted.
    postNotification(propertyId, saved);
    return saved;
}

// An absent result means that the read failed, and an empty list that nothing was found; the
// callers need the difference for their log lines. Without `whole` just the property id and sync
// identifier are filled and no children are read.
std::optional<std::vector<PropertyDO>> CMSPropertyDataManager::fetchRows(
    const std::vector<int64_t>& propertyIds, bool whole, std::string& error) {
    std::vector<PropertyDO> rows;
    std::vector<int32_t> ids;
    for (int64_t propertyId : propertyIds) {
        // Identifiers that do not fit are passed over without an error, and the others are still
        // looked up.
        if (const auto id = CMSCoreDataStack::storedId(propertyId)) ids.push_back(*id);
    }
    // With nothing to look up, the answer is an empty list and the store is not asked.
    if (ids.empty()) return rows;
    std::string query = whole ? "SELECT propertyId, syncId, entityId, buildingId, floorId, imageBaseUrl, "
                                "iconImageId, phoneNumber, "
                                "website, addressFull, addressStreet, addressCity, addressProvince, "
                                "addressPostal, addressCountry, "
                                "timeZoneName, timeZoneOffset FROM PropertyDO WHERE propertyId IN ("
                              : "SELECT propertyId, syncId FROM PropertyDO WHERE propertyId IN (";
    for (std::size_t index = 0; index < ids.size(); ++index) query += index == 0 ? "?" : ", ?";
    // There is no ORDER BY, so the rows need not follow the order of `propertyIds`, and an id
    // given twice does not bring its row twice.
    query += ")";
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement select(database, query);
            for (std::size_t index = 0; index < ids.size(); ++index)
                select.bind(static_cast<int>(index) + 1, ids[index]);
            while (select.executeStep()) {
                PropertyDO row;
                row.propertyId = select.getColumn(0).getInt();
                row.syncId = optionalText(select.getColumn(1));
                if (whole) {
                    row.entityId = select.getColumn(2).getInt();
                    row.buildingId = select.getColumn(3).getInt();
                    row.floorId = select.getColumn(4).getInt();
                    // Eleven texts from column 5 to 15, so the offset is column 16. This SELECT
                    // puts the sync identifier before the entity id, unlike the INSERT in
                    // writeTree, so the numbers cannot be carried over from there.
                    readTexts(select, 5,
                              {&row.imageBaseUrl, &row.iconImageId, &row.phoneNumber, &row.website,
                               &row.addressFull, &row.addressStreet, &row.addressCity, &row.addressProvince,
                               &row.addressPostal, &row.addressCountry, &row.timeZoneName});
                    row.timeZoneOffset = SQLiteValues::optionalValue<int32_t>(select.getColumn(16));
                }
                rows.push_back(std::move(row));
            }
            // The children are read once the property rows are all collected, but within the same
            // read, so an error in any child's select fails the whole fetch.
            if (whole) {
                for (PropertyDO& row : rows) readChildren(database, row);
            }
        },
        error);
    if (!read) return std::nullopt;
    return rows;
}

std::vector<PropertyDO> CMSPropertyDataManager::fetchSyncIds(const std::vector<int64_t>& propertyIds) {
    std::string error;
    auto rows = fetchRows(propertyIds, false, error);
    if (!rows) cppLog("Fetch result for syncIds failed with " + error);
    // Called on an rvalue, value_or moves the rows out instead of copying them. A failed read
    // gives an empty list.
    return std::move(rows).value_or(std::vector<PropertyDO>{});
}

std::vector<PropertyDO> CMSPropertyDataManager::fetchProperties(const std::vector<int64_t>& propertyIds) {
    std::string error;
    auto rows = fetchRows(propertyIds, true, error);
    // Both outcomes share one line: a list, even an empty one, is logged with its size, and an
    // absent one with the error.
    cppLog(rows ? "Fetch result for properties found " + std::to_string(rows->size())
                : "Fetch result for properties failed with " + error);
    return std::move(rows).value_or(std::vector<PropertyDO>{});
}

std::optional<PropertyDO> CMSPropertyDataManager::fetchProperty(int64_t propertyId) {
    const std::string prefix = "Fetch result for " + std::to_string(propertyId);
    std::string error;
    auto rows = fetchRows({propertyId}, true, error);
    // A failed read and a property that is not stored both return nothing; the log lines alone
    // tell them apart.
    if (!rows) {
        cppLog(prefix + " failed with " + error);
        return std::nullopt;
    }
    cppLog(prefix + ". Found " + std::to_string(rows->size()) + " ");
    if (rows->empty()) {
        cppLog(prefix + ". None");
        return std::nullopt;
    }
    cppLog(prefix + ". Success");
    // Moved out of the list, as a whole tree with its buildings would be costly to copy.
    return std::move(rows->front());
}

std::optional<std::vector<CMSSearchResultInfo>> CMSPropertyDataManager::fetchBuildingEntities(
    int64_t propertyId, int64_t buildingId, const std::vector<int64_t>& entityIds,
    const std::optional<std::string>& englishName, const std::optional<std::string>& categoryName) {
    const std::string description = "Fetch result for " + std::to_string(propertyId) + " " +
                                    std::to_string(buildingId) + " " + englishName.value_or("") + " " +
                                    categoryName.value_or("");
    Conditions conditions;
    conditions.addId("propertyId", propertyId);
    conditions.addId("buildingId", buildingId);
    // A name that is given is compared even when it is empty; just an absent one drops the
    // condition.
    if (englishName) conditions.addText("englishName", *englishName);
    // The check is needed because addIds turns an empty list into a condition no row meets, while
    // an empty list here means entities of any id. A list whose ids all do not fit still finds
    // nothing.
    if (!entityIds.empty()) conditions.addIds("entityId", entityIds);
    // With neither a name nor a category to look for, one row is enough. Otherwise all matches are
    // stepped through so that the log can give their number.
    const std::string limit = !englishName && !categoryName ? " LIMIT 1" : "";

    // Holds the values of the first match, since its columns can no longer be read once the
    // statement has moved on.
    struct Store {
        int64_t row = 0;
        int32_t propertyId = 0;
        int32_t floorId = 0;
        int32_t entityId = 0;
        std::optional<std::string> imageBaseUrl;
    };
    struct Language {
        std::optional<std::string> languageCode;
        int32_t buildingId = 0;
        std::optional<std::string> longName;
        std::optional<std::string> iconImage;
        std::optional<std::string> categoryName;
    };
    std::size_t found = 0;
    std::optional<Store> store;
    std::vector<Language> languages;
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement select(
                database, "SELECT rowId, propertyId, floorId, entityId, imageBaseUrl FROM StoreDO" +
                              conditions.where() + limit);
            conditions.bind(select);
            while (select.executeStep()) {
                // The first match alone supplies the results; later ones are just counted. With no
                // ORDER BY, SQLite decides which one comes first.
                if (!store) {
                    store = Store{select.getColumn(0).getInt64(), select.getColumn(1).getInt(),
                                  select.getColumn(2).getInt(), select.getColumn(3).getInt(),
                                  optionalText(select.getColumn(4))};
                }
                ++found;
            }
            // No match is not an error: the read ends normally, and the missing store is reported
            // further down.
            if (!store) return;
            SQLite::Statement texts(database,
                                    "SELECT languageCode, buildingId, longName, iconImage, categoryName FROM "
                                    "StoreLanguageDO WHERE storeRow = ? ORDER BY rowid");
            texts.bind(1, store->row);
            while (texts.executeStep()) {
                languages.push_back(Language{optionalText(texts.getColumn(0)), texts.getColumn(1).getInt(),
                                             optionalText(texts.getColumn(2)),
                                             optionalText(texts.getColumn(3)),
                                             optionalText(texts.getColumn(4))});
            }
        },
        error);
    if (!read) {
        cppLog(description + " failed with " + error);
        return std::nullopt;
    }
    cppLog(description + ". Found " + std::to_string(found) + " ");
    if (!store) {
        cppLog(description + ". None");
        return std::nullopt;
    }
    // Fetched once before the loop, so that all languages are compared with the same two codes.
    const std::string userCode = ContentLanguageCodes::userCode();
    const std::string defaultCode = ContentLanguageCodes::defaultCode();
    std::vector<CMSSearchResultInfo> results;
    for (const Language& language : languages) {
        // An absent or empty category switches this filter off. Otherwise the names must be equal,
        // and a language without a category name does not pass.
        if (categoryName && !categoryName->empty() && language.categoryName != categoryName) continue;
        // Both are dereferenced below, and a result without a name would have nothing to show.
        if (!language.longName || !language.languageCode) continue;
        // Languages are kept for the user's code and for the default one. With "fr" and "en" as
        // these codes, rows for "en", "fr" and "de" give two results in stored order, not the
        // user's language first.
        if (*language.languageCode != userCode && *language.languageCode != defaultCode) continue;
        results.emplace_back(store->propertyId, language.buildingId, store->floorId, store->entityId,
                             *language.longName, language.iconImage.value_or(""),
                             store->imageBaseUrl.value_or(""));
    }
    cppLog(description + ". Success");
    // Can be an empty list, when a store was found but none of its languages passed the filters.
    // That differs from the absent result for a failed read or no match.
    return results;
}

void CMSPropertyDataManager::postNotification(int64_t propertyId, bool updated) {
    // saveProperty calls this after each save and passes its outcome, so this check is what keeps
    // a failed save from being announced.
    if (updated)
        postContentSaved(VLCoreNotificationType::propertyUpdated, propertyId, kLabel, "property info");
}

}  // namespace Velnora
