#pragma once

// Whether a copy of a template stands on its own when it is used: every control of the copy is
// pressed, released, clicked and confirmed, and the template's tree must come out as it went in.
// A copy whose listeners still reach the template (a cloned panel's Cancel closing the
// template, its Retry downloading on it) changes the template.

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace testing_support {

// What of a tree a handler run on the wrong object would change: shown or hidden, destroyed,
// the text of its labels.
inline std::vector<std::string> TreeState(const platform::GameObject& root) {
    std::vector<std::string> lines;
    std::vector<const platform::GameObject*> stack{&root};
    while (!stack.empty()) {
        const platform::GameObject* object = stack.back();
        stack.pop_back();
        std::string line = object->name + (object->ActiveSelf() ? " shown" : " hidden") +
                           (object->IsDestroyRequested() ? " destroyed" : "");
        if (const auto* text = object->GetComponent<platform::Text>()) line += " text \"" + text->text + "\"";
        lines.push_back(std::move(line));
        for (const platform::Transform* child : object->transform.Children()) stack.push_back(&child->gameObject());
    }
    return lines;
}

// Copies `original` as a root object, shows the copy, steps `step` (frames, so first
// activations wire the copy), uses every control of the copy and steps again; the differences
// of the template's tree before and after, one line each.
template <class StepFrames>
std::vector<std::string> CopyTouchesOriginal(platform::Engine& engine, const platform::GameObject& original,
                                             StepFrames step) {
    const std::vector<std::string> before = TreeState(original);
    const std::string name = original.name;
    const platform::Ref<platform::GameObject> template_(const_cast<platform::GameObject&>(original));
    platform::GameObject& made = engine.Instantiate(original);
    made.SetActive(true);
    // Using the copy may destroy it (a panel's Cancel): held weakly from here on.
    const platform::Ref<platform::GameObject> copy(made);
    step();
    std::vector<platform::PointerTarget*> controls;
    copy->GetComponentsInChildren(controls, true);
    const platform::PointerEventData press{};
    for (platform::PointerTarget* control : controls) {
        control->OnPointerDown(press);
        control->OnPointerUp(press);
        control->OnPointerClick(press);
        control->OnSubmit();
    }
    step();
    std::vector<std::string> problems;
    if (!template_) {
        problems.push_back("using the copy of '" + name + "' destroyed its template");
        return problems;
    }
    const std::vector<std::string> after = TreeState(original);
    for (std::size_t i = 0; i < before.size() || i < after.size(); ++i) {
        const std::string was = i < before.size() ? before[i] : "(nothing)";
        const std::string is = i < after.size() ? after[i] : "(nothing)";
        if (was != is) problems.push_back("the copy of '" + name + "' changed its template: " + was + " -> " + is);
    }
    if (platform::GameObject* left = copy.Get(); left && !left->IsDestroyRequested()) engine.Destroy(*left);
    return problems;
}

}  // namespace testing_support
