#pragma once

// The bridge's receiver of the blue dot's headings: the phone's compass heading and its confidence, the
// user's heading and the fused user heading. Each event leaves the engine thread at once: it is queued
// on this adapter's own serial queue, which hands it to the SDK's heading entries
// (BridgeVelnoraCoreSyncApiHeading) one at a time and in the order the engine raised them, so a newer
// heading is never overtaken by an older one. Headings are widened from float to double radians, never
// rescaled; nothing is filtered, merged or logged. May be called from several engine threads at once.
//
// Destroying the adapter first hands up the headings still queued.

#include "engine/swig-bridge/BearingCallback.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

class VLVelnoraBearing : public VelnoraCpp::BearingCallback {
  public:
    VLVelnoraBearing();
    ~VLVelnoraBearing() override;

    VLVelnoraBearing(const VLVelnoraBearing&) = delete;
    VLVelnoraBearing& operator=(const VLVelnoraBearing&) = delete;

    // Queues `onPhoneHeadingChanged`.
    void onPhoneHeadingChange(float headingRad) override;
    // Converts the confidence on the calling thread, then queues `onPhoneHeadingAccuracyChanged`.
    void onPhoneHeadingAccuracyChange(VelnoraCpp::Confidence accuracy) override;
    // Queues `onUserHeadingChanged`.
    void onUserHeadingChange(float headingRad) override;
    // Queues `onFusedUserHeadingChanged`.
    void onFusedUserHeadingChange(float headingRad) override;

    // Blocks until every heading queued so far has been handed up. Not to be called from the SDK's
    // heading entries themselves.
    void waitIdle();

  private:
    DispatchQueue queue_;
};

}  // namespace Velnora
