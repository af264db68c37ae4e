// Base of everything a Ref<T> can point at: entities and components.
#pragma once

#include <memory>

namespace hexpeg::platform {

/// An engine object with a life token: weak references watch the token and read as empty
/// once the object has been destroyed.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object's destruction has taken effect.
    bool IsAlive() const { return life_ != nullptr; }
    /// The token weak references observe; empty once destroyed.
    std::weak_ptr<char> LifeToken() const { return life_; }

protected:
    /// Ends the object's life for every Ref pointing at it (the memory may live a little longer).
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

}  // namespace hexpeg::platform
