#pragma once

#include "engine/core/SdkErrorType.h"
#include "engine/core/SdkUpdateType.h"

namespace VelnoraCpp {

// Receives the outcome of an asynchronous property-list download. The network manager keeps a plain
// pointer to each registered listener (never deleting it) and calls it on its timer thread; a listener
// must stay alive until its success or missing-callback notification has returned, or until the network
// manager is destroyed.
class OnPropertyListDownloadListener {
  public:
    virtual ~OnPropertyListDownloadListener() = default;

    // The list is in the store and held by the map-data manager; the listener is then unregistered.
    virtual void onPropertyListDownloadSuccess() = 0;
    // Progress of an attempt (19, "Fetching Property List", when an attempt starts).
    virtual void onPropertyListDownloadStatusUpdate(SdkUpdateType update) = 0;
    // An attempt failed: 20 ("Network Error") is retried while the listener stays registered; 11
    // ("Missing Callback") ends the download and unregisters the listener.
    virtual void onPropertyListDownloadFailure(SdkErrorType error) = 0;
};

}  // namespace VelnoraCpp
