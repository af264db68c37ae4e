// ParticleBurst: a one-shot spray of particles (splashes, muzzle flashes, ink).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// What one burst looks like. Angles are degrees, counter-clockwise from +x, relative to the
/// entity's z rotation at Play.
struct ParticleSettings {
    int count = 20;                                ///< particles a burst (at most 4096)
    float speedMin = 1.0f, speedMax = 3.0f;        ///< world units per second
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;  ///< seconds
    float sizeStart = 0.15f, sizeEnd = 0.0f;       ///< diameter, world units
    float sizeJitter = 0.3f;                       ///< each particle's size varies by ± this share
    Vec2 gravity{0.0f, -9.81f};                    ///< world units per second²
    float drag = 0.0f;                             ///< per second: speed falls by e^(−drag·t)
    float angle = 90.0f;                           ///< main direction
    float spread = 360.0f;                         ///< full width of the cone
    float radius = 0.0f;                           ///< particles start within this disc
    Color colorA = Color::White();                 ///< each particle's colour lies between
    Color colorB = Color::White();                 ///< these two, fading to alpha 0
    float fadeStart = 0.5f;                        ///< share of the life before fading begins
    bool additive = false;                         ///< adds light (flashes) instead of paint
    SpritePtr sprite;                              ///< null: soft round dots
};

/// Particles start where the entity is at Play and then move on their own (world space).
/// Their paths are closed-form in the time since Play (scaled time), so nothing runs per
/// frame and an undrawn frame costs nothing. Random draws use the engine's Random.
class ParticleBurst : public WorldRenderer {
public:
    ParticleSettings settings;  ///< read at Play
    bool playOnStart = true;    ///< bursts once just before its first frame

    /// Starts a new burst (the previous one vanishes).
    void Play();
    /// Removes every particle at once.
    void Stop();
    /// A particle is still alive.
    bool isPlaying() const;
    /// Particles still in flight.
    int aliveCount() const;

    /// Water drops thrown up and falling back.
    static ParticleSettings Splash();
    /// A short, bright spray along the barrel (the cannon points down: angle −90).
    static ParticleSettings MuzzleFlash();
    /// Violet ink bursting in every direction.
    static ParticleSettings OctoSplash();

    /// Plays when playOnStart is set.
    void Start() override;
    /// Draws the particles alive now.
    void Render(DrawContext& context) override;

private:
    struct Particle {
        Vec2 origin;
        Vec2 velocity;
        float life;
        float size;
        Color color;
    };
    Vec2 PositionAt(const Particle& p, float t) const;

    std::vector<Particle> particles_;  // capacity kept from burst to burst
    double startTime_ = 0.0;
    bool playing_ = false;
};

}  // namespace hexpeg::platform
