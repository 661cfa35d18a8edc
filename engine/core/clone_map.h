// During Instantiate: which copy stands for which original, so that a copied component can
// point at the copies of the objects and components it referred to in its template's tree.
//
// A wall instantiates hundreds of small trees, and few of their components look anything up,
// so the pairs go into flat lists in copy order and are sorted only when first looked up.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

class SceneObject;
class Component;

class CloneMap {
public:
    void Add(const SceneObject* original, SceneObject* copy) { objects_.Add(original, copy); }
    void Add(const Component* original, Component* copy) { components_.Add(original, copy); }

    // The copy of an object of the copied tree, or the object itself when it lies outside.
    SceneObject* Map(SceneObject* original) const {
        SceneObject* copy = objects_.Find(original);
        return copy ? copy : original;
    }
    template <class T>
    T* Map(T* original) const {
        Component* copy = components_.Find(original);
        return copy ? static_cast<T*>(copy) : original;
    }

private:
    template <class T>
    class Pairs {
    public:
        void Add(const T* original, T* copy) {
            entries_.push_back({original, copy});
            sorted_ = false;
        }
        T* Find(const T* original) const {
            if (!sorted_) {
                std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                    return std::less<const T*>()(a.original, b.original);
                });
                sorted_ = true;
            }
            auto it = std::lower_bound(entries_.begin(), entries_.end(), original,
                                       [](const Entry& entry, const T* key) {
                                           return std::less<const T*>()(entry.original, key);
                                       });
            return it != entries_.end() && it->original == original ? it->copy : nullptr;
        }

    private:
        struct Entry {
            const T* original;
            T* copy;
        };
        mutable std::vector<Entry> entries_;
        mutable bool sorted_ = true;
    };

    Pairs<SceneObject> objects_;
    Pairs<Component> components_;
};

}  // namespace engine
