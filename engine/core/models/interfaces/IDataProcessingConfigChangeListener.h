#pragma once

namespace VelnoraCpp {

class DataProcessingConfig;

// The receiver of a positioning situation's processing configuration: the data-processing hub, which
// switches the intake's sources and every processing stage by it. Controllers call it on their own
// queues; the call returns when the configuration has been applied.
class IDataProcessingConfigChangeListener {
  public:
    virtual ~IDataProcessingConfigChangeListener() = default;

    // True when the intake and every stage accepted `config` (not owned; read during the call only);
    // false for a null configuration.
    virtual bool onDataProcessingConfigChange(const DataProcessingConfig* config) = 0;
};

}  // namespace VelnoraCpp
