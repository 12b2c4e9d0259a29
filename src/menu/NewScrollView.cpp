/*
 * Runs a list of picture cells with one selected index. A click travels through the shared Context
 * to SelectCell, which also scrolls, while a selection made by scrolling goes straight to
 * UpdateSelection. Both paths meet there, and a repeat of the current index is dropped, so the
 * listener hears of each change once. Initialize must run first, since it makes these connections.
 */
#include "menu/NewScrollView.h"

#include "platform/animator/StateAnimator.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace menu {

void NewCell::OnCreate() { Bind(); }

void NewCell::Bind() {
    animator = gameObject().GetComponent<platform::StateAnimator>();
    image = gameObject().GetComponent<platform::Image>();
    button = gameObject().GetComponent<platform::Button>();
}

void NewCell::OnFirstActive() {
    if (!button) return;
    button->onClick.AddListener([this] {
        Context* context = GetContext();
        // Index() is read at the time of the click, so the cell reports the item it stands for
        // then.
        if (context && context->OnCellClicked) context->OnCellClicked(Index());
    });
}

void NewCell::OnEnable() {
    // UpdatePosition skips Play while the animator is inactive, so the remembered position is
    // applied again here.
    if (animator) UpdatePosition(currentPosition);
}

void NewCell::UpdateContent(const NewItemData& item) {
    // A cell made while its list is hidden gets its first item before its OnCreate has run.
    if (!image) Bind();
    if (image) image->sprite = item.BtnImage;
}

void NewCell::UpdatePosition(float position) {
    static const platform::StateKey kScroll("scroll");
    currentPosition = position;
    if (!animator) Bind();
    if (!animator) return;
    if (animator->IsActiveAndEnabled()) animator->Play(kScroll, platform::StateAnimator::kAnyLayer, position);
    // Frozen, so that the position alone decides which moment of the animation shows.
    animator->speed = 0.0f;
}

void NewScrollView::Initialize() {
    ScrollView::Initialize();
    GetContext().OnCellClicked = [this](int index) { SelectCell(index); };
    if (!scroller) return;
    scroller->OnPositionChanged([this](float position) { UpdatePosition(position); });
    scroller->OnSelectionChanged([this](int index) { UpdateSelection(index); });
}

void NewScrollView::UpdateData(std::vector<NewItemData> items) {
    // Counted before the items are moved away.
    const int count = static_cast<int>(items.size());
    UpdateContents(std::move(items));
    if (scroller) scroller->SetTotalCount(count);
}

void NewScrollView::SelectCell(int index) {
    if (index < 0 || index >= ItemCount() || index == GetContext().SelectedIndex) return;
    // Selecting before scrolling means that the scroller reporting the same index later changes
    // nothing.
    UpdateSelection(index);
    if (scroller) scroller->ScrollTo(index, 0.35f, platform::Ease::OutCubic);
}

void NewScrollView::UpdateSelection(int index) {
    if (index == GetContext().SelectedIndex) return;
    GetContext().SelectedIndex = index;
    Refresh();
    if (onSelectionChanged) onSelectionChanged(index);
}

}  // namespace menu
