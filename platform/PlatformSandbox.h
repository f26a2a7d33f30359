#pragma once

// The application's sandbox: the folder under which the platform keeps the application's files. Its
// user-domain Library and Documents folders are "Library" and "Documents" directly under the root.
// The root is the host's start-up choice (`setRoot` before the SDK starts; the command line and tests
// set theirs); until one is set it is the current directory, which the SDK's start-up reports with a
// warning. Nothing here creates a folder.

#include <string>

namespace Velnora {

class PlatformSandbox {
  public:
    // Every operation may be called from any thread.
    static void setRoot(std::string root);
    static std::string root();
    // True once a root has been set (and not reset since).
    static bool isRootStated();
    // "<root>/Library": the user domain's Library folder.
    static std::string libraryDirectory();
    // "<root>/Documents": the user domain's Documents folder.
    static std::string documentsDirectory();
    // Makes the root the current directory again (tests call it so that their order never matters).
    static void reset();
};

}  // namespace Velnora
