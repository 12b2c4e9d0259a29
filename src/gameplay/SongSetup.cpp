// The song controller: creation and the scene start (cameras, controls, arrow layout, popups).
#include <algorithm>
#include <cmath>

#include "chart/ChartLimits.h"
#include "chart/VyxSong.h"
#include "content/CatalogueRecords.h"
#include "gameplay/LanePalette.h"
#include "gameplay/NoteBehaviour.h"
#include "gameplay/PlayHeight.h"
#include "gameplay/RatingObject.h"
#include "gameplay/Song.h"
#include "gameplay/OnScreenControls.h"
#include "content/LoadingTransition.h"
#include "menu/ButtonLayout.h"
#include "menu/ScrollSpeed.h"
#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/media/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"

namespace gameplay {
namespace {
platform::StaticResetRegistration g_reset([] {
    Song::instance.Reset();
});
}  // namespace

Song::Song() = default;
Song::~Song() = default;

void Song::OnCreate() {
    // The first Song to be created keeps the slot; a second one leaves the reference alone.
    if (!instance) instance = this;
}

void Song::OnDestroy() {
    // Only the registered Song clears the reference, so destroying another one does not cut off
    // code that reaches the controller through instance.
    if (instance.Get() == this) instance.Reset();
}

// The cameras follow the screen's shape: at scene start, and again whenever the window changes
// size, so a resize mid-song re-lays the stage at once.
void Song::LayOutForScreen() {
    platform::Engine& engine = gameObject().engine();
    laidOutWidth_ = engine.ScreenWidth();
    laidOutHeight_ = engine.ScreenHeight();
    const float a = (static_cast<float>(laidOutWidth_) / static_cast<float>(laidOutHeight_)) / 1.7777778f;
    cameras.defaultGameZoom = 10 - 5 * a;
    cameras._defaultZoom = 7 - 3.5f * a;
    if (cameras.mainCamera) cameras.mainCamera->orthographicSize = cameras.defaultGameZoom;
    if (cameras.uiCamera) cameras.uiCamera->orthographicSize = cameras._defaultZoom;
    float c = 4 - 0.5714286f * cameras._defaultZoom;
    if (settings.downscroll) c += 1.5f * cameras._defaultZoom;
    if (cameras.uiCamera) {
        platform::Vector3 p = cameras.uiCamera->transform().Position();
        p.y = c;
        cameras.uiCamera->transform().SetPosition(p);
    }
    LayOutJudgements();
    UpdateNoteTravel();
}

void Song::UpdateNoteTravel() {
    if (!_song || !cameras.uiCamera) return;
    // The lane runs from the receptors to the edge of the view the notes come in from.
    const float receptorY = lanes.player1Notes ? lanes.player1Notes->Position().y : 4.45f;
    const float viewY = cameras.uiCamera->transform().Position().y;
    const float laneLength = settings.downscroll ? viewY + cameras._defaultZoom - receptorY
                                                 : receptorY - (viewY - cameras._defaultZoom);
    const auto speed = menu::ParseScrollSpeed(settings.scrollSpeed);
    // A constant travel time is real time: at a music rate r a note travels r times as long in
    // chart time.
    noteTravel = ComputeNoteTravel(speed.ValueOr(menu::ScrollSpeed{}), Vyxora::PlayableSpeed(_song->Speed()), laneLength,
                                   static_cast<float>(settings.visualOffsetMs * MusicRate()), MusicRate());
}

void Song::LayOutJudgements() {
    JudgementSizes sizes;
    const float popupScale = hud.liteRatingObjectP1 ? std::abs(hud.liteRatingObjectP1->transform.localScale.y) : 1.0f;
    for (const platform::SpritePtr& sprite : hud.RatingSprite) {
        if (!sprite) continue;
        sizes.popup.x = std::max(sizes.popup.x, sprite->WorldSize().x * popupScale);
        sizes.popup.y = std::max(sizes.popup.y, sprite->WorldSize().y * popupScale);
    }
    if (hud.playerOneComboText) {
        // DejaVu Sans Bold: a line is 1.17 em tall and a digit 0.7 em wide; a hit grows the
        // counter to 1.3 times its size.
        const float em = static_cast<float>(hud.playerOneComboText->fontSizePx) / hud.playerOneComboText->pixelsPerUnit;
        sizes.comboLineHeight = 1.17f * em;
        sizes.combo = {1.3f * 4 * 0.7f * em, 1.3f * sizes.comboLineHeight};
    }
    sizes.receptorHalfHeight = 0.45f;
    if (const platform::SpriteRenderer* receptor = lanes.player1NoteSprites[0].Get(); receptor && receptor->sprite) {
        sizes.receptorHalfHeight = receptor->Bounds().Size().y * 0.5f;
    }
    if (cameras.uiCamera && laidOutHeight_ > 0) {
        sizes.viewHalfWidth = cameras.uiCamera->orthographicSize * static_cast<float>(laidOutWidth_) / static_cast<float>(laidOutHeight_);
    }

    const int layout = menu::ArrowPositionInPlay(settings.arrowLayout);
    float e = 2.8f, d = -1.0f;
    if (layout == 1) e = -3.6f, d = 1.5f;
    else if (layout == 2) e = 0.0f, d = 5.0f;
    judgementColumn_ = LayOutJudgementColumn(settings.JudgementPlaceMode(), d, e, sizes);

    for (const platform::Ref<RatingObject>& pooled : hud.RatingPool) {
        RatingObject* popup = pooled.Get();
        if (!popup) continue;
        popup->risePlayHeight = judgementColumn_.popupHigh;
        popup->sinkPlayHeight = judgementColumn_.popupLow;
        popup->downscroll = settings.downscroll;
        platform::Vector3 p = popup->transform().Position();
        p.x = judgementColumn_.x;
        if (!popup->gameObject().ActiveSelf()) p.y = PlayHeight(judgementColumn_.popupLow, settings.downscroll);
        popup->transform().SetPosition(p);
    }
    if (hud.playerOneComboText) {
        hud.playerOneComboText->transform().SetPosition({judgementColumn_.x, PlayHeight(judgementColumn_.comboBottom, settings.downscroll), 0});
    }
}

void Song::FollowScreenSize() {
    platform::Engine& engine = gameObject().engine();
    // LayOutForScreen records the size it used, so an unchanged window costs only this comparison.
    if (engine.ScreenWidth() == laidOutWidth_ && engine.ScreenHeight() == laidOutHeight_) return;
    // A zero height would also break the division in LayOutForScreen. The recorded size is kept,
    // so a window restored to its former size needs no new layout.
    if (engine.ScreenWidth() <= 0 || engine.ScreenHeight() <= 0) return;  // minimised
    LayOutForScreen();
    // The focus limits depend on the main camera's orthographic size, so they are recomputed after
    // the layout has changed it.
    if (songSetupDone) ComputeCameraFocus();
}

void Song::OnFirstActive() {
    platform::Engine& engine = gameObject().engine();
    // The one read of the settings in a run: everything below and after plays with this copy.
    settings = menu::RunSettingsFromSettings();
    TakeReplayToPlay();
    LayOutForScreen();
    ApplyLanePalette(*this);

    safeZoneOffset = 166.66667f;
    if (hud.botPlayText) hud.botPlayText->gameObject().SetActive(settings.botPlay);
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    isStoryMode = transition && transition->isStoryMode;
    if (transition && !isStoryMode) practice = transition->practice;

    if (hud.enemyHealthBar) {
        if (auto* rect = hud.enemyHealthBar->Rect()) hud.healthbarwidth = rect->Size().x;
    }

    if (settings.downscroll) {
        if (hud.healthBar) {
            hud.healthBar->anchorMin = {0, 1};
            hud.healthBar->anchorMax = {1, 1};
            hud.healthBar->anchoredPosition = {0, -100};
        }
        if (hud.playerOneScoringText) {
            if (auto* rect = hud.playerOneScoringText->Rect()) {
                rect->SetAnchors({0, 1});
                rect->anchoredPosition = {200, -80};
            }
            hud.playerOneScoringText->alignment = {platform::render::HorizontalAlign::Left,
                                               platform::render::VerticalAlign::Middle};
        }
    }

    {
        const float size = settings.buttonSize;
        const std::array<std::pair<platform::RectTransform*, platform::Vector3>, 4> buttons{{
            {controls.LeftUI.Get(), settings.buttonLeft},
            {controls.DownUI.Get(), settings.buttonDown},
            {controls.UpUI.Get(), settings.buttonUp},
            {controls.RightUI.Get(), settings.buttonRight},
        }};
        for (const auto& [rect, position] : buttons) {
            if (!rect) continue;
            // A layout saved off screen or over the pause button (by an older version) would leave a
            // lane unplayable or the song unpausable by touch.
            const platform::Canvas* canvas = rect->FindCanvas();
            if (canvas) {
                const platform::Vector2 canvasSize = canvas->Root().Size();
                const menu::LayoutArea pause[] = {menu::PauseButtonArea(canvasSize)};
                rect->anchoredPosition = menu::KeepButtonClear({position.x, position.y}, size, canvasSize, pause);
            } else {
                rect->anchoredPosition = {position.x, position.y};
            }
            rect->sizeDelta = {size, size};
        }
        OnScreenControls::Apply(*this);
    }

    const int layout = menu::ArrowPositionInPlay(settings.arrowLayout);
    if (lanes.player2Notes) lanes.player2Notes->gameObject().SetActive(layout == 0);
    float e = 2.8f;
    if (layout == 1) e = -3.6f;
    else if (layout == 2) e = 0.0f;
    if (lanes.player1Notes) lanes.player1Notes->SetPosition({e, 4.45f, 15});

    if (hud.liteRatingObjectP1) {
        for (int i = 0; i < 25; ++i) {
            platform::GameObject& popup = engine.Instantiate(*hud.liteRatingObjectP1);
            popup.SetActive(false);
            if (auto* rating = popup.GetComponent<RatingObject>()) hud.RatingPool.push_back(rating);
        }
    }
    // The counter grows away from the health bar from its edge on that side, so with
    // downscroll it hangs from its place.
    if (hud.playerOneComboText && settings.downscroll) hud.playerOneComboText->pivot.y = 1 - hud.playerOneComboText->pivot.y;
    LayOutJudgements();

    StartLoading();
}

}  // namespace gameplay
