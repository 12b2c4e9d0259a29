#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ads/AdCreatives.h"

namespace platform {
class Engine;
class GameObject;
class Image;
class Text;
class Button;
class RectTransform;
}  // namespace platform

namespace platform::ads {

class AdNetwork;

// The network's own canvases, kept across scene loads: the banner strip, and above every scene
// the full-screen ad with its countdown and close button. The full-screen backdrop is a raycast
// target over the whole screen, so nothing under it gets the pointer while an ad shows.
class AdLayer : public Component {
public:
    AdLayer() = default;
    AdLayer(const AdLayer&) = default;

    // The full-screen ad: above the loading screen, every scene canvas and the full-screen
    // video with its subtitles: nothing may cover an ad's close button.
    static constexpr int kSortingOrder = 32000;
    // The banner: above a scene's own canvas (sorting order 0 to 99), under the canvases of
    // what covers a screen, from kCoveringSortingOrder on (a menu's modal panels and pop-ups,
    // the loading screen): it never hides their buttons or the loading bar.
    static constexpr int kBannerSortingOrder = 100;
    static constexpr int kCoveringSortingOrder = 200;
    // Canvas units per point of a banner size, so a standard banner is 640 x 100 on the
    // 1280 x 720 reference canvas.
    static constexpr float kUnitsPerPoint = 2.0f;

    // Makes the layer's objects in the engine; the network drives it.
    static AdLayer& Build(Engine& engine, AdNetwork& network);

    void ShowBanner(const assets::SpritePtr& sprite, float width, float height, bool atTop);
    void HideBanner();
    // The full-screen ad: its picture, the line at the top and whether the close button shows.
    void ShowFullScreen(const assets::SpritePtr& sprite, bool rewarded);
    void SetFullScreenPicture(const assets::SpritePtr& sprite);
    void SetCountdown(int seconds, bool rewarded, bool rewardEarned, bool canClose);
    void HideFullScreen();
    void Detach() { network_ = nullptr; }

    bool BannerVisible() const;
    bool FullScreenVisible() const;
    // The close button's object (tests press it through the pointer).
    RectTransform* CloseButton() const { return closeRect_; }
    const std::string& CountdownText() const;

protected:
    // Per-frame phase: the network's step, on unscaled time, so an ad counts down while the
    // game under it is held.
    void OnFrame() override;
    void OnDestroy() override;

private:
    AdNetwork* network_ = nullptr;
    Ref<GameObject> bannerCanvas_;  // a root of its own, for its place among the canvases
    GameObject* banner_ = nullptr;
    Image* bannerImage_ = nullptr;
    RectTransform* bannerRect_ = nullptr;
    GameObject* fullScreen_ = nullptr;
    Image* picture_ = nullptr;
    Text* topLine_ = nullptr;
    Text* corner_ = nullptr;
    RectTransform* closeRect_ = nullptr;
    int shownCountdown_ = -1;
    int shownState_ = -1;
};

}  // namespace platform::ads
