// PhysicsWorld: the 2D rigid-body world of one scene.
#pragma once

namespace hexpeg::platform {

class PhysicsWorld {
public:
    PhysicsWorld() = default;
    ~PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
};

}  // namespace hexpeg::platform
