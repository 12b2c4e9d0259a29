/*
 * Draws ads and passes input on to AdNetwork, which holds all the ad state. Build makes two root
 * objects, one for the banner and one for the full-screen ad, and leaves both visuals inactive
 * until the network shows them. From then on OnFrame ticks the network, which calls back into the
 * Show, Set and Hide methods to change pictures and texts. The close button goes the other way,
 * into AdNetwork::Close. Build must have run before any other method, since they use the pointers
 * it fills in.
 */
#include "platform/ads/AdLayer.h"

#include "platform/Engine.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ads {
namespace {

// Anchor is a fraction of the parent and pivot a fraction of the rect itself, with y = 0 at the
// bottom and 1 at the top; position and size are in canvas units.
RectTransform& Rect(Engine& engine, std::string name, Transform& parent, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    GameObject& object = engine.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(RectTransform& rect, std::string text, float size, render::HorizontalAlign align) {
    auto& label = rect.gameObject().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = size;
    label.bold = true;
    label.wrap = false;
    label.alignment = {align, render::VerticalAlign::Middle};
    return label;
}

const std::string kClose = "\xC3\x97";  // the multiplication sign, drawn as a close cross

}  // namespace

AdLayer& AdLayer::Build(Engine& engine, AdNetwork& network) {
    GameObject& root = engine.CreateObject("Ad Layer");
    // It counts down and takes the close while the game under it stands.
    root.SetProcessMode(ProcessMode::Always);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    root.AddComponent<RectTransform>();
    engine.KeepAcrossLoads(root);
    auto& layer = root.AddComponent<AdLayer>();
    layer.network_ = &network;

    GameObject& bannerRoot = engine.CreateObject("Ad Banner Layer");
    auto& bannerCanvas = bannerRoot.AddComponent<Canvas>();
    bannerCanvas.sortingOrder = kBannerSortingOrder;
    bannerRoot.AddComponent<RectTransform>();
    engine.KeepAcrossLoads(bannerRoot);
    // Kept as a Ref because this root is no child of the layer's object and may be destroyed
    // before it; OnDestroy has to be able to tell.
    layer.bannerCanvas_ = &bannerRoot;
    RectTransform& banner = Rect(engine, "Ad Banner", bannerRoot.transform, {0.5f, 0}, {0.5f, 0}, {0, 0}, {640, 100});
    layer.banner_ = &banner.gameObject();
    layer.bannerRect_ = &banner;
    layer.bannerImage_ = &banner.gameObject().AddComponent<Image>();
    RectTransform& badge = Rect(engine, "Ad Banner Badge", banner.transform(), {0, 1}, {0, 1}, {6, -4}, {44, 24});
    badge.gameObject().AddComponent<Image>().SetColor({0.96f, 0.78f, 0.18f, 1});
    RectTransform& badgeText = Rect(engine, "Ad Banner Badge Text", badge.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0, 0}, {44, 24});
    Text& badgeLabel = Label(badgeText, "Ad", 18, render::HorizontalAlign::Center);
    badgeLabel.SetColor({0.1f, 0.08f, 0.15f, 1});
    banner.gameObject().SetActive(false);

    GameObject& full = engine.CreateObject("Ad Full Screen", &root.transform);
    full.AddComponent<RectTransform>().Stretch();
    full.AddComponent<Image>().SetColor({0.03f, 0.02f, 0.07f, 1});
    layer.fullScreen_ = &full;
    // Over whatever panel is open, the arrows and Back reach only the close, once it may close.
    auto& scope = full.AddComponent<FocusScope>();
    // These strings must match the name given to the close object further down.
    scope.defaultSelection = "Ad Close";
    scope.backButton = "Ad Close";
    GameObject& pictureObject = engine.CreateObject("Ad Picture", &full.transform);
    pictureObject.AddComponent<RectTransform>().Stretch();
    layer.picture_ = &pictureObject.AddComponent<Image>();
    layer.picture_->preserveAspect = true;
    layer.picture_->raycastTarget = false;

    RectTransform& top = Rect(engine, "Ad Top Line", full.transform, {0, 1}, {0, 1}, {24, -18}, {900, 44});
    RectTransform& topBack = Rect(engine, "Ad Top Line Back", top.transform(), {0, 0.5f}, {0, 0.5f}, {-10, 0}, {420, 48});
    topBack.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0.55f});
    RectTransform& topText = Rect(engine, "Ad Top Line Text", top.transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {900, 44});
    layer.topLine_ = &Label(topText, "", 28, render::HorizontalAlign::Left);

    // The pivot is the button's centre, so 56 units in from the corner with a half size of 38
    // leaves a margin of 18 units to the top and right edges.
    RectTransform& close = Rect(engine, "Ad Close", full.transform, {1, 1}, {0.5f, 0.5f}, {-56, -56}, {76, 76});
    close.gameObject().AddComponent<Image>().SetColor({0.1f, 0.1f, 0.14f, 0.85f});
    auto& button = close.gameObject().AddComponent<Button>();
    // The press is only a request: AdNetwork::Close checks again whether the ad may close. After
    // Detach the pointer is null and a press does nothing.
    button.onClick.AddListener([&layer] {
        if (layer.network_) layer.network_->Close();
    });
    RectTransform& cornerText = Rect(engine, "Ad Close Label", close.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {0, 2}, {76, 76});
    layer.corner_ = &Label(cornerText, kClose, 40, render::HorizontalAlign::Center);
    layer.corner_->raycastTarget = false;
    layer.closeRect_ = &close;
    full.SetActive(false);
    return layer;
}

void AdLayer::OnFrame() {
    if (network_) network_->Tick(gameObject().engine().UnscaledDeltaTime());
}

void AdLayer::OnDestroy() {
    network_ = nullptr;
    // The banner canvas is a separate root kept across scene loads, so it would stay behind if it
    // were not destroyed along with the layer.
    if (GameObject* banner = bannerCanvas_.Get()) gameObject().engine().Destroy(*banner);
}

void AdLayer::ShowBanner(const assets::SpritePtr& sprite, float width, float height, bool atTop) {
    bannerImage_->sprite = sprite;
    // Anchor and pivot move together: at the top the strip hangs down from the edge, at the bottom
    // it stands on it. Moving the anchor alone would put the strip off the screen.
    bannerRect_->SetAnchors({0.5f, atTop ? 1.0f : 0.0f});
    bannerRect_->pivot = {0.5f, atTop ? 1.0f : 0.0f};
    bannerRect_->sizeDelta = {width * kUnitsPerPoint, height * kUnitsPerPoint};
    banner_->SetActive(true);
}

void AdLayer::HideBanner() {
    banner_->SetActive(false);
    bannerImage_->sprite = nullptr;
}

void AdLayer::ShowFullScreen(const assets::SpritePtr& sprite, bool rewarded) {
    picture_->sprite = sprite;
    // SetCountdown builds state values from 0 to 7, so -1 matches none of them and the first call
    // for a new ad rewrites the texts and the button.
    shownCountdown_ = -1;
    shownState_ = -1;
    topLine_->text = rewarded ? "Rewarded" : "Ad";
    fullScreen_->SetActive(true);
}

void AdLayer::SetFullScreenPicture(const assets::SpritePtr& sprite) {
    if (picture_->sprite != sprite) picture_->sprite = sprite;
}

void AdLayer::SetCountdown(int seconds, bool rewarded, bool rewardEarned, bool canClose) {
    // Packs the three flags into one number, so that the call made on each tick builds strings
    // only when something visible changed. A rewarded clip still running but closable gives 1 + 4
    // = 5; once the reward is earned it gives 7.
    const int state = (rewarded ? 1 : 0) | (rewardEarned ? 2 : 0) | (canClose ? 4 : 0);
    if (seconds == shownCountdown_ && state == shownState_) return;
    shownCountdown_ = seconds;
    shownState_ = state;
    if (rewarded) {
        topLine_->text = rewardEarned ? "Reward earned - close when you like"
                                      : "Reward in " + std::to_string(seconds) + " s";
    } else {
        topLine_->text = canClose ? "Ad" : "Ad - close in " + std::to_string(seconds) + " s";
    }
    // The corner holds the remaining seconds until the ad may close, then the cross. A rewarded
    // clip may close from the start, so its seconds appear only in the top line.
    corner_->text = canClose ? kClose : std::to_string(seconds);
    if (auto* button = closeRect_->gameObject().GetComponent<Button>()) button->interactable = canClose;
}

void AdLayer::HideFullScreen() {
    fullScreen_->SetActive(false);
    picture_->sprite = nullptr;
}

bool AdLayer::BannerVisible() const { return banner_->ActiveSelf(); }
bool AdLayer::FullScreenVisible() const { return fullScreen_->ActiveSelf(); }
// Gives the sentence in the top line, not the corner's digits or cross.
const std::string& AdLayer::CountdownText() const { return topLine_->text; }

}  // namespace platform::ads
