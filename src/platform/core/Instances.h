#pragma once
// Instances: the engine-scoped lookups that stand where a game would otherwise keep a static
// `instance` pointer or a program-wide flag. Two engines in one process never see each other's.
//
// Contract (main thread only):
// - `publish(object)` makes `find<T>()` return it until `withdraw(object)` is called with the same
//   object; withdrawing an object that is no longer the published one changes nothing, so a
//   component that dies after its successor has published itself never clears the successor.
// - `state<T>()` is a value owned by the engine, made (value-initialised) on first use and kept
//   until the engine is destroyed: state that must outlive scene loads but not the engine.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

class Instances {
public:
    template <class T>
    void publish(T& object) {
        published[std::type_index(typeid(T))] = &object;
    }

    template <class T>
    void withdraw(const T& object) {
        const auto it = published.find(std::type_index(typeid(T)));
        if (it != published.end() && it->second == &object) published.erase(it);
    }

    template <class T>
    T* find() const {
        const auto it = published.find(std::type_index(typeid(T)));
        return it == published.end() ? nullptr : static_cast<T*>(it->second);
    }

    template <class T>
    T& state() {
        std::shared_ptr<void>& slot = owned[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::unordered_map<std::type_index, void*> published;
    std::unordered_map<std::type_index, std::shared_ptr<void>> owned;
};

} // namespace platform
