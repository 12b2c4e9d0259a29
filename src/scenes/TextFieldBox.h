#pragma once

// The look of a text field: a dark box with a light rim, a placeholder, and the parts the
// control finds by name (platform/ui/TextField.h).

#include <string>

#include "platform/Engine.h"
#include "platform/ui/TextField.h"

namespace scenes {

// A text field under `parent` anchored at `anchor`; the label text is `fontSize` canvas units,
// and `placeholder` shows while it is empty.
platform::TextField& MakeTextField(platform::Engine& engine, std::string name, platform::Transform& parent,
                                   platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                                   std::string placeholder, float fontSize,
                                   platform::TextField::Shows shows = platform::TextField::Shows::Text);

}  // namespace scenes
