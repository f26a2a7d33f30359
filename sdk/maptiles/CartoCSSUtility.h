#pragma once

// Brings a property's map-style packages onto the device: fetches a list of them by file-storage id into
// the map-style folder of the file-storage repository, reporting the share of files finished and calling
// a final callback once every file has been dealt with.

#include <functional>
#include <string>
#include <vector>

namespace Velnora {

class FilerRepository;

class CartoCSSUtility {
  public:
    // Called with the share of the files finished, 0 to 1.
    using Progress = std::function<void(float)>;
    // Called once at the end: true when every package of the list is stored.
    using Callback = std::function<void(bool)>;

    // The shared instance, on the shared repository; made on first use (thread-safe), kept for the process.
    static CartoCSSUtility& shared();

    // Downloads through `repository`, which must outlive this object.
    explicit CartoCSSUtility(FilerRepository& repository);

    // Fetches the map-style packages `filerIds` (an id named twice is fetched once) and returns at once.
    // Each file that ends, stored or failed, is reported through `progress` with the count finished over
    // the count of ids; then `callback` runs once, on a worker of the global user-initiated queue, with
    // whether every package is stored. Progress calls come from that worker (packages already stored)
    // and from the main queue (downloads), so two of them may arrive out of count order. An empty list
    // calls `progress` with 1 and `callback` with false before returning. An empty callable is not called.
    void downloadCartoCssFiles(const std::vector<std::string>& filerIds, Progress progress,
                               Callback callback);

  private:
    FilerRepository& repository_;
};

}  // namespace Velnora
