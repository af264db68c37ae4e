/*
 * Maps sprite names to the functions that draw them and runs those functions for one name or for
 * the whole list. Build, BuildAll and Names read the same catalogue, which is created on first use
 * and not changed afterwards, so worker threads can read it without a lock. BuildAll spreads the
 * entries over several threads and returns them in catalogue order. Measure runs the same path as
 * Build while a measuring object is alive, which ArtShape::Baked checks to skip its sampling.
 */
#include "assets/art/GeneratedArt.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "assets/art/IconArt.h"
#include "assets/art/InterfaceArt.h"
#include "assets/art/PegArt.h"
#include "assets/art/PresentationArt.h"
#include "assets/art/PropArt.h"
#include "assets/art/SceneryArt.h"
#include "assets/art/ScreensArt.h"
#include "assets/art/TutorialArt.h"
#include "board/PegKinds.h"

namespace hexpeg {
namespace {

using Builder = std::function<ArtSprite(const std::string&)>;

// The builder receives the entry's name when called, so one function can serve several names, as
// IconArt::OffMark does.
struct Entry {
    std::string name;
    Builder build;
};

const std::vector<Entry>& Catalogue() {
    // A function-local static is initialised once even if several threads arrive together, and the
    // returned reference stays valid until the program ends.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        auto add = [&](std::string name, Builder b) {
            e.push_back({std::move(name), std::move(b)});
        };
        for (const PegShapeName& shape : kPegShapeNames) {
            // Copied so that the closures hold their own value; they run long after this loop
            // variable is gone.
            const PegShape s = shape.shape;
            add(std::string("peg_") + shape.art,
                [s](const std::string& n) { return PegArt::Bubble(n, s, false); });
            add(std::string("peg_") + shape.art + "_lit",
                [s](const std::string& n) { return PegArt::Bubble(n, s, true); });
        }
        for (const PegShapeName& shape : kPegShapeNames) {
            const PegShape s = shape.shape;
            add(std::string("metal_") + shape.art,
                [s](const std::string& n) { return PegArt::Metal(n, s); });
        }
        // Under the names the wood kind gives its bodies, each drawn in the shape that wears it.
        for (const PegShapeName& shape : kPegShapeNames) {
            const PegShape s = shape.shape;
            // The shape's numeric value indexes bodySprites, so that array needs an element for
            // each shape listed in kPegShapeNames, in the order of the enum.
            add(Describe(PegKind::Wood).bodySprites[static_cast<std::size_t>(s)],
                [s](const std::string& n) { return PegArt::Wood(n, s); });
        }
        add("octo", PropArt::Octo);
        add("octo_smashed", PropArt::OctoSmashed);
        add("octo_splash", PropArt::OctoSplash);
        add("star", PropArt::Star);
        add("ball", PropArt::Ball);
        add("ghost_ball", PropArt::GhostBall);
        add("cannon", [](const std::string& n) { return PropArt::Cannon(n, false); });
        add("cannon_special", [](const std::string& n) { return PropArt::Cannon(n, true); });
        add("cannon_muzzle", PropArt::CannonMuzzle);
        add("aim_dash", PropArt::AimDash);
        add("trail", PropArt::Trail);
        add("barrel", PropArt::Barrel);
        add("barrel_splash", PropArt::BarrelSplash);
        add("sign_x2", PropArt::SignX2);
        add("particle_droplet", PropArt::Droplet);
        add("particle_muzzle_flash", PropArt::MuzzleFlash);
        add("particle_sparkle", PropArt::Sparkle);
        for (int level = 0; level <= 5; ++level)
            add("hex_" + std::to_string(level),
                [level](const std::string& n) { return SceneryArt::Hex(n, level); });
        add("water", SceneryArt::Water);
        add("water_line", SceneryArt::WaterLine);
        add("water_gradient", SceneryArt::WaterGradient);
        add("bg_pattern_light", SceneryArt::PatternLight);
        add("bg_pattern_dark", SceneryArt::PatternDark);
        add("sky", SceneryArt::Sky);
        add("light_ray", PresentationArt::LightRay);
        add("icon_pause", IconArt::Pause);
        add("icon_play", IconArt::Play);
        add("icon_sound", IconArt::Sound);
        add("icon_sound_off", IconArt::OffMark);
        add("icon_music", IconArt::Music);
        add("icon_music_off", IconArt::OffMark);
        add("icon_vibration", IconArt::Vibration);
        add("icon_vibration_off", IconArt::OffMark);
        add("icon_fine_aim", IconArt::FineAim);
        add("icon_fine_aim_off", IconArt::OffMark);
        add("icon_warning", IconArt::Warning);
        add("icon_warning_off", IconArt::OffMark);
        add("icon_contrast", IconArt::Contrast);
        add("icon_contrast_off", IconArt::OffMark);
        add("icon_settings", IconArt::Settings);
        add("icon_tutorial", IconArt::Tutorial);
        add("icon_arrow_left", [](const std::string& n) { return IconArt::Arrow(n, false); });
        add("icon_arrow_right", [](const std::string& n) { return IconArt::Arrow(n, true); });
        add("icon_finger", IconArt::Finger);
        add("icon_tap", IconArt::Tap);
        add("icon_close", IconArt::Close);
        add("icon_home", IconArt::Home);
        add("icon_timer", IconArt::Timer);
        add("logo", InterfaceArt::Logo);
        add("ui_panel", [](const std::string& n) { return InterfaceArt::Panel(n, false); });
        add("ui_panel_dark", [](const std::string& n) { return InterfaceArt::Panel(n, true); });
        add("ui_button", [](const std::string& n) { return InterfaceArt::Button(n, false); });
        add("ui_button_white", [](const std::string& n) { return InterfaceArt::Button(n, true); });
        add("ui_button_round",
            [](const std::string& n) { return InterfaceArt::RoundButton(n, false); });
        add("ui_button_round_white",
            [](const std::string& n) { return InterfaceArt::RoundButton(n, true); });
        add("ui_progress_ring", InterfaceArt::ProgressRing);
        add("ui_progress_bar",
            [](const std::string& n) { return InterfaceArt::ProgressBar(n, false); });
        add("ui_progress_bar_back",
            [](const std::string& n) { return InterfaceArt::ProgressBar(n, true); });
        add("ui_vignette", InterfaceArt::Vignette);
        add("ui_white", InterfaceArt::White);
        add("splash_emblem", ScreensArt::SplashEmblem);
        add("tutorial_arrow_left",
            [](const std::string& n) { return TutorialArt::ArrowButton(n, false); });
        add("tutorial_arrow_right",
            [](const std::string& n) { return TutorialArt::ArrowButton(n, true); });
        add("tutorial_frame", TutorialArt::Frame);
        add("tutorial_dot", TutorialArt::Dot);
        return e;
    }();
    return entries;
}

}  // namespace

std::vector<ArtSprite> GeneratedArt::BuildAll() {
    const std::vector<Entry>& entries = Catalogue();
    // Sized up front so that threads write to separate elements and the vector never reallocates
    // under them.
    std::vector<ArtSprite> out(entries.size());
    // Sprites are independent, so they are drawn on a few threads; each one's pixels do not
    // depend on which thread drew it. The big ones sit late in the list: start from the end.
    std::atomic<size_t> next{0};
    // Each thread keeps taking the next number until the list runs out. The atomic increment hands
    // out a number once, so no sprite is drawn twice and no slot has two writers. With 3 entries,
    // k = 0, 1, 2 gives i = 2, 1, 0, and k = 3 ends the loop.
    auto work = [&] {
        for (size_t k = next++; k < entries.size(); k = next++) {
            const size_t i = entries.size() - 1 - k;
            out[i] = entries[i].build(entries[i].name);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // caps the pool at 8.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    // The count starts at 1 because the calling thread works too: 4 threads means 3 started here.
    // The exception has to be caught, since leaving the function with joinable threads in the pool
    // would terminate the program.
    try {
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads: the ones we have (at least this one) finish the list.
    }
    // Running the work here as well guarantees that the list gets finished even if the pool is
    // empty.
    work();
    // The threads use next, out and entries by reference, so they must be done before these locals
    // go out of scope and before out is returned.
    for (std::thread& t : pool)
        t.join();
    return out;
}

// Searches the list in order, so the first entry wins if a name occurs twice. An unknown name
// doesn't fail: the result carries the name, with its other members at their defaults.
ArtSprite GeneratedArt::Build(const std::string& name) {
    for (const Entry& e : Catalogue())
        if (e.name == name) return e.build(e.name);
    ArtSprite unknown;
    unknown.name = name;
    return unknown;
}

ArtSprite GeneratedArt::Measure(const std::string& name) {
    // Has to be a named object: it lives until the return, after Build has run, whereas an unnamed
    // temporary would be destroyed before Build starts.
    const ArtCanvas::Measuring measuring;
    return Build(name);
}

// The names are copied once, in catalogue order, so index i here matches element i of BuildAll's
// result. Asking for them draws nothing.
const std::vector<std::string>& GeneratedArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : Catalogue())
            n.push_back(e.name);
        return n;
    }();
    return names;
}

}  // namespace hexpeg
