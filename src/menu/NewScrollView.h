#pragma once

// The story menu's week list: week pictures on a scroller, each cell's look sampled from its
// "scroll" animation at its place along the list.

#include <functional>
#include <vector>

#include "platform/scroll/ScrollView.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {
class Button;
class Image;
class Scroller;
class StateAnimator;
}  // namespace platform

namespace menu {

struct NewItemData {
    platform::SpritePtr BtnImage;
    explicit NewItemData(platform::SpritePtr picture) : BtnImage(std::move(picture)) {}
};

// Shared by the list and its cells.
struct Context {
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
};

class NewCell : public platform::ScrollCell<NewItemData, Context> {
public:
    NewCell() = default;
    NewCell(const NewCell& other) : ScrollCell(other), currentPosition(other.currentPosition) {}

    platform::StateAnimator* animator = nullptr;
    platform::Image* image = nullptr;
    platform::Button* button = nullptr;
    float currentPosition = 0.0f;

    void UpdateContent(const NewItemData& item) override;
    void UpdatePosition(float position) override;
    // Finds its animator, image and button on its own object.
    void Bind();

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnEnable() override;
};

class NewScrollView : public platform::ScrollView<NewItemData, Context> {
public:
    NewScrollView() = default;
    NewScrollView(const NewScrollView& other) : ScrollView(other) {}

    platform::Scroller* scroller = nullptr;
    platform::GameObject* cellTemplate = nullptr;
    std::function<void(int)> onSelectionChanged;

    void UpdateData(std::vector<NewItemData> items);
    void OnSelectionChanged(std::function<void(int)> callback) { onSelectionChanged = std::move(callback); }
    // Selects a week by tap or from code, and scrolls it into place.
    void SelectCell(int index);

protected:
    const platform::GameObject* CellTemplate() const override { return cellTemplate; }
    void Initialize() override;

private:
    void UpdateSelection(int index);
};

}  // namespace menu
