# Downloaded tile packages (arbitrary SQLite files) merged into a new tile store.
find_package(SQLiteCpp REQUIRED)
velnora_add_fuzzer(tile_packages SOURCES tile_packages.cpp)
target_link_libraries(tile_packages PRIVATE SQLiteCpp)
