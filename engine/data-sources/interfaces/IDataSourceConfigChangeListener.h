#pragma once

namespace VelnoraCpp {

class DataSourceConfig;

// Told which platform sources must run. The data-processing hub calls it for every new processing
// configuration, under its own lock.
class IDataSourceConfigChangeListener {
  public:
    virtual ~IDataSourceConfigChangeListener() = default;

    // Applies `config` (borrowed for the call; null is refused). Returns true when every requested change
    // was taken up.
    virtual bool onDataSourceConfigChange(const DataSourceConfig* config) = 0;
};

}  // namespace VelnoraCpp
