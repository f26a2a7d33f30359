#pragma once

// When a campaign runs: at once ("IMMEDIATE"), or between an optional start and end instant.

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// An immutable value. "activation" and "timezone" required, "start" and "end" optional; the date texts
/// are kept as received and only read when asked (a text that does not match gives no instant).
/// Instants are Unix milliseconds.
class Schedule {
  public:
    Schedule() = default;
    Schedule(std::string activation, std::optional<std::string> start, std::optional<std::string> end,
             std::string timezone)
        : activation_(std::move(activation)),
          start_(std::move(start)),
          end_(std::move(end)),
          timezone_(std::move(timezone)) {}

    const std::string& activation() const { return activation_; }
    const std::optional<std::string>& start() const { return start_; }
    const std::optional<std::string>& end() const { return end_; }
    const std::string& timezone() const { return timezone_; }

    /// `start` read as UTC; nothing when absent or not in the campaign date form.
    std::optional<double> startDate() const;
    /// `end` read as UTC; nothing when absent or not in the campaign date form.
    std::optional<double> endDate() const;
    /// The present instant cut to whole milliseconds (the engine clock's wall time).
    std::optional<double> currentDate() const;
    /// `nowMs` cut to whole milliseconds, as `currentDate` gives it for that present instant.
    static std::optional<double> currentDate(double nowMs);

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("activation", &Schedule::activation_),
                          jsonField("start", &Schedule::start_), jsonField("end", &Schedule::end_),
                          jsonField("timezone", &Schedule::timezone_)};
    }
    bool operator==(const Schedule&) const = default;

  private:
    std::string activation_;
    std::optional<std::string> start_;
    std::optional<std::string> end_;
    std::string timezone_;
};

}  // namespace Velnora
