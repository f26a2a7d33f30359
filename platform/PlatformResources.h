#pragma once

// The application's resources: a resource named N of type T is the file `<resource directory>/N.T`.
// The directory is set by whoever runs the application (the command line, a test); until then it is the
// current directory.

#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class PlatformResources {
  public:
    // Every operation may be called from any thread.
    static void setResourceDirectory(std::string directory);
    static std::string resourceDirectory();
    // The path of resource `name` of type `type` ("csv"), or nothing when no regular file is there.
    static std::optional<std::string> pathForResource(const std::string& name, const std::string& type);
};

}  // namespace Velnora
