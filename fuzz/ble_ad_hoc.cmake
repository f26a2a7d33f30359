velnora_add_fuzzer(ble_ad_hoc SOURCES ble_ad_hoc.cpp)
