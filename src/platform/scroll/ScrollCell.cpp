/*
 * Keeps a cell's visibility in its game object's own active flag, written only when it changes.
 */
#include "platform/scroll/ScrollCell.h"

#include "platform/GameObject.h"

namespace platform {

bool ScrollCellBase::IsVisible() const { return gameObject().ActiveSelf(); }

void ScrollCellBase::SetVisible(bool visible) {
    if (gameObject().ActiveSelf() != visible) gameObject().SetActive(visible);
}

}  // namespace platform
