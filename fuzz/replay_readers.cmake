# The recorded replays of the bridge (the loader and the readers) on arbitrary recordings.
velnora_add_fuzzer(replay_readers SOURCES replay_readers.cpp)
target_link_libraries(replay_readers PRIVATE velnora_bridge)
