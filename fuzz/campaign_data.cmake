# The host's campaign JSON read into a property's triggers, reaching the location and behaviour readers.
velnora_add_fuzzer(campaign_data SOURCES campaign_data.cpp)
