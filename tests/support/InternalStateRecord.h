#pragma once

// Reading back what the engine wrote into the internal-state record.

#include <cstdint>
#include <optional>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"

namespace VelnoraCpp::TestSupport {

// The record collected so far, parsed from the package the recorder sends, after which the recorder
// starts a new empty record (CppInternalStateManager::resetForTesting). Recording must be on
// (AlgorithmParams::record_cpp_internal_state); empty when no package arrives or it does not parse.
inline std::optional<CppInternalStateProto::CppInternalState> takeInternalStateRecord() {
    class Capture : public CppInternalStateCallback {
      public:
        void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
            const auto bytes = package.get(propertyId);
            CppInternalStateProto::CppInternalState parsed;
            if (bytes && bytes->parseToProtobuf(parsed)) record = parsed;
        }
        std::optional<CppInternalStateProto::CppInternalState> record;
    };
    Capture capture;
    CppInternalStateManager* recorder = CppInternalStateManager::getInstance();
    recorder->setCppInternalStateCallback(&capture);
    recorder->sendPackage();
    // Waits for the package task, then detaches the callback.
    recorder->resetForTesting();
    return capture.record;
}

}  // namespace VelnoraCpp::TestSupport
