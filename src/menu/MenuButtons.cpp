/*
 * Connects each list entry to its own parts. A Bind takes components from its own object and from
 * children found by name, so the names here have to match those in the entry's layout. A part that
 * is not found leaves a null pointer, which whoever fills the entry has to check. Binding again
 * only looks the parts up afresh and overwrites the pointers, so it can be repeated.
 */
#include "menu/MenuButtons.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

// Null both when the child is missing and when it has no T.
template <class T>
T* Child(const platform::GameObject& object, std::string_view name) {
    platform::GameObject* child = object.FindChild(name);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void BundleButtonV2::Bind() {
    background = gameObject().GetComponent<platform::Image>();
    button = gameObject().GetComponent<platform::Button>();
    bundleNameText = Child<platform::Text>(gameObject(), "Name");
    songsAmountText = Child<platform::Text>(gameObject(), "Count");
    selectedMark = gameObject().FindChild("Selected");
}

void SongButtonV2::Bind() {
    background = gameObject().GetComponent<platform::Image>();
    button = gameObject().GetComponent<platform::Button>();
    songNameText = Child<platform::Text>(gameObject(), "Name");
    characterNameText = Child<platform::Text>(gameObject(), "Character");
    coverArtImage = Child<platform::Image>(gameObject(), "Cover");
    selectedMark = gameObject().FindChild("Selected");
}

void BtnDifficulty::Bind() {
    button = gameObject().GetComponent<platform::Button>();
    txtDiff = Child<platform::Text>(gameObject(), "Label");
}

void StoryBundleButton::Bind() {
    background = gameObject().GetComponent<platform::Image>();
    button = gameObject().GetComponent<platform::Button>();
}

void ModItem::Bind() {
    Background = gameObject().GetComponent<platform::Image>();
    Modname = Child<platform::Text>(gameObject(), "Name");
    SubButton = Child<platform::Button>(gameObject(), "Subscribe");
    UnsubButton = Child<platform::Button>(gameObject(), "Unsubscribe");
    DownloadArea = gameObject().FindChild("Download");
    // The name is a path here: Progress lies inside Download.
    ProgressBar = Child<platform::Image>(gameObject(), "Download/Progress");
    txtPercent = Child<platform::Text>(gameObject(), "Download/Percent");
}

}  // namespace menu
