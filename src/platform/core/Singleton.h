// Singleton<T>: base of every scene-unique component.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hexpeg::platform {

namespace detail {
/// The class name of a type, without namespaces ("GameManager").
std::string ShortTypeName(const char* mangled);
/// Every active component of the loaded scenes that `match` accepts, in scene order.
std::vector<Component*> FindActiveComponents(bool (*match)(Component*));
void ReportDuplicate(const std::string& typeName);
}  // namespace detail

/// The cached active component that is a T (its class, or an interface it implements: a folder
/// may reach a manager through an interface of its own); on a miss (never found, or destroyed)
/// it searches the loaded scenes for active ones, caches the first, and logs
/// "There is more than one T in the scene." when there are several. One cache per type.
template <class T>
T* FindInstance() {
    static Ref<T> cache;  // reads empty once the component is destroyed
    if (T* cached = cache.get()) return cached;
    std::vector<Component*> found =
        detail::FindActiveComponents([](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    if (found.empty()) return nullptr;
    if (found.size() > 1) detail::ReportDuplicate(detail::ShortTypeName(typeid(T).name()));
    T* first = dynamic_cast<T*>(found.front());
    cache = Ref<T>(first);
    return first;
}

/// Scene-unique components derive from it: Instance() is FindInstance<T>().
template <class T>
class Singleton : public Component {
public:
    /// The instance, or nullptr when none is active (the next call searches again).
    static T* Instance() { return FindInstance<T>(); }
};

/// The one way a component reaches another manager: the field its scene set, else the
/// scene-unique instance. A scene that builds two of a kind sets the field; everything else
/// leaves it empty and still finds the one there is.
template <class T>
T* FieldOrInstance(const Ref<T>& field) {
    if (T* set = field.get()) return set;
    return FindInstance<T>();
}

}  // namespace hexpeg::platform
