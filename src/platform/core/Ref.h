// Ref<T>: how anything holds an entity or component it does not own.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace hexpeg::platform {

/// A weak reference that reads as empty once its target is destroyed. T may be an Object
/// type or an interface implemented by one (found by dynamic_cast).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Bind(target); }
    Ref(T& target) { Bind(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) {
        if (U* p = other.get()) Bind(static_cast<T*>(p));
    }

    /// The target, or nullptr once it is destroyed. Keep the raw pointer for one call at most.
    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its target was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() { *this = Ref(); }

    /// Same target (both empty counts as the same).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(const T* other) const { return get() == other; }

private:
    void Bind(T* target) {
        if (!target) return;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = target;
        } else {
            object = dynamic_cast<const Object*>(target);
        }
        if (!object || !object->IsAlive()) return;
        ptr_ = target;
        token_ = object->LifeToken();
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace hexpeg::platform
