#pragma once

#include <string>

namespace platform {

// The system's clipboard and its text input, for text fields. Without a window (headless runs,
// tests) the clipboard is one kept by the process and text input needs no switching on.
namespace TextEntry {

std::string ClipboardText();
void SetClipboardText(const std::string& text);

// A field took the typing, or let it go: on systems with an on-screen keyboard or an input
// method, that is what brings it up and puts it away.
void Start();
void Stop();

}  // namespace TextEntry
}  // namespace platform
