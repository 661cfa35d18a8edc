// During Instantiate: which copy stands for which original, so that a copied component can
// point at the copies of the objects and components it referred to in its template's tree.
#pragma once

#include <unordered_map>

namespace engine {

class SceneObject;
class Component;

class CloneMap {
public:
    void Add(const SceneObject* original, SceneObject* copy) { objects_[original] = copy; }
    void Add(const Component* original, Component* copy) { components_[original] = copy; }

    // The copy of an object of the copied tree, or the object itself when it lies outside.
    SceneObject* Map(SceneObject* original) const {
        auto it = objects_.find(original);
        return it == objects_.end() ? original : it->second;
    }
    template <class T>
    T* Map(T* original) const {
        auto it = components_.find(original);
        return it == components_.end() ? original : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace engine
