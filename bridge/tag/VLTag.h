#pragma once

// A named marker at a position that the host application or its user has tagged, rather than an entity of
// the venue's map data. It can stand wherever a searchable thing is expected: as the start or a stop of a
// route request (the waypoint conversion reads its `locations` and `name`) and, through the SDK's search
// face, as an item of the offline text search. It holds plain values only and never calls the engine.
//
// No lock: the fields are plain strong references; a tag shared between threads must be written by one of
// them at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/Searchable.h"
#include "bridge/data/VLPosition.h"

namespace Velnora {

class VLTag : public Searchable {
  public:
    ~VLTag() override = default;

    // A tag with the id, name and position (may be null); type 0, match word "", no time description.
    static std::shared_ptr<VLTag> initWithName_tagId_position(std::string name, int64_t tagId,
                                                              std::shared_ptr<VLPosition> position);
    // As above with the type; the time description is "".
    static std::shared_ptr<VLTag> initWithName_tagId_type_position(std::string name, int64_t tagId,
                                                                   int64_t type,
                                                                   std::shared_ptr<VLPosition> position);

    // The fields, read and replaced as they stand.
    int64_t tagId() const { return tagId_; }
    void setTagId(int64_t tagId) { tagId_ = tagId; }
    // A kind chosen by the creator; the tag gives it no meaning.
    int64_t tagType() const { return tagType_; }
    void setTagType(int64_t tagType) { tagType_ = tagType; }
    const std::string& nameOfTag() const { return nameOfTag_; }
    void setNameOfTag(std::string name) { nameOfTag_ = std::move(name); }
    // The word by which the last search matched the tag.
    const std::string& matchingWord() const { return matchingWord_; }
    void setMatchingWord(std::string word) { matchingWord_ = std::move(word); }
    // Where the tag is; null when it has no position.
    const std::shared_ptr<VLPosition>& position() const { return position_; }
    void setPosition(std::shared_ptr<VLPosition> position) { position_ = std::move(position); }
    // A relative time text such as "3d ago"; absent until one is written.
    const std::optional<std::string>& descriptionOfTimeStamp() const { return descriptionOfTimeStamp_; }
    void setDescriptionOfTimeStamp(std::optional<std::string> text) {
        descriptionOfTimeStamp_ = std::move(text);
    }

    std::string getNameString() const { return nameOfTag_; }
    void updateNameString(std::string name) { setNameOfTag(std::move(name)); }
    const std::shared_ptr<VLPosition>& getPosition() const { return position_; }
    int64_t getType() const { return tagType_; }
    void setTimeStampDescription(std::optional<std::string> text) {
        setDescriptionOfTimeStamp(std::move(text));
    }
    const std::optional<std::string>& getTimeStampDescription() const { return descriptionOfTimeStamp_; }
    void setMatchWord(std::string word) { setMatchingWord(std::move(word)); }
    const std::string& getMatchWord() const { return matchingWord_; }

    // Searchable. The ids are those of the position's zone, -1 without a position (or without a zone).
    int64_t propertyId() const override;
    int64_t buildingId() const override;
    int64_t floorId() const override;
    std::string name() const override { return nameOfTag_; }
    // Always "": a tag has no category on this side (the SDK's search face names its building and floor).
    std::string categoryName() const override { return {}; }
    // The position's own map point (not a copy); null without a position.
    std::shared_ptr<VLMercator> location() const override;
    std::vector<std::string> categoryTags() const override { return {}; }
    std::string categoryUid() const override { return {}; }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    // Exactly one new point with the position's zone and map point; without a position (or a part of
    // it) the missing ids and coordinates are 0.
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override;
    std::string matchWord() const override { return matchingWord_; }
    bool isSearchEntity() const override { return false; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override { return {}; }
    int64_t identifier() const override { return tagId_; }
    // "tagId:propertyId:buildingId:floorId", for example "7:-1:-1:-1" for tag 7 without a position.
    std::string idString() const override;

  private:
    VLTag(std::string name, int64_t tagId, int64_t type, std::shared_ptr<VLPosition> position,
          std::optional<std::string> description);

    int64_t tagId_ = 0;
    int64_t tagType_ = 0;
    std::string nameOfTag_;
    std::string matchingWord_;
    std::shared_ptr<VLPosition> position_;
    std::optional<std::string> descriptionOfTimeStamp_;
};

}  // namespace Velnora
