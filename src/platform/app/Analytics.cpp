/*
 * Answers dependency checks on a later frame than the one they were asked in, so a callback never
 * runs inside the request that passed it. Each request is stamped with its frame and queued; Pump
 * hands out the shared status when it is due. The starter keeps the application handle only if
 * that status is Available.
 */
#include "platform/app/Analytics.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

std::string ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

AnalyticsService& AnalyticsService::Current() {
    return Engine::Get().Service<AnalyticsService>();
}

void AnalyticsService::CheckDependenciesAsync(Answer answer) {
    // The environment is read at the first check only: "off" then replaces a status set earlier,
    // while one set later stands.
    if (!statusRead_) {
        statusRead_ = true;
        const char* env = std::getenv("HEXPEG_ANALYTICS");
        if (env && std::strcmp(env, "off") == 0) status_ = DependencyStatus::UnavailableDisabled;
    }
    pending_.push_back({Engine::Get().clock().frameCount, std::move(answer)});
}

void AnalyticsService::Pump(uint64_t frame) {
    if (pending_.empty()) return;
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        // A check asked in frame 7 stays through Pump(7) and leaves in Pump(8).
        if (p.askedFrame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Answers run only after pending_ is settled, since one may ask for another check and grow
    // that vector.
    for (Pending& p : due)
        if (p.answer) p.answer(status_);
}

void AnalyticsStarter::Start() {
    Ref<AnalyticsStarter> self(this);
    AnalyticsService::Current().CheckDependenciesAsync([self](DependencyStatus status) {
        if (!self) return;  // gone before the answer came
        if (status == DependencyStatus::Available) {
            self->app_ = AnalyticsService::Current().DefaultApp();
        } else {
            Log::Error("Could not resolve all analytics dependencies: " + ToString(status));
        }
    });
}

}  // namespace hexpeg::platform
