# Campaign date texts and time-zone names through the date formatter and a campaign's live-now rule.
velnora_add_fuzzer(campaign_dates SOURCES campaign_dates.cpp)
target_link_libraries(campaign_dates PRIVATE velnora_sdk_triggers)
