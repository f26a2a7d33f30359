#pragma once

// A content store of its own for one test that is not otherwise about the store: the sandbox in a
// scratch folder (the store file goes under its Library folder), no open stack and a new property
// manager (empty recents caches); all of it dropped, and the sandbox reset, when the object goes.

#include "platform/PlatformSandbox.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {

class TemporaryContentStore {
  public:
    TemporaryContentStore() : folder_("velnora-content-store") {
        PlatformSandbox::setRoot(folder_.string());
        CMSCoreDataStack::resetSharedForTesting();
        CMSPropertyDataManager::resetSharedForTesting();
    }
    ~TemporaryContentStore() {
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
        PlatformSandbox::reset();
    }
    TemporaryContentStore(const TemporaryContentStore&) = delete;
    TemporaryContentStore& operator=(const TemporaryContentStore&) = delete;

  private:
    VelnoraCpp::TestSupport::ScratchFolder folder_;
};

}  // namespace Velnora
