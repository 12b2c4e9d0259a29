#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "menu/KeyBindings.h"
#include "platform/Component.h"
#include "platform/ui/Image.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace menu {

// The controls panel, from the options: the keys of each lane and of pause, two slots each, and
// when the on-screen lane controls show. Pick a slot, then press the key for it: a key bound
// elsewhere is refused with where it is bound, and the panel waits for another. Escape (B on a
// pad, or a click) stops waiting, except on a pause slot, where Escape is a key like any other
// and only B or a click stop. Reset puts every key back. Changes are stored when the panel
// closes, as the options' are.
class ControlsPanel : public platform::Component {
public:
    ControlsPanel() = default;
    ControlsPanel(const ControlsPanel&) = delete;

    // Rows as KeyBindingRows(): left, down, up, right, pause.
    static constexpr std::size_t kRows = 5;

    // Authored.
    std::array<std::array<platform::Text*, KeyBinding::kSlots>, kRows> slotLabels{};
    // The Auto, On and Off buttons' pictures, and the pictures of a button and of the chosen one.
    std::array<platform::Image*, 3> modeImages{};
    std::array<platform::SpritePtr, 2> modeSprites{};
    platform::Text* message = nullptr;
    // Shown while a key is awaited: a focus scope with nothing to select over the panel, so the
    // arrows and Enter are keys to bind, not moves in the menu; a click on it stops waiting.
    platform::GameObject* captureOverlay = nullptr;

    void Btn_Slot(std::size_t row, std::size_t slot);
    void Btn_Mode(int mode);
    void Btn_Reset();
    void Btn_Back();
    void Btn_CancelCapture();

    // The slot waiting for its key, if any.
    std::optional<KeySlot> Waiting() const { return waiting_; }
    const std::string& MessageText() const { return messageText_; }

protected:
    void OnEnable() override;
    // Each frame: the first key pressed after a slot was picked (not in the frame it was picked,
    // which may be the Enter that picked it).
    void OnFrame() override;

private:
    void Refresh();
    void Say(std::string text);
    void StopWaiting();
    void TryBind(std::int32_t keycode);

    std::optional<KeySlot> waiting_;
    std::uint64_t pickedOnFrame_ = 0;
    std::string messageText_;
};

}  // namespace menu
