/*
 * Draws a dark strip behind the player's lanes and a cover that hides part of their height, which
 * held keys resize during play. Each frame updates the height from the keys and then lays both
 * sprites out again from the receptors' bounds and the interface camera. The height lives in
 * percent_ while it moves and goes back to the settings when the keys are let go.
 */
#include "gameplay/LaneCover.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/world/Camera.h"
#include "platform/animator/StateAnimator.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {
namespace {

bool Held(const menu::KeyBinding& keys) {
    for (const std::int32_t code : keys.keycodes)
        if (code != 0 && platform::Input::GetKeycode(code)) return true;
    return false;
}

// Stretches a plain sprite over a world rectangle.
void Cover(platform::SpriteRenderer& sprite, float left, float right, float bottom, float top) {
    platform::Transform& transform = sprite.transform();
    const platform::Vector2 size = sprite.sprite ? sprite.sprite->WorldSize() : platform::Vector2{1, 1};
    // A sprite without width or height would divide by zero below, so it keeps its old place.
    if (size.x <= 0 || size.y <= 0) return;
    platform::Vector3 position = transform.Position();
    position.x = (left + right) / 2;
    position.y = (bottom + top) / 2;
    transform.SetPosition(position);
    // A sprite 2 units wide stretched over 6 gets scale 3. This replaces any earlier scale, and a
    // rectangle turned upside down flattens to height 0.
    transform.localScale = {(right - left) / size.x, std::max(top - bottom, 0.0f) / size.y, 1};
}

}  // namespace

void LaneCover::OnFrame() {
    Song* played = song.Get();
    if (!played || !played->songSetupDone) return;
    // Runs once, before Place first changes a sorting order; taken later, the raised orders would
    // be stored as the ones to restore.
    if (!started_) {
        started_ = true;
        percent_ = static_cast<float>(std::clamp(played->settings.laneCoverPercent, 0, 100));
        for (std::size_t lane = 0; lane < 4; ++lane) {
            // Slots 0 to 3 hold receptors and 4 to 7 their effects; a missing sprite leaves its
            // slot empty and Place passes over it.
            if (platform::SpriteRenderer* receptor = played->lanes.player1NoteSprites[lane].Get())
                lifted_[lane] = {receptor, receptor->sortingOrder, kReceptorOverCoverOrder};
            if (platform::StateAnimator* effect = played->lanes.player1NotesEffectAnimators[lane].Get()) {
                if (auto* sprite = effect->gameObject().GetComponent<platform::SpriteRenderer>())
                    lifted_[4 + lane] = {sprite, sprite->sortingOrder, kEffectOverCoverOrder};
            }
        }
    }
    const menu::RunSettings& settings = played->settings;
    const bool up = Held(settings.keysCoverUp);
    const bool down = Held(settings.keysCoverDown);
    // Holding both keys counts as holding neither.
    if (up != down) {
        // The cover's edge follows the key on screen: up shrinks a cover at the top.
        const bool atTop = (settings.LaneCoverSideMode() == menu::LaneCoverSide::Receptors) != settings.downscroll;
        // For a cover at the top, up gives -1 and down +1; for one at the bottom the signs swap.
        const float towardsEdge = (up == atTop) ? -1.0f : 1.0f;
        percent_ = std::clamp(percent_ + towardsEdge * kPercentPerSecond * gameObject().engine().DeltaTime(), 0.0f, 100.0f);
        moving_ = true;
    } else if (moving_) {
        // The first frame without movement stores the height and reports it, so the callback runs
        // once per adjustment and not every frame. 42.6 is stored as 43, while percent_ keeps the
        // fraction.
        moving_ = false;
        played->settings.laneCoverPercent = static_cast<int>(std::lround(percent_));
        if (onHeightChosen) onHeightChosen(played->settings.laneCoverPercent);
    }
    Place(*played);
}

void LaneCover::Place(Song& played) {
    const menu::RunSettings& settings = played.settings;
    const platform::Camera* camera = played.cameras.uiCamera.Get();
    if (!camera) return;
    // Across the player's four receptors, and the whole height the interface camera shows.
    float left = 0, right = 0;
    bool any = false;
    for (const auto& receptor : played.lanes.player1NoteSprites) {
        const platform::SpriteRenderer* sprite = receptor.Get();
        if (!sprite) continue;
        const auto bounds = sprite->Bounds();
        // The first receptor found sets both edges; starting from 0 would stretch the span to the
        // world's centre.
        left = any ? std::min(left, bounds.min.x) : bounds.min.x;
        right = any ? std::max(right, bounds.max.x) : bounds.max.x;
        any = true;
    }
    if (!any) return;
    const float viewY = camera->transform().Position().y;
    // Uses the default zoom and not the current one, so the cover's height holds still while the
    // camera zooms.
    const float half = played.cameras._defaultZoom;
    const float bottom = viewY - half, top = viewY + half;
    // Past the view's edges, so a zoom never shows a gap.
    constexpr float kBeyond = 1.0f;

    if (platform::SpriteRenderer* strip = background.Get()) {
        const bool shown = settings.laneBackgroundOpacity > 0;
        strip->SetEnabled(shown);
        if (shown) {
            strip->SetColor({0, 0, 0, std::min(settings.laneBackgroundOpacity, 1.0f)});
            strip->sortingOrder = kBackgroundOrder;
            Cover(*strip, left, right, bottom - kBeyond, top + kBeyond);
        }
    }

    const bool covered = percent_ > 0;
    const bool onReceptors = settings.LaneCoverSideMode() == menu::LaneCoverSide::Receptors;
    if (platform::SpriteRenderer* sheet = cover.Get()) {
        sheet->SetEnabled(covered);
        if (covered) {
            // With half at 5 the view is 10 units high, so 30 percent covers 3 units.
            const float height = 2 * half * percent_ / 100;
            const bool atTop = onReceptors != settings.downscroll;
            sheet->sortingOrder = kCoverOrder;
            if (atTop) Cover(*sheet, left, right, top - height, top + kBeyond);
            else Cover(*sheet, left, right, bottom - kBeyond, bottom + height);
        }
    }
    // Receptors stay in sight over a cover on their side: notes go under it before they reach them.
    const bool lift = covered && onReceptors;
    // Runs every frame in both directions, so the stored orders return as soon as the cover
    // reaches 0 or changes side.
    for (const Lifted& one : lifted_) {
        if (platform::SpriteRenderer* sprite = one.sprite.Get()) sprite->sortingOrder = lift ? one.overCover : one.order;
    }
}

}  // namespace gameplay
