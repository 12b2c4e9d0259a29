// The song controller: creation and the scene start (cameras, controls, arrow layout, popups).
#include "content/CatalogueRecords.h"
#include "gameplay/NoteBehaviour.h"
#include "gameplay/PlayHeight.h"
#include "gameplay/RatingObject.h"
#include "gameplay/Song.h"
#include "gameplay/OnScreenControls.h"
#include "content/LoadingTransition.h"
#include "menu/ButtonLayout.h"
#include "menu/OptionsV2.h"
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
    Song::botPlay = false;
});
}  // namespace

Song::Song() = default;
Song::~Song() = default;

void Song::OnCreate() {
    if (!instance) instance = this;
}

void Song::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

// The cameras follow the screen's shape: at scene start, and again whenever the window changes
// size, so a resize mid-song re-lays the stage at once.
void Song::LayOutForScreen() {
    platform::Engine& engine = gameObject().engine();
    laidOutWidth_ = engine.ScreenWidth();
    laidOutHeight_ = engine.ScreenHeight();
    const float a = (static_cast<float>(laidOutWidth_) / static_cast<float>(laidOutHeight_)) / 1.7777778f;
    defaultGameZoom = 10 - 5 * a;
    _defaultZoom = 7 - 3.5f * a;
    if (mainCamera) mainCamera->orthographicSize = defaultGameZoom;
    if (uiCamera) uiCamera->orthographicSize = _defaultZoom;
    float c = 4 - 0.5714286f * _defaultZoom;
    if (menu::OptionsV2::Downscroll()) c += 1.5f * _defaultZoom;
    if (uiCamera) {
        platform::Vector3 p = uiCamera->transform().Position();
        p.y = c;
        uiCamera->transform().SetPosition(p);
    }
}

void Song::FollowScreenSize() {
    platform::Engine& engine = gameObject().engine();
    if (engine.ScreenWidth() == laidOutWidth_ && engine.ScreenHeight() == laidOutHeight_) return;
    if (engine.ScreenWidth() <= 0 || engine.ScreenHeight() <= 0) return;  // minimised
    LayOutForScreen();
    if (songSetupDone) ComputeCameraFocus();
}

void Song::OnFirstActive() {
    platform::Engine& engine = gameObject().engine();
    LayOutForScreen();

    safeZoneOffset = 166.66667f;
    botPlay = menu::OptionsV2::BotPlay();
    if (botPlayText) botPlayText->gameObject().SetActive(botPlay);
    audioOffsetMs = menu::OptionsV2::audioOffsetMs;
    visualOffsetMs = menu::OptionsV2::visualOffsetMs;
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    isStoryMode = transition && transition->isStoryMode;

    if (enemyHealthBar) {
        if (auto* rect = enemyHealthBar->Rect()) healthbarwidth = rect->Size().x;
    }

    if (menu::OptionsV2::Downscroll()) {
        if (healthBar) {
            healthBar->anchorMin = {0, 1};
            healthBar->anchorMax = {1, 1};
            healthBar->anchoredPosition = {0, -100};
        }
        if (playerOneScoringText) {
            if (auto* rect = playerOneScoringText->Rect()) {
                rect->SetAnchors({0, 1});
                rect->anchoredPosition = {200, -80};
            }
            playerOneScoringText->alignment = {platform::render::HorizontalAlign::Left,
                                               platform::render::VerticalAlign::Middle};
        }
    }

    {
        const float size = menu::OptionsV2::ButtonSize;
        const std::array<std::pair<platform::RectTransform*, platform::Vector3>, 4> buttons{{
            {LeftUI, menu::OptionsV2::LeftPos},
            {DownUI, menu::OptionsV2::DownPos},
            {UpUI, menu::OptionsV2::UpPos},
            {RightUI, menu::OptionsV2::RightPos},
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

    const int layout = menu::ArrowPositionInPlay();
    if (player2Notes) player2Notes->gameObject().SetActive(layout == 0);
    float e = 2.8f, d = -1.0f;
    if (layout == 1) e = -3.6f, d = 1.5f;
    else if (layout == 2) e = 0.0f, d = 5.0f;
    if (player1Notes) player1Notes->SetPosition({e, 4.45f, 15});

    if (liteRatingObjectP1) {
        for (int i = 0; i < 25; ++i) {
            platform::GameObject& popup = engine.Instantiate(*liteRatingObjectP1);
            popup.transform.SetPosition({d, PlayHeight(0.2f), 0});
            popup.SetActive(false);
            if (auto* rating = popup.GetComponent<RatingObject>()) RatingPool.push_back(rating);
        }
    }
    if (playerOneComboText) {
        playerOneComboText->transform().SetPosition({d, PlayHeight(-1), 0});
        // The label stands off its place towards the receptors, so with downscroll it hangs.
        if (menu::OptionsV2::Downscroll()) playerOneComboText->pivot.y = 1 - playerOneComboText->pivot.y;
    }

    StartLoading();
}

}  // namespace gameplay
