#include "story/DialogStoryObject.h"

#include "menu/AudioMisc.h"
#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"

namespace story {

void DialogStoryObject::OnFrame() {
    if (!StoryPanel || !StoryPanel->gameObject().ActiveInHierarchy()) return;
    using platform::Input;
    // Enter and a pad's A reach the panel's "Next" control through the menu navigation.
    if (Input::GetKeyDown(Input::Key::Space)) Btn_Skip();
}

void DialogStoryObject::Btn_Skip() {
    if (menu::AudioMisc* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::TextClick);
    if (isTexting) {
        isTexting = false;
    } else {
        isContinue = true;
    }
}

std::size_t DialogStoryObject::CodePointLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    // The lead byte gives the expected length: 0xC3 gives 2, 0xE2 gives 3. Bytes from 0xF8 up fall
    // through to the next branch and get 1. `at` must be inside the text; the result is at least
    // 1, so callers' loops always advance.
    if (lead >= 0xF0 && lead < 0xF8) length = 4;
    else if (lead >= 0xE0) length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0) length = 2;
    std::size_t n = 1;
    // Only continuation bytes belong to the character; a broken sequence ends early.
    while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

void DialogStoryObject::PlayTypingSound() {
    // Play restarts the clip from its start; Stop would also cut the source's one-shots.
    if (audioSourceText) audioSourceText->Play();
}

platform::Routine DialogStoryObject::TypeLine(platform::Ref<platform::Text> label, const std::string& line) {
    // Reserved once, so typing a letter never allocates. The whole line is laid out from the
    // first letter on, so a word never starts on one line and jumps to the next.
    if (!label) co_return;
    label->text.clear();
    label->text.reserve(line.size());
    label->layoutText.assign(line);
    isTexting = true;
    for (std::size_t at = 0; at < line.size();) {
        if (!isTexting) {
            label->text.assign(line);
            break;
        }
        co_await platform::WaitSeconds(timeDelay);
        if (!label) break;  // the dialog went while the line was typed
        const std::size_t length = CodePointLength(line, at);
        label->text.append(line, at, length);
        at += length;
        PlayTypingSound();
    }
    isTexting = false;
    co_await platform::WaitUntil([this] { return isContinue; });
    isContinue = false;
}

void DialogStoryObject::OpenPanel() {
    if (!StoryPanel) return;
    StoryPanel->alpha = 1;
    StoryPanel->gameObject().SetActive(true);
}

platform::Routine DialogStoryObject::ClosePanel() {
    if (StoryPanel) {
        platform::CanvasGroup* panel = StoryPanel.Get();
        platform::Tweens()
            .Value(1, 0, 1, [panel](float alpha) { panel->alpha = alpha; })
            .SetEase(platform::Ease::Linear)
            .SetTarget(*panel);
    }
    co_await platform::WaitSeconds(1.0);
    if (StoryPanel) StoryPanel->gameObject().SetActive(false);
    StartSong();
}

}  // namespace story
