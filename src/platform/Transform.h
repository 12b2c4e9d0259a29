#pragma once

#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

// Position, scale and z-rotation of a game object relative to its parent. World values are
// computed by walking up the parents; hierarchies in this game are shallow.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition{};
    Vector3 localScale{1, 1, 1};
    float localRotationDegrees = 0.0f;  // about the z axis, counter-clockwise

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // The product of the scales up the chain (no skew: rotation is ignored for it).
    Vector3 LossyScale() const;
    float RotationDegrees() const;
    // Maps a point from this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return parent_; }
    // Reparents; with keepWorld the world position stays (scale and rotation are kept local).
    enum class Keep { Local, World };
    void SetParent(Transform* parent, Keep keep = Keep::World);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by a path of names separated by '/', or nullptr.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace platform
