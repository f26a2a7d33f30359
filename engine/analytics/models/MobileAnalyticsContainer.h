#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/analytics/models/MapAnalyticsActionType.h"
#include "engine/analytics/models/MarketingEventType.h"
#include "engine/analytics/models/MarketingInteractionType.h"
#include "engine/proto/MobileAnalyticsProto.pb.h"

namespace VelnoraCpp {

class AnalyticsBundleContent;
class ByteArray;
class Position;
class Waypoint;

// The mobile-analytics package under construction: one MobileAnalyticsProto::MobileAnalyticsPackage whose
// header (time, session, property) is written only when it is serialised, so that its size between two
// serialisations counts the events alone. No lock: its owner uses it on one queue.
class MobileAnalyticsContainer {
  public:
    MobileAnalyticsContainer() = default;
    virtual ~MobileAnalyticsContainer() = default;

    // Appends a foreground (event type 40) or background (20) event of kind 50 at `time` (Unix ms) on the
    // screen `screen`.
    void addForegroundBackgroundEvent(bool isForeground, const double& time, const std::string& screen);
    // Appends a screen-change event (kind 250) with the bundle's content, when it holds any.
    void addScreenChangeEvent(const double& time, const std::string& screen,
                              const std::shared_ptr<AnalyticsBundleContent>& bundle);
    // Appends a search event (kind 300): the search bar's id as search type, the text searched for, the
    // result picked, and the bundle's content when it holds any.
    void addSearchEvent(const double& time, const std::string& screen, const std::string& searchType,
                        const std::string& searchString, const std::string& selectedString,
                        const std::shared_ptr<AnalyticsBundleContent>& bundle);
    // Appends a marketing event of the campaign; its kind and interaction type come from convertEnum.
    void addMarketingAnalyticsEvent(const double& time, const std::string& screen,
                                    const std::string& campaignId, MarketingEventType eventType,
                                    MarketingInteractionType interactionType);
    // Appends a trigger event (kind 350) of the trigger and its campaign (empty for a host geofence), with
    // the user's position (zone, map point, accuracy and time) when given.
    void addTriggerAnalyticsEvent(const double& time, const std::string& screen, const std::string& triggerId,
                                  const std::string& campaignId,
                                  const std::shared_ptr<const Position>& position);
    // Appends a map event (kind 100) with the waypoint, when given, and the converted action type.
    void addMapAnalyticsEvent(const double& time, const std::string& screen,
                              const std::shared_ptr<Waypoint>& waypoint, MapAnalyticsActionType actionType);

    // The package's encoded size in bytes; 0 when it is empty.
    int32_t getSize() const;
    // Writes the header (now, the engine's session id and current property), encodes the package into a
    // new byte array and empties it.
    std::shared_ptr<ByteArray> serializeAndClear();

    // The package's records of the engine's values: event kinds 10, 20 and 30 as 160, 170 and 180, any
    // other as 150; interactions 10 as 10, 20 as 30, 30 as 35, 40 to 100 unchanged, any other as 0; the
    // map actions unchanged, any other as 0.
    static MobileAnalyticsProto::MobileEventType convertEnum(MarketingEventType eventType);
    static MobileAnalyticsProto::MarketingInteractionType convertEnum(
        MarketingInteractionType interactionType);
    static MobileAnalyticsProto::MapAnalyticsActionType convertEnum(MapAnalyticsActionType actionType);

  private:
    // Appends the waypoint's message (its name and its locations as zones) to `list`.
    static void addWaypointProtoToList(
        const Waypoint& waypoint, google::protobuf::RepeatedPtrField<MobileAnalyticsProto::Waypoint>* list);
    // Writes the waypoint's name and locations into `message`.
    static void addWaypoint(const Waypoint& waypoint, MobileAnalyticsProto::Waypoint* message);
    // Writes the bundle's ids, categories, campaigns and non-null waypoints into `message`.
    static void addBundle(const AnalyticsBundleContent& bundle,
                          MobileAnalyticsProto::AnalyticsBundleContent* message);

    MobileAnalyticsProto::MobileAnalyticsPackage package_;
};

}  // namespace VelnoraCpp
