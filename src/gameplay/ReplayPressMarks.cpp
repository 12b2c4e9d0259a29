/*
 * Build hangs a hidden, tinted sprite under each receptor and keeps references to both; OnFrame
 * then carries the player's KeyPress state over to the sprites' active flags, which Lit reads
 * back. Before Build the references are empty, so nothing lights.
 */
#include "gameplay/ReplayPressMarks.h"

#include "gameplay/Player.h"
#include "gameplay/SongParts.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {

void ReplayPressMarks::Build(const SongLanes& lanes) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
        platform::SpriteRenderer* look = lanes.player1NoteSprites[lane].Get();
        // A lane with no receptor sprite keeps empty references, which OnFrame and Lit check for.
        if (!look) continue;
        platform::GameObject& receptor = look->gameObject();
        platform::GameObject& glow = gameObject().engine().CreateObject("Replay Press " + std::to_string(lane), &receptor.transform);
        glow.layer = receptor.layer;
        glow.transform.localPosition = {0, 0, 0.01f};
        glow.transform.localScale = {1.2f, 1.2f, 1};
        auto& sprite = glow.AddComponent<platform::SpriteRenderer>();
        sprite.sortingOrder = look->sortingOrder + 1;
        sprite.SetColor({1.0f, 0.85f, 0.2f, 0.6f});
        // The glow has no image yet: OnFrame copies the receptor's sprite in before it first
        // activates it.
        glow.SetActive(false);
        glows_[lane] = &sprite;
        receptors_[lane] = look;
    }
}

bool ReplayPressMarks::Lit(std::size_t lane) const {
    // A lane of 4 or more throws std::out_of_range here.
    const platform::SpriteRenderer* glow = glows_.at(lane).Get();
    return glow && glow->gameObject().ActiveSelf();
}

void ReplayPressMarks::OnFrame() {
    const Player* player = Player::instance.Get();
    // With no player the glows stay as they last were.
    if (!player) return;
    for (std::size_t lane = 0; lane < 4; ++lane) {
        platform::SpriteRenderer* glow = glows_[lane].Get();
        if (!glow) continue;
        // The receptor's look of the moment (its animation changes it), tinted over it.
        if (const platform::SpriteRenderer* receptor = receptors_[lane].Get(); receptor && player->KeyPress[lane])
            glow->sprite = receptor->sprite;
        // SetActive is called only when the lane's state changes, not on every frame of a hold.
        if (glow->gameObject().ActiveSelf() != player->KeyPress[lane]) glow->gameObject().SetActive(player->KeyPress[lane]);
    }
}

}  // namespace gameplay
