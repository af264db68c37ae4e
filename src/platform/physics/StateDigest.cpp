/*
 * Chains the random state, the clock, scene names and each visited entity's transform hash and
 * active flag into one 64-bit hash, then folds it to 32 bits. Order counts, so the same values met
 * in another order normally give another digest. The cached and uncached variants share one walk
 * and differ only in where a transform's hash comes from.
 */
#include "platform/physics/StateDigest.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Fnv.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace hexpeg::platform {

namespace {
uint64_t TransformHash(const Transform& t) {
    const Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
    // Nine floats in a plain array have no padding, so the hashed bytes are exactly the values.
    const float values[] = {p.x, p.y, p.z, r.x, r.y, r.z, s.x, s.y, s.z};
    return Fnv::Bytes(Fnv::kOffset, values, sizeof values);
}
}  // namespace

StateDigest& StateDigest::Get() {
    return Engine::Get().Service<StateDigest>();
}

uint32_t StateDigest::Take(std::string_view skipTag) {
    return Digest<true>(skipTag);
}

uint32_t StateDigest::TakeUncached(std::string_view skipTag) {
    return Digest<false>(skipTag);
}

template <bool kCached>
uint32_t StateDigest::Digest(std::string_view skipTag) {
    Engine& engine = Engine::Get();
    uint64_t h = Fnv::kOffset;
    h = Fnv::Value(h, engine.random().state);
    h = Fnv::Value(h, engine.clock().time);
    h = Fnv::Value(h, engine.clock().fixedAccumulator);
    std::size_t at = 0;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        h = Fnv::Bytes(h, scene->name().data(), scene->name().size());
        scene->ForEachEntity([&](Entity& e) {
            // Returns before a slot is used, so skipped entities take no place in the cache.
            if (!skipTag.empty() && e.CompareTag(skipTag)) return;
            const Transform& t = e.transform();
            uint64_t share;
            if constexpr (kCached) {
                if (at == slots_.size()) slots_.emplace_back();
                // The stored pointer is only compared, never followed, so a slot may outlast its
                // transform.
                Slot& slot = slots_[at++];
                // A version belongs to one change of one transform, so the pair names the values.
                if (slot.transform != &t || slot.version != t.localVersion())
                    slot = {&t, t.localVersion(), TransformHash(t)};
                share = slot.hash;
            } else {
                share = TransformHash(t);
            }
            // The active flag is mixed in outside the slot, which tracks only transform changes.
            h = Fnv::Word(Fnv::Word(h, share), e.activeSelf() ? 1 : 0);
        });
    }
    return Fnv::Fold(h);
}

}  // namespace hexpeg::platform
