// Analytics: the local analytics and crash-reporting service, and the component that starts it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace hexpeg::platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};

/// "Available", "UnavailableDisabled", ...
std::string ToString(DependencyStatus status);

/// The service's application handle: where events would be recorded.
struct AnalyticsApp {
    std::string name = "default";
};

/// Answers a prerequisite check on a later frame. Off when HEXPEG_ANALYTICS=off.
class AnalyticsService {
public:
    using Answer = std::function<void(DependencyStatus)>;
    /// Asks for a check; the answer arrives on a later frame, on the main thread.
    void CheckDependenciesAsync(Answer answer);
    /// The default application handle (valid while the engine runs).
    AnalyticsApp* DefaultApp() { return &app_; }
    /// Frame step 3: delivers answers asked for in earlier frames.
    void Pump(uint64_t frame);
    /// What the next checks will report (tests).
    void SetStatus(DependencyStatus status) { status_ = status; }

    static AnalyticsService& Current();

private:
    struct Pending {
        uint64_t askedFrame;
        Answer answer;
    };
    std::vector<Pending> pending_;
    AnalyticsApp app_;
    DependencyStatus status_ = DependencyStatus::Available;
    bool statusRead_ = false;
};

/// Just before its first frame, asks the service for its prerequisites; keeps the default
/// application handle when they are there, otherwise logs an error with the status.
class AnalyticsStarter : public Component {
public:
    void Start() override;
    AnalyticsApp* app() const { return app_; }

private:
    AnalyticsApp* app_ = nullptr;
};

}  // namespace hexpeg::platform
