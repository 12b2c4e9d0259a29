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

    platform::Ref<platform::CanvasGroup> Speech;
    platform::Ref<platform::CanvasGroup> SubOB;
    std::vector<platform::Ref<platform::GameObject>> SubObjects;
    platform::Ref<platform::CanvasGroup> OrvelleCG;
    platform::Ref<platform::StateAnimator> OrvelleAnim;
    content::AudioClipPtr OrvelleTransform;

    void Init(int index) override;

private:
    platform::Routine Script(int index);
    platform::Routine Transformation();
    void Show(const platform::Ref<platform::CanvasGroup>& shown, float time);
    void Hide(const platform::Ref<platform::CanvasGroup>& hidden, float time);
    void ShowSubScene(int index);
};

}  // namespace story
