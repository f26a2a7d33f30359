# The host's alert JSON read into an alert with its blocks and its triggers, filed and removed again.
velnora_add_fuzzer(alert_data SOURCES alert_data.cpp)
