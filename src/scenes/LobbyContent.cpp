#include "scenes/LobbyContent.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "assets/GameArt.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

namespace {

// Read quietly: a bad value is the match's to report, once, when it loads; the lobby keeps the
// default rules meanwhile.
int QuietInt(const nlohmann::json& doc, const char* component, const char* field, int low, int high,
             int fallback) {
    const auto c = doc.find(component);
    if (c == doc.end() || !c->is_object()) return fallback;
    const auto f = c->find(field);
    if (f == c->end() || !f->is_number_integer()) return fallback;
    const auto value = f->get<int64_t>();
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

}  // namespace

LobbyStyle BuildLobbyStyle() {
    LobbyStyle style;
    style.card = GameArt::Get("ui_panel");
    style.row = GameArt::Get("ui_button_white");
    style.button = GameArt::Get("ui_button");
    style.plainButton = GameArt::Get("ui_button_white");
    style.logo = GameArt::Get("logo");
    style.vignette = GameArt::Get("ui_vignette");
    style.clockIcon = GameArt::Get("icon_timer");
    style.ballIcon = GameArt::Get("ball");
    ReadMatchRules(style);
    return style;
}

void ReadMatchRules(LobbyStyle& style) {
    std::ifstream file(SceneValues::ContentDir() + "/values/main.json");
    const nlohmann::json doc = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    if (doc.is_object()) {
        style.matchSeconds = QuietInt(doc, "GameManager", "matchTime", 1, 3600, style.matchSeconds);
        style.balls = QuietInt(doc, "GameManager", "ballAmount", 1, 50, style.balls);
    }
}

}  // namespace hexpeg
