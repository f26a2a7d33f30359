# Opening periods, time-zone names and moments through the weekly table, the week and the open-now hint.
velnora_add_fuzzer(opening_hours SOURCES opening_hours.cpp)
target_link_libraries(opening_hours PRIVATE velnora_sdk_content)
