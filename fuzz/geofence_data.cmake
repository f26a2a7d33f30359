# Host geofence descriptions through the bridge's geofence converter into the geofence manager, with
# location statuses and positions judged by the criteria they become.
velnora_add_fuzzer(geofence_data SOURCES geofence_data.cpp)
target_link_libraries(geofence_data PRIVATE velnora_bridge)
