#pragma once

// The bridge test venue (tests/bridge/data/BridgeTestVenue.h) with a recording logger and a scripted
// content layer installed for each test, and a reader of the lines the views wrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/ScriptedBridgeContent.h"

namespace VelnoraCpp::TestSupport {

class ViewTestVenue : public BridgeTestVenue {
  protected:
    // The "<level> <function> | <message>" texts of the lines written since the last call.
    std::vector<std::string> takeLines() {
        std::vector<std::string> texts;
        for (const auto& line : services_->lines()) {
            texts.push_back(std::to_string(line.level) + " " + line.function + " | " + line.message);
        }
        services_->clear();
        return texts;
    }

    ScopedBridgeServices services_;
    ScopedBridgeContent content_;
};

}  // namespace VelnoraCpp::TestSupport
