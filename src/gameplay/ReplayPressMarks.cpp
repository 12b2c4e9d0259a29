#include "gameplay/ReplayPressMarks.h"

#include "gameplay/Player.h"
#include "gameplay/SongParts.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {

void ReplayPressMarks::Build(const SongLanes& lanes) {
    const std::array<const platform::Ref<platform::Transform>*, 4> receptors{&lanes.player1Left, &lanes.player1Down,
                                                                             &lanes.player1Up, &lanes.player1Right};
    for (std::size_t lane = 0; lane < 4; ++lane) {
        platform::Transform* receptor = receptors[lane]->Get();
        const platform::SpriteRenderer* look = lanes.player1NoteSprites[lane].Get();
        if (!receptor || !look) continue;
        platform::GameObject& glow = gameObject().engine().CreateObject("Replay Press " + std::to_string(lane), receptor);
        glow.layer = receptor->gameObject().layer;
        glow.transform.localPosition = {0, 0, 0.01f};
        glow.transform.localScale = {1.35f, 1.35f, 1};
        auto& sprite = glow.AddComponent<platform::SpriteRenderer>();
        sprite.sprite = look->sprite;
        sprite.sortingOrder = look->sortingOrder - 1;
        sprite.SetColor({1.0f, 0.85f, 0.25f, 0.8f});
        glow.SetActive(false);
        glows_[lane] = &sprite;
    }
}

bool ReplayPressMarks::Lit(std::size_t lane) const {
    const platform::SpriteRenderer* glow = glows_.at(lane).Get();
    return glow && glow->gameObject().ActiveSelf();
}

void ReplayPressMarks::OnFrame() {
    const Player* player = Player::instance.Get();
    if (!player) return;
    for (std::size_t lane = 0; lane < 4; ++lane) {
        platform::SpriteRenderer* glow = glows_[lane].Get();
        if (glow && glow->gameObject().ActiveSelf() != player->KeyPress[lane]) glow->gameObject().SetActive(player->KeyPress[lane]);
    }
}

}  // namespace gameplay
