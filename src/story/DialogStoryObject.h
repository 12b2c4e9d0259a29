#pragma once

#include <string>
#include <string_view>

#include "platform/Routine.h"
#include "story/AbstractStoryObject.h"

namespace platform {
class AudioSource;
class CanvasGroup;
class Text;
}  // namespace platform

namespace story {

// What the five dialog controllers share: the dialog panel, the typing sound, the typewriter
// line with its skip and continue rules, and the panel's closing fade.
class DialogStoryObject : public AbstractStoryObject {
public:
    DialogStoryObject() = default;
    DialogStoryObject(const DialogStoryObject&) = default;

    platform::Ref<platform::CanvasGroup> StoryPanel;
    platform::Ref<platform::AudioSource> audioSourceText;
    float timeDelay = 0.05f;

    // Bound to the panel's skip/continue control: the first press during typing completes the
    // line, the next one (or a press on a complete line) goes on.
    void Btn_Skip();

    bool IsTexting() const { return isTexting; }
    bool IsContinue() const { return isContinue; }

    // The byte length of the UTF-8 sequence that starts at `text[at]`: 1 to 4, cut short at the
    // text's end; a stray byte counts as one, so every step shows whole characters.
    static std::size_t CodePointLength(std::string_view text, std::size_t at);

protected:
    // Space presses the skip control while the panel shows (per-frame phase); Enter and a pad's
    // A press the panel's "Next" control, as on every other screen.
    void OnFrame() override;
    // Types `line` into `label` a character per timeDelay, then waits for continue.
    platform::Routine TypeLine(platform::Ref<platform::Text> label, const std::string& line);
    // Alpha 1 and shown, at once.
    void OpenPanel();
    // Fades the panel out over a second, hides it and hands the song back.
    platform::Routine ClosePanel();
    // The typing sound restarts on each letter.
    void PlayTypingSound();

    bool isTexting = false;
    bool isContinue = false;
};

}  // namespace story
