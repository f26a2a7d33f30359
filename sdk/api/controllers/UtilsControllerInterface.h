#pragma once

// The host's utilities: distances, the point-in-polygon test, the property, building and floor at a point,
// the offline text search over given items and by name across every known property, the content
// server's keyword search, and the download of a property's destination instructions. Operations without
// a completion run synchronously on the caller's thread; those with one return at once and their
// completion runs later on the network client's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLLatLng.h"
#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLZone.h"
#include "sdk/models/CMSOnlineSearchResultInfo.h"
#include "sdk/search/ISearchable.h"

namespace Velnora {

class UtilsControllerInterface {
  public:
    using Searchables = std::vector<std::shared_ptr<ISearchable>>;
    // Called with one page of the keyword search, or nothing when the request or its reply failed.
    using OnlineSearchCompletion = std::function<void(std::optional<CMSOnlineSearchResultInfo>)>;
    // Called with whether the destination instructions were downloaded and stored.
    using DestinationInstructionCompletion = std::function<void(bool)>;

    virtual ~UtilsControllerInterface() = default;

    // The distance in metres between the two map points' x and y (z is not used); never negative.
    virtual double getDistance(const VLMercator& m1, const VLMercator& m2) = 0;
    // The distance in metres between the two geographic points.
    virtual double getDistance(const VLLatLng& l1, const VLLatLng& l2) = 0;
    // The distance in map units from the point to the polygon of the vertices in order.
    virtual double getDistFromPointToPolygon(const VLMercator& point,
                                             const std::vector<std::shared_ptr<VLMercator>>& polygon) = 0;
    // Whether the point's x and y lie inside the polygon of the vertices in order.
    virtual bool isPointInPolygon(const VLMercator& point,
                                  const std::vector<std::shared_ptr<VLMercator>>& polygon) = 0;
    // The property, building and floor of the loaded map data that contain the point; null when none.
    virtual std::shared_ptr<VLZone> findPropertyAndBuilding(const VLMercator& point) = 0;
    // The items whose best word-level similarity to `input` passes the search threshold, best first.
    virtual Searchables filterAndSortSearchables(const std::string& input,
                                                 const Searchables& listOfSearchables) = 0;
    // The offline search of `name` in each known property in turn, the answers appended in the order of
    // the properties (an entity found in two properties is listed twice).
    virtual Searchables findEntityByName(const std::string& name) = 0;
    // One page of the content server's keyword search of `text` in the property; the arguments pass
    // unchanged. A null completion is not called.
    virtual void fetchOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang,
                                   int64_t page, int64_t limit, OnlineSearchCompletion completion) = 0;
    // Downloads and stores the property's destination instructions; true only once they are stored.
    virtual void fetchDestinationInstruction(int64_t propertyId,
                                             DestinationInstructionCompletion completion) = 0;
};

}  // namespace Velnora
