#pragma once

#include <vector>

#include "content/CatalogueRecords.h"
#include "story/PortraitDialogStoryObject.h"

namespace platform {
class GameObject;
class StateAnimator;
}  // namespace platform

namespace story {

// A typed dialog between three portraits before each song; three named songs open on a
// sub-scene picture and break away from it partway, the last one with the transformation scene.
class BrindleStoryObject : public PortraitDialogStoryObject {
public:
    BrindleStoryObject() = default;
    BrindleStoryObject(const BrindleStoryObject&) = default;

    platform::CanvasGroup* Speech = nullptr;
    platform::CanvasGroup* SubOB = nullptr;
    std::vector<platform::GameObject*> SubObjects;
    platform::CanvasGroup* OrvelleCG = nullptr;
    platform::StateAnimator* OrvelleAnim = nullptr;
    content::AudioClipPtr OrvelleTransform;

    void Init(int index) override;

private:
    platform::Routine Script(int index);
    platform::Routine Transformation();
    void Show(platform::CanvasGroup* group, float time);
    void Hide(platform::CanvasGroup* group, float time);
    void ShowSubScene(int index);
};

}  // namespace story
