# The settings file reader of the platform's user-defaults store on arbitrary file contents.
velnora_add_fuzzer(settings_file SOURCES settings_file.cpp)
target_link_libraries(settings_file PRIVATE velnora_platform)
