#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// The first scene the game opens: it opens "Menu" from the catalogue.
void BuildBootstrapScene(platform::Engine& engine);

}  // namespace scenes
