// GalleryScene: a scene that shows every generated sprite and what the renderer and the UI
// canvas can do, page by page, for checking the art and the drawing by eye.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace hexpeg {

namespace platform {
class Camera;
class Image;
class LineRenderer;
class ParticleBurst;
class RawImage;
class Text;
}  // namespace platform

/// Registers the scene "Gallery" (hexpeg --scene Gallery).
void RegisterGalleryScene();

/// Turns the gallery's pages (one a second of game time, or by the arrow buttons) and keeps
/// its demonstrations moving.
class GalleryScene : public platform::Component {
public:
    /// One page: its world and canvas roots, shown and hidden together.
    struct Page {
        platform::Ref<platform::Entity> world;  ///< may be empty
        platform::Ref<platform::Entity> ui;     ///< may be empty
        platform::Color background;             ///< the camera's clear colour meanwhile
    };
    /// A particle burst fired again and again.
    struct Burst {
        platform::Ref<platform::ParticleBurst> burst;  ///< fired while its page shows
        float period = 1.0f;                           ///< seconds between bursts
        float next = 0.0f;                             ///< game time of the next one
    };

    std::vector<Page> pages;                        ///< in showing order
    std::vector<Burst> bursts;                      ///< the sprays of every page
    platform::Ref<platform::Camera> camera;         ///< fitted to tall screens at Start
    platform::Ref<platform::LineRenderer> aimLine;  ///< its dashes crawl
    platform::Ref<platform::Image> ring;            ///< radial fill that breathes
    platform::Ref<platform::Image> bar;             ///< horizontal fill that breathes
    platform::Ref<platform::RawImage> sky;          ///< scrolls sideways
    platform::Ref<platform::Text> pageTitle;        ///< "BOARD 2 / 4"
    std::vector<const char*> titles;                ///< one per page
    float pageSeconds = 1.0f;                       ///< game time a page shows

    /// Shows a page (wrapping around); stops turning them by time.
    void ShowPage(int index);
    int currentPage() const { return current_; }

    /// Fits the camera, seeds the sprays, shows the first page.
    void Start() override;
    /// Turns pages and moves the demonstrations.
    void Update() override;

private:
    void Activate(int index);
    int current_ = -1;
    bool manual_ = false;
};

}  // namespace hexpeg
