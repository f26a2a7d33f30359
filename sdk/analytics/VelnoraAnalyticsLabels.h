#pragma once

// The screen names a host application passes as its current screen; they reach the mobile analytics
// package unchanged. A name "OUTDOOR_...", "INDOOR_..." or "MAP_..." is that word, a colon and the rest
// ("OUTDOOR_HOME" is "OUTDOOR:HOME"); every other name is itself, save the favourites and recents items.
// Every screen has a name of its own: the feed item and the route options are told apart from the feed
// list and the reached destination.

namespace Velnora {

struct VelnoraAnalyticsLabels {
    VelnoraAnalyticsLabels() = delete;

    static constexpr char SPLASH[] = "SPLASH";
    static constexpr char OUTDOOR_HOME[] = "OUTDOOR:HOME";
    static constexpr char OUTDOOR_PROPERTY_LIST[] = "OUTDOOR:PROPERTY_LIST";
    static constexpr char OUTDOOR_CATEGORY_LIST[] = "OUTDOOR:CATEGORY_LIST";
    static constexpr char OUTDOOR_CATEGORY_ITEM[] = "OUTDOOR:CATEGORY_ITEM";
    static constexpr char OUTDOOR_FEED_LIST[] = "OUTDOOR:FEED_LIST";
    static constexpr char OUTDOOR_FEED_ITEM[] = "OUTDOOR:FEED_ITEM";
    static constexpr char OUTDOOR_SEARCH[] = "OUTDOOR:SEARCH";
    static constexpr char OUTDOOR_SEARCH_ITEM[] = "OUTDOOR:SEARCH_ITEM";
    static constexpr char OUTDOOR_EXPLORE_LIST[] = "OUTDOOR:EXPLORE_LIST";
    static constexpr char OUTDOOR_STORE_PROPERTY_LIST[] = "OUTDOOR:STORE_PROPERTY_LIST";
    static constexpr char OUTDOOR_FEED_PROPERTY_LIST[] = "OUTDOOR:FEED_PROPERTY_LIST";
    static constexpr char OUTDOOR_CATEGORY_SEARCH_ENTITY_LIST[] = "OUTDOOR:CATEGORY_SEARCH_ENTITY_LIST";
    static constexpr char INDOOR_HOME[] = "INDOOR:HOME";
    static constexpr char INDOOR_CATEGORY_LIST[] = "INDOOR:CATEGORY_LIST";
    static constexpr char INDOOR_CATEGORY_ITEM[] = "INDOOR:CATEGORY_ITEM";
    static constexpr char INDOOR_EXPLORE_LIST[] = "INDOOR:EXPLORE_LIST";
    static constexpr char INDOOR_EXPLORE_ITEM[] = "INDOOR:EXPLORE_ITEM";
    static constexpr char INDOOR_ITEM_FAVORITES[] = "INDOOR:FAVORITE_ITEM";
    static constexpr char INDOOR_ITEM_RECENTS[] = "INDOOR:RECENT_ITEM";
    static constexpr char INDOOR_FEED_LIST[] = "INDOOR:FEED_LIST";
    static constexpr char INDOOR_FEED_ITEM[] = "INDOOR:FEED_ITEM";
    static constexpr char INDOOR_SEARCH[] = "INDOOR:SEARCH";
    static constexpr char INDOOR_CATEGORY_SEARCH_ENTITY_LIST[] = "INDOOR:CATEGORY_SEARCH_ENTITY_LIST";
    static constexpr char INDOOR_SEARCH_ITEM[] = "INDOOR:SEARCH_ITEM";
    static constexpr char INDOOR_HOURS[] = "INDOOR:HOURS";
    static constexpr char INDOOR_BUILDING_LIST[] = "INDOOR:BUILDING_LIST";
    static constexpr char MAP[] = "MAP";
    static constexpr char MAP_SEARCH[] = "MAP:SEARCH";
    static constexpr char MAP_ITINERARY[] = "MAP:ITINERARY";
    static constexpr char MAP_SELECT_ENTITY[] = "MAP:SELECT_ENTITY";
    static constexpr char MAP_SELECT_UNKNOWN_ENTITY[] = "MAP:SELECT_UNKNOWN_ENTITY";
    static constexpr char MAP_ROUTE_PREVIEW_MAP[] = "MAP:ROUTE_PREVIEW_MAP";
    static constexpr char MAP_ROUTE_PREVIEW_STEPS[] = "MAP:ROUTE_PREVIEW_STEPS";
    static constexpr char MAP_ROUTING[] = "MAP:ROUTING";
    static constexpr char MAP_ROUTING_DESTINATION_REACHED[] = "MAP:ROUTING_DESTINATION_REACHED";
    static constexpr char MAP_ROUTE_OPTIONS[] = "MAP:ROUTE_OPTIONS";
    static constexpr char MAP_TAGS_CREATE[] = "MAP:TAGS_CREATE";
    static constexpr char MAP_TAGS_LIST[] = "MAP:TAGS_LIST";
    static constexpr char MAP_TAGS_SELECTED[] = "MAP:TAGS_SELECTED";
    static constexpr char MAP_TAG_ROUTING[] = "MAP:TAG_ROUTING";
    static constexpr char MAP_INFO[] = "MAP:INFO";
    static constexpr char MAP_INFO_ATTRIBUTIONS[] = "MAP:INFO_ATTRIBUTIONS";
    static constexpr char MAP_INFO_LEGAL[] = "MAP:INFO_LEGAL";
    static constexpr char MAP_INFO_CONTACT_US[] = "MAP:INFO_CONTACT_US";
    static constexpr char PROFILE[] = "PROFILE";
    static constexpr char SETTINGS[] = "SETTINGS";
    static constexpr char TERMS_OF_SERVICE[] = "TERMS_OF_SERVICE";
    static constexpr char PRIVACY_POLICY[] = "PRIVACY_POLICY";
    static constexpr char ATTRIBUTION[] = "ATTRIBUTION";
    static constexpr char FEEDBACK[] = "FEEDBACK";
    static constexpr char WELCOME_PRIVACY_POLICY[] = "WELCOME_PRIVACY_POLICY";
    static constexpr char WELCOME_TERMS[] = "WELCOME_TERMS";
    static constexpr char WELCOME_INTRO[] = "WELCOME_INTRO";
    static constexpr char PROPERTY_INFO[] = "PROPERTY_INFO";
    static constexpr char IN_APP_FEED_FRAGMENT[] = "IN_APP_FEED_FRAGMENT";
    static constexpr char FORCE_UPDATE_DIALOG[] = "FORCE_UPDATE_DIALOG";
    static constexpr char GLOBAL_SEARCH_INDOOR[] = "GLOBAL_SEARCH_INDOOR";
    static constexpr char GLOBAL_SEARCH_OUTDOOR[] = "GLOBAL_SEARCH_OUTDOOR";
    static constexpr char LOGIN[] = "LOGIN";
    static constexpr char CREATE_ACCOUNT[] = "CREATE_ACCOUNT";
    static constexpr char FORGOT_PASSWORD[] = "FORGOT_PASSWORD";
};

}  // namespace Velnora
