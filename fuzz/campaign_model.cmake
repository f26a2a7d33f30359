# The SDK's marketing model (campaigns and their parts) decoded from arbitrary text and round-tripped.
velnora_add_fuzzer(campaign_model SOURCES campaign_model.cpp)
target_link_libraries(campaign_model PRIVATE velnora_sdk_triggers)
