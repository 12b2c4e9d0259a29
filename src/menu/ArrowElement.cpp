/*
 * Puts a dragged button where the pointer is, then corrects the result. With a SetUpArrow above
 * it, that parent decides the final place; otherwise the button is only kept inside its canvas.
 */
#include "menu/ArrowElement.h"

#include "menu/ButtonLayout.h"
#include "menu/SetUpArrow.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"

namespace menu {

void ArrowElement::OnCreate() { rect = gameObject().GetComponent<platform::RectTransform>(); }

void ArrowElement::OnDrag(const platform::PointerEventData&) { MoveTo(platform::Input::PointerPosition()); }

void ArrowElement::MoveTo(platform::Vector2 screenPixels) {
    if (!rect) return;
    rect->SetScreenPosition(screenPixels);
    // Both branches pass sizeDelta.x alone as the side, so the button counts as square.
    if (const SetUpArrow* editor = gameObject().GetComponentInParent<SetUpArrow>()) {
        rect->anchoredPosition = editor->Placed(*rect, rect->anchoredPosition, rect->sizeDelta.x);
    } else if (const platform::Canvas* canvas = rect->FindCanvas()) {
        rect->anchoredPosition = KeepButtonInside(rect->anchoredPosition, rect->sizeDelta.x, canvas->Root().Size());
    }
}

}  // namespace menu
