/*
 * Collects user-facing analytics events in one protobuf package until the owner asks for the
 * bytes. Each add method appends a message to the repeated field of its kind, lets stamped() fill
 * the time, screen and kind, and then writes its own fields. Optional parts (bundle, position,
 * waypoint) are created only when there is something to put in them. The convertEnum overloads
 * translate the engine's numbers into the package's numbers. serializeAndClear() adds the header,
 * encodes and empties the package, after which collecting starts again.
 */
#include "engine/analytics/models/MobileAnalyticsContainer.h"

#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Whether a screen or search event carries the bundle: it is given and holds at least one element.
bool hasContent(const std::shared_ptr<AnalyticsBundleContent>& bundle) {
    if (bundle == nullptr) return false;
    // A part counts only when it exists and has elements. The getters hand out the bundle's own
    // sets and list, so a part that exists can still have been emptied by a holder of the pointer.
    const auto filled = [](const auto& part) { return part != nullptr && !part->empty(); };
    return filled(bundle->getPropertyIds()) || filled(bundle->getCategories()) ||
           filled(bundle->getCampaignIds()) || filled(bundle->getWaypoints());
}

// The fields every event shares.
template <typename Event>
Event* stamped(Event* event, const double& time, const std::string& screen,
               MobileAnalyticsProto::MobileEventType kind) {
    // `event` already belongs to the package, since the callers pass the result of an add_ call.
    // Returning it with its own type lets them go on to set the fields of that event.
    event->set_unixtime_ms(time);
    event->set_currentscreen(screen);
    event->set_mobileeventtype(kind);
    return event;
}

}  // namespace

void MobileAnalyticsContainer::addForegroundBackgroundEvent(bool isForeground, const double& time,
                                                            const std::string& screen) {
    // Both directions go into the same list, so a reader tells them apart by the event type, not
    // by the kind, which is the same for the two.
    stamped(package_.add_backgroundevents(), time, screen,
            MobileAnalyticsProto::MOBILE_EVENT_TYPE_FOREGROUND_BACKGROUND)
        ->set_eventtype(isForeground ? MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_FOREGROUND
                                     : MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_BACKGROUND);
}

void MobileAnalyticsContainer::addScreenChangeEvent(const double& time, const std::string& screen,
                                                    const std::shared_ptr<AnalyticsBundleContent>& bundle) {
    MobileAnalyticsProto::ScreenChangeEvent* event =
        stamped(package_.add_screenchangeevents(), time, screen,
                MobileAnalyticsProto::MOBILE_EVENT_TYPE_SCREEN_CHANGE);
    // mutable_bundle() marks the field as present even if nothing is written into it, so the
    // content is tested first.
    if (hasContent(bundle)) addBundle(*bundle, event->mutable_bundle());
}

void MobileAnalyticsContainer::addSearchEvent(const double& time, const std::string& screen,
                                              const std::string& searchType, const std::string& searchString,
                                              const std::string& selectedString,
                                              const std::shared_ptr<AnalyticsBundleContent>& bundle) {
    MobileAnalyticsProto::SearchEvent* event =
        stamped(package_.add_searchevents(), time, screen, MobileAnalyticsProto::MOBILE_EVENT_TYPE_SEARCH);
    event->set_searchtype(searchType);
    event->set_searchstring(searchString);
    event->set_selectedstring(selectedString);
    // Same rule as for screen changes: a search without content leaves the bundle field unset, but
    // the event itself is kept.
    if (hasContent(bundle)) addBundle(*bundle, event->mutable_bundle());
}

void MobileAnalyticsContainer::addMarketingAnalyticsEvent(const double& time, const std::string& screen,
                                                          const std::string& campaignId,
                                                          MarketingEventType eventType,
                                                          MarketingInteractionType interactionType) {
    // Here the kind is not fixed: it comes from `eventType`, so one list holds several kinds. A
    // type 20, for example, is stamped with MOBILE_EVENT_TYPE_MARKETING_KIND_20.
    MobileAnalyticsProto::MarketingAnalyticsEvent* event =
        stamped(package_.add_marketinganalyticsevents(), time, screen, convertEnum(eventType));
    event->set_campaignid(campaignId);
    event->set_interactiontype(convertEnum(interactionType));
}

void MobileAnalyticsContainer::addTriggerAnalyticsEvent(const double& time, const std::string& screen,
                                                        const std::string& triggerId,
                                                        const std::string& campaignId,
                                                        const std::shared_ptr<const Position>& position) {
    MobileAnalyticsProto::TriggerAnalyticsEvent* event =
        stamped(package_.add_triggeranalyticsevents(), time, screen,
                MobileAnalyticsProto::MOBILE_EVENT_TYPE_CAMPAIGN_TRIGGER);
    event->set_triggerid(triggerId);
    event->set_campaignid(campaignId);
    // Without a position the trigger still counts: the event stays in the package with its two ids
    // and no position message.
    if (position == nullptr) return;
    MobileAnalyticsProto::Position* message = event->mutable_position();
    message->set_propertyid(position->getPropertyId());
    message->set_buildingid(position->getBuildingId());
    message->set_floorid(position->getFloorId());
    message->set_x(position->getX());
    message->set_y(position->getY());
    message->set_accuracy(position->getAccuracy());
    // This is the time of the position, which may be earlier than the time of the event stamped
    // above.
    message->set_unixtime_ms(position->getTimestamp());
}

void MobileAnalyticsContainer::addMapAnalyticsEvent(const double& time, const std::string& screen,
                                                    const std::shared_ptr<Waypoint>& waypoint,
                                                    MapAnalyticsActionType actionType) {
    MobileAnalyticsProto::MapAnalyticsEvent* event = stamped(
        package_.add_mapanalyticsevents(), time, screen, MobileAnalyticsProto::MOBILE_EVENT_TYPE_MAP_ACTION);
    // A null waypoint leaves the field unset; the action is recorded in either case.
    if (waypoint != nullptr) addWaypoint(*waypoint, event->mutable_waypoint());
    event->set_actiontype(convertEnum(actionType));
}

void MobileAnalyticsContainer::addBundle(const AnalyticsBundleContent& bundle,
                                         MobileAnalyticsProto::AnalyticsBundleContent* message) {
    // The local shared pointer keeps the set alive during the loop, and the null test covers a
    // part that was never filled. The same pattern serves the four parts.
    if (const auto ids = bundle.getPropertyIds()) {
        for (const int32_t id : *ids) message->add_propertyids(id);
    }
    if (const auto categories = bundle.getCategories()) {
        for (const std::string& category : *categories) message->add_categories(category);
    }
    if (const auto campaigns = bundle.getCampaignIds()) {
        for (const std::string& campaign : *campaigns) message->add_campaigns(campaign);
    }
    if (const auto waypoints = bundle.getWaypoints()) {
        for (const std::shared_ptr<Waypoint>& waypoint : *waypoints) {
            // Null entries are skipped here because addWaypointProtoToList() takes a reference.
            if (waypoint != nullptr) addWaypointProtoToList(*waypoint, message->mutable_waypoints());
        }
    }
}

void MobileAnalyticsContainer::addWaypointProtoToList(
    const Waypoint& waypoint, google::protobuf::RepeatedPtrField<MobileAnalyticsProto::Waypoint>* list) {
    // Add() appends an empty message that the list owns and returns a pointer to it, which is then
    // filled in place.
    addWaypoint(waypoint, list->Add());
}

void MobileAnalyticsContainer::addWaypoint(const Waypoint& waypoint,
                                           MobileAnalyticsProto::Waypoint* message) {
    // The name is written before the locations are tested, so a waypoint without locations is
    // still recorded by its name.
    message->set_name(waypoint.getName());
    const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint.getLocations();
    if (locations == nullptr) return;
    // One waypoint may have several locations; each becomes one zone, in the order of the vector.
    for (const MercatorZone& location : *locations) {
        MobileAnalyticsProto::MercatorZone* zone = message->add_mercatorzones();
        zone->set_propertyid(location.getPropertyId());
        zone->set_buildingid(location.getBuildingId());
        zone->set_floorid(location.getFloorId());
        zone->set_x(location.getX());
        zone->set_y(location.getY());
    }
}

MobileAnalyticsProto::MobileEventType MobileAnalyticsContainer::convertEnum(MarketingEventType eventType) {
    // The enum has a fixed underlying type, so it can hold numbers that no case names; these leave
    // the switch and reach the return below it.
    switch (eventType) {
        case MARKETING_EVENT_TYPE_10:
            return MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING_KIND_10;
        case MARKETING_EVENT_TYPE_20:
            return MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING_KIND_20;
        case MARKETING_EVENT_TYPE_30:
            return MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING_KIND_30;
    }
    return MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING;
}

MobileAnalyticsProto::MarketingInteractionType MobileAnalyticsContainer::convertEnum(
    MarketingInteractionType interactionType) {
    // The two enums number the low values differently, so these are mapped one by one. Casting the
    // engine's 30 would record 30, which is the package's number for the engine's 20; the right
    // record is 35.
    switch (interactionType) {
        case MARKETING_INTERACTION_TYPE_10:
            return MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_10;
        case MARKETING_INTERACTION_TYPE_20:
            return MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_30;
        case MARKETING_INTERACTION_TYPE_30:
            return MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_35;
        case MARKETING_INTERACTION_TYPE_40:
        case MARKETING_INTERACTION_TYPE_50:
        case MARKETING_INTERACTION_TYPE_60:
        case MARKETING_INTERACTION_TYPE_70:
        case MARKETING_INTERACTION_TYPE_80:
        case MARKETING_INTERACTION_TYPE_90:
        case MARKETING_INTERACTION_TYPE_100:
            // From 40 up the two enums use the same numbers, and the cast depends on that. A new
            // value needs its own case here, or it is recorded as 0.
            return static_cast<MobileAnalyticsProto::MarketingInteractionType>(interactionType);
    }
    return MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_0;
}

MobileAnalyticsProto::MapAnalyticsActionType MobileAnalyticsContainer::convertEnum(
    MapAnalyticsActionType actionType) {
    // Only the listed numbers are cast; a value in between, such as 50, is recorded as
    // MAP_ANALYTICS_ACTION_TYPE_0.
    switch (actionType) {
        case MAP_ANALYTICS_ACTION_TYPE_10:
        case MAP_ANALYTICS_ACTION_TYPE_20:
        case MAP_ANALYTICS_ACTION_TYPE_40:
        case MAP_ANALYTICS_ACTION_TYPE_60:
        case MAP_ANALYTICS_ACTION_TYPE_80:
        case MAP_ANALYTICS_ACTION_TYPE_100:
            return static_cast<MobileAnalyticsProto::MapAnalyticsActionType>(actionType);
    }
    return MobileAnalyticsProto::MAP_ANALYTICS_ACTION_TYPE_0;
}

// ByteSizeLong() computes the size from the contents at each call, so the cost grows with the
// number of events held.
int32_t MobileAnalyticsContainer::getSize() const { return static_cast<int32_t>(package_.ByteSizeLong()); }

std::shared_ptr<ByteArray> MobileAnalyticsContainer::serializeAndClear() {
    // The header describes the moment of sending, so its time is later than or equal to the time
    // at which the events were added, if the clock was not set back.
    package_.set_unixtime_ms(TimeHelper::unixTime_ms());
    package_.set_sessionuid(Current::session_uid.get());
    package_.set_propertyid(Current::property_id.load());
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(package_);
    // Must follow the encoding. It drops the header together with the events, so getSize() returns
    // 0 until the next event.
    package_.Clear();
    return bytes;
}

}  // namespace VelnoraCpp
