#pragma once

namespace VelnoraCpp {

class DatabaseManager;

// Gives access to the engine's database manager. Implemented by the engine facade, which owns the
// manager; the map-data manager reaches the host's store through it.
class IDatabaseManager {
  public:
    virtual ~IDatabaseManager() = default;

    // The engine's database manager (not owned by the caller), or null while none exists.
    virtual DatabaseManager* getDatabaseManager() = 0;
};

}  // namespace VelnoraCpp
