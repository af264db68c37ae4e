/*
 * Plays a one-shot burst of particles. Play rolls each particle's start, velocity, life, size and
 * colour once; after that nothing is stepped per frame, and Render works out every position from
 * the time elapsed since Play. Sprite particles are drawn one by one, while plain dots gather in
 * the context's scratch buffers and go out as one triangle batch. Render also ends the burst once
 * every particle has outlived its life.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"
#include "platform/render/SpriteMesh.h"

namespace hexpeg::platform {

void ParticleBurst::Start() {
    if (playOnStart) Play();
}

// Replaces a burst still in progress. Origins are stored in world space, so moving the entity
// afterwards does not drag the particles along.
void ParticleBurst::Play() {
    const Transform& t = transform();
    const Vec2 origin = t.position().xy();
    const float base = settings.angle + t.eulerAngles().z;
    particles_.clear();
    const int count = std::clamp(settings.count, 0, 4096);
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The spread is the full width of the cone in degrees: angle 90 with spread 100 gives
        // headings from 40 to 140.
        const float a = (base + Random::Range(-0.5f, 0.5f) * settings.spread) * Mathf::Deg2Rad;
        const float speed = Random::Range(settings.speedMin, settings.speedMax);
        const Vec2 dir{std::cos(a), std::sin(a)};
        // The square root spreads starts evenly over the disc's area: a roll of 0.25 lands at half
        // the radius, which encloses a quarter of the area. Without it they would crowd the
        // centre.
        p.origin = origin + dir * (settings.radius * std::sqrt(Random::value()));
        p.velocity = dir * speed;
        // The floor keeps the age ratio in Render from dividing by zero.
        p.life = std::max(Random::Range(settings.lifetimeMin, settings.lifetimeMax), 0.01f);
        p.size = 1.0f + Random::Range(-settings.sizeJitter, settings.sizeJitter);
        p.color = Color::Lerp(settings.colorA, settings.colorB, Random::value());
        particles_.push_back(p);
    }
    startTime_ = Time::time();
    playing_ = true;
}

void ParticleBurst::Stop() {
    playing_ = false;
    particles_.clear();
}

bool ParticleBurst::isPlaying() const {
    return aliveCount() > 0;
}

// Counts by age instead of trusting playing_ alone, which stays set until the next Render after
// the last particle expires.
int ParticleBurst::aliveCount() const {
    if (!playing_) return 0;
    const float t = static_cast<float>(Time::time() - startTime_);
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                          [t](const Particle& p) { return t < p.life; }));
}

// Gives the position t seconds after launch directly, so the path does not depend on the frame
// rate.
Vec2 ParticleBurst::PositionAt(const Particle& p, float t) const {
    const Vec2 g = settings.gravity;
    const float k = settings.drag;
    // Near-zero drag would divide by almost nothing below, so the plain parabola is used.
    if (k <= 1e-4f) return p.origin + p.velocity * t + g * (0.5f * t * t);
    // Linear drag: v' = g − k·v, solved exactly.
    const float e = (1.0f - std::exp(-k * t)) / k;
    return p.origin + (p.velocity - g / k) * e + g * (t / k);
}

void ParticleBurst::Render(DrawContext& context) {
    if (!playing_) return;
    const float now = static_cast<float>(Time::time() - startTime_);
    const Affine2& toScreen = context.worldToScreen();
    const float ppu = context.pixelsPerUnit();
    // The scratch buffers are shared with other callers and may hold their geometry, so they are
    // cleared first.
    auto& vertices = context.vertexScratch();
    auto& indices = context.indexScratch();
    vertices.clear();
    indices.clear();
    bool any = false;
    for (const Particle& p : particles_) {
        if (now >= p.life) continue;
        // Set before the size and alpha tests: a particle too small or faint to draw still keeps
        // the burst playing.
        any = true;
        const float a = now / p.life;
        const float size = Mathf::LerpUnclamped(settings.sizeStart, settings.sizeEnd, a) * p.size;
        if (size <= 0.0f) continue;
        Color c = p.color;
        // Alpha falls linearly to zero over the rest of the life: with fadeStart 0.5, age 0.75
        // leaves half. The lower bound covers a fadeStart of 1.
        if (a > settings.fadeStart)
            c.a *= 1.0f - (a - settings.fadeStart) / std::max(1.0f - settings.fadeStart, 1e-4f);
        if (c.a <= 0.002f) continue;
        const Vec2 world = PositionAt(p, now);
        if (settings.sprite) {
            SpriteDraw d;
            d.texture = settings.sprite->texture().get();
            d.source = settings.sprite->rect();
            const float s = size;
            // A square centred on the particle, its side being the particle's size in world units.
            d.local = {-s * 0.5f, -s * 0.5f, s, s};
            d.toScreen = toScreen * Affine2::Translate(world);
            d.tint = c;
            context.DrawSprite(d);
            continue;
        }
        // A soft dot: a solid core fading out over its rim (and a pixel more, for smoothness).
        const Vec2 centre = toScreen.Apply(world);
        const float r = size * 0.5f * ppu;
        // Larger dots get more segments so their outline still looks round; small ones save
        // vertices.
        const int segments = r < 2.0f ? 6 : (r < 6.0f ? 10 : 16);
        const float inner = r * 0.55f, outer = r + 0.75f;
        Color rim = c;
        rim.a = 0.0f;
        // Indices count from this dot's centre vertex, since earlier dots share the buffer. The
        // centre is followed by an inner and an outer vertex for each segment.
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({centre, c});
        for (int s = 0; s < segments; ++s) {
            const float ang = (2.0f * Mathf::PI * s) / segments;
            const Vec2 dir{std::cos(ang), std::sin(ang)};
            vertices.push_back({centre + dir * inner, c});
            vertices.push_back({centre + dir * outer, rim});
        }
        for (int s = 0; s < segments; ++s) {
            // The modulo joins the last segment back to the first.
            const int i0 = base + 1 + 2 * s, i1 = base + 1 + 2 * ((s + 1) % segments);
            // One triangle fills the core and two the rim, so a 6-segment dot takes 13 vertices
            // and 54 indices.
            indices.insert(indices.end(), {base, i0, i1, i0, i0 + 1, i1 + 1, i0, i1 + 1, i1});
        }
    }
    if (!any) playing_ = false;
    if (!vertices.empty())
        context.DrawTriangles(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()), settings.additive);
}

// Fast droplets thrown upward in a wide fan and pulled back down by strong gravity.
ParticleSettings ParticleBurst::Splash() {
    ParticleSettings s;
    s.count = 28;
    s.speedMin = 2.5f, s.speedMax = 5.5f;
    s.lifetimeMin = 0.45f, s.lifetimeMax = 0.85f;
    s.sizeStart = 0.16f, s.sizeEnd = 0.05f;
    s.gravity = {0.0f, -13.0f};
    s.drag = 0.6f;
    s.angle = 90.0f, s.spread = 100.0f;
    s.radius = 0.25f;
    s.colorA = Color::FromHex(0xBFF4FF);
    s.colorB = Color::FromHex(0x3FB8F0);
    s.fadeStart = 0.55f;
    return s;
}

// A brief additive flash pointing down, within 27.5 degrees either side. High drag stops the
// sparks close to their start.
ParticleSettings ParticleBurst::MuzzleFlash() {
    ParticleSettings s;
    s.count = 22;
    s.speedMin = 2.0f, s.speedMax = 7.0f;
    s.lifetimeMin = 0.12f, s.lifetimeMax = 0.3f;
    s.sizeStart = 0.22f, s.sizeEnd = 0.02f;
    s.gravity = {0.0f, 0.0f};
    s.drag = 7.0f;
    s.angle = -90.0f, s.spread = 55.0f;
    s.radius = 0.06f;
    s.colorA = Color::FromHex(0xFFF6C8);
    s.colorB = Color::FromHex(0xFF9A2E);
    s.fadeStart = 0.3f;
    s.additive = true;
    return s;
}

// Spread 360 sends particles in every direction, and the weaker gravity and higher drag make them
// hang longer than in Splash.
ParticleSettings ParticleBurst::OctoSplash() {
    ParticleSettings s;
    s.count = 34;
    s.speedMin = 1.5f, s.speedMax = 4.2f;
    s.lifetimeMin = 0.45f, s.lifetimeMax = 0.9f;
    s.sizeStart = 0.24f, s.sizeEnd = 0.06f;
    s.gravity = {0.0f, -5.0f};
    s.drag = 1.8f;
    s.angle = 90.0f, s.spread = 360.0f;
    s.radius = 0.15f;
    s.colorA = Color::FromHex(0xB46CFF);
    s.colorB = Color::FromHex(0xFF6FC8);
    s.fadeStart = 0.5f;
    return s;
}

}  // namespace hexpeg::platform
