// StateDigest: the engine's own state hash, cheap enough to take every frame of a replay.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hexpeg::platform {

class Transform;

/// One per engine (an Engine service). Digests the engine random, the clock and every loaded
/// entity's activity and local transform, in hierarchy order. Each transform's share is kept
/// with the version it was hashed at, so a frame re-hashes only the transforms that changed.
class StateDigest {
public:
    /// The running engine's instance.
    static StateDigest& Get();

    /// The digest now; entities tagged `skipTag` (and their transforms) are left out.
    uint32_t Take(std::string_view skipTag = {});
    /// The same value from every transform afresh: what Take must agree with.
    uint32_t TakeUncached(std::string_view skipTag = {});

private:
    template <bool kCached>
    uint32_t Digest(std::string_view skipTag);

    struct Slot {
        const Transform* transform = nullptr;
        uint64_t version = 0;
        uint64_t hash = 0;
    };
    // Indexed by the entity's place in the walk: a frame that adds or drops an entity early in
    // the hierarchy re-hashes those after it once.
    std::vector<Slot> slots_;
};

}  // namespace hexpeg::platform
