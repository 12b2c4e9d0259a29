/*
 * Places objects in a parent-child tree with position, scale and rotation about the z axis. Only
 * local values are stored; world values are worked out on each call by walking the parent_ links.
 * Those links and the parents' children_ lists must change together, which SetParent() and
 * DetachFromParent() see to.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/GameObject.h"

namespace platform {
namespace {

// Positive angles turn x toward y: (1, 0) by 90 degrees gives about (0, 1). Zero returns the input
// exactly, without rounding.
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// The order is scale, rotate, move, then the same in each ancestor. With scale 2, rotation 90 and
// position (10, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and at last (10, 2, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = Rotate(p, localRotationDegrees) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint() in reverse, outermost ancestor first. An axis scaled to 0 can't be
// inverted and gives 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition, -localRotationDegrees);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Multiplies scales axis by axis and leaves rotations between the levels out of account.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = {s.x * t->localScale.x, s.y * t->localScale.y, s.z * t->localScale.z};
    }
    return s;
}

// The sum isn't wrapped: 270 under a parent at 180 reads 450.
float Transform::RotationDegrees() const {
    float r = localRotationDegrees;
    for (const Transform* t = parent_; t; t = t->parent_) r += t->localRotationDegrees;
    return r;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, Keep keep) {
    if (parent == parent_) return;
    for (Transform* t = parent; t; t = t->parent_) {
        if (t == this) return;  // a transform cannot become its own descendant
    }
    // Taken before the links change, since Position() goes through the old parent. Keep::World
    // holds only the position; local rotation and scale stay as they are.
    const Vector3 world = Position();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep == Keep::World) SetPosition(world);
    owner_->RefreshActiveInHierarchy();
    owner_->RefreshPausedInHierarchy(false);
}

// A root gives 0, the same as a first child.
int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
}

// Walks down one name per "/" part; an empty path gives this transform. Among children of the same
// name only the first in sibling order is followed, with no return to the others if the rest of
// the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_->name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace platform
