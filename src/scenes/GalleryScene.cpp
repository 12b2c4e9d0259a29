/*
 * Shows engine features side by side in one scene: two cameras, sprite and state animation,
 * sorting, UI controls, sound and a scroll list. BuildGallery makes a canvas with a status line
 * and a loader, and the loader requests the art and sounds. Once both are there, a frame of the
 * loader wraps them in an ArtBook and runs a Builder over the canvas. After that the small
 * components work by themselves each frame, tied together by references and click handlers. A
 * failure in loading or building ends as text in the status line.
 */
#include "scenes/GalleryScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "animation/SpriteAnimator.h"
#include "content/ContentLoader.h"
#include "platform/Log.h"
#include "platform/animator/StateAnimator.h"
#include "platform/assets/Catalogue.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/MediaBackend.h"
#include "platform/scroll/ScrollView.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "scenes/Scenes.h"

namespace scenes {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// The second camera sees only this layer; the first sees only layer 0.
constexpr int kOverlayLayer = 8;
// Part of the art keys: it gives "char/kaldor/idle" for the animations and "icon/kaldor" for the
// icon.
constexpr const char* kOpponent = "kaldor";
constexpr const char* kBoyfriend = "bf";
// The order defines the lane numbers 0 to 3. The same words are state names, animation names and
// the last part of the art keys, so changing one affects them all.
constexpr std::array<const char*, 4> kLanes{"left", "down", "up", "right"};

// --- the art ---------------------------------------------------------------------------------

// The pictures and the sound the gallery shows, by the keys of authored/art.json and
// authored/sounds.json, loaded through the catalogue. A key the content lacks is an error the
// screen shows, not a hole in the gallery.
class ArtBook {
public:
    // Takes both loaded sets, then gathers the cover keys and fetches the click sound. A missing
    // click sound throws here and stops the gallery before anything is built; a missing picture
    // throws only when it is asked for.
    ArtBook(std::shared_ptr<content::AuthoredArt> art, std::shared_ptr<content::AuthoredSounds> sounds)
        : art_(std::move(art)), sounds_(std::move(sounds)) {
        // Problems met while loading are logged and do not stop the gallery by themselves.
        for (const std::string& problem : art_->problems) Log::Warning("Gallery art: " + problem);
        // rfind from position 0 tests for a prefix: "cover/A_b" passes, "menu/cover/x" does not.
        // Keys with no picture are left out, so each key in the list can be looked up later
        // without an exception.
        for (const auto& [key, sprite] : art_->sprites)
            if (key.rfind("cover/", 0) == 0 && sprite) coverKeys_.push_back(key);
        clickSound_ = Clip("sfx/confirmMenu");
    }

    // An entry that exists but holds no picture counts as missing. The exception carries the key,
    // and GalleryLoader shows it on the screen.
    SpritePtr Sprite(const std::string& key) const {
        const auto it = art_->sprites.find(key);
        if (it == art_->sprites.end() || !it->second) throw std::runtime_error("authored/art.json has no sprite \"" + key + "\"");
        return it->second;
    }

    // An empty list is refused as well, so callers may take the first frame without checking.
    Kinetto::SharedFrames Frames(const std::string& key) const {
        const auto it = art_->frames.find(key);
        if (it == art_->frames.end() || !it->second || it->second->empty())
            throw std::runtime_error("authored/art.json has no frames \"" + key + "\"");
        return it->second;
    }

    const content::AudioClipPtr& ClickSound() const { return clickSound_; }
    const std::vector<std::string>& CoverKeys() const { return coverKeys_; }

private:
    // Called from the constructor, so it depends on sounds_ being set in the initializer list
    // before the body runs.
    content::AudioClipPtr Clip(const std::string& key) const {
        const auto it = sounds_->clips.find(key);
        if (it == sounds_->clips.end() || !it->second) throw std::runtime_error("authored/sounds.json has no clip \"" + key + "\"");
        return it->second;
    }

    std::shared_ptr<content::AuthoredArt> art_;
    std::shared_ptr<content::AuthoredSounds> sounds_;
    std::vector<std::string> coverKeys_;
    content::AudioClipPtr clickSound_;
};

// --- small behaviours of the gallery ---------------------------------------------------------

// Keeps a UI rectangle over a point of the world as a camera shows it, whatever the window's
// size: labels for world things.
class FollowWorldPoint : public Component {
public:
    Ref<Camera> camera;
    // In world units of the scene the camera looks at, not in canvas units.
    Vector3 worldPoint;

protected:
    // Recomputed each late frame from the current screen size and camera, so a resized window or a
    // changed camera size moves the label with its point.
    void OnLateFrame() override {
        Camera* view = camera.Get();
        auto* rect = gameObject().GetComponent<RectTransform>();
        if (!view || !rect) return;
        rect->SetScreenPosition(view->WorldToScreen(worldPoint, Canvas::ScreenSize()));
    }
};

// Keeps at least the width a 16:9 screen shows: on narrower screens the camera backs off
// instead of cutting the sides of the stage.
class KeepWorldWidth : public Component {
public:
    // The orthographic size to use at 16:9 or wider. Set it to the camera's own starting size.
    float baseSize = 5.0f;

protected:
    void OnLateFrame() override {
        auto* camera = gameObject().GetComponent<Camera>();
        const render::SizeI screen = Canvas::ScreenSize();
        // A screen without width or height would make the division below meaningless, so the
        // camera keeps its last size.
        if (!camera || screen.width <= 0 || screen.height <= 0) return;
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        // At 4:3 the factor is 1.778 / 1.333 = 1.333, so a size of 5 becomes 6.67. At 21:9 it
        // would fall below 1 and is held at 1. Starting from baseSize, not from the current size,
        // keeps the factor from piling up frame after frame.
        camera->orthographicSize = baseSize * std::max(1.0f, (16.0f / 9.0f) / aspect);
    }
};

// Scales a backdrop sprite to cover everything its camera sees.
class CoverView : public Component {
public:
    Ref<Camera> camera;

protected:
    void OnLateFrame() override {
        Camera* view = camera.Get();
        auto* renderer = gameObject().GetComponent<SpriteRenderer>();
        if (!view || !renderer || !renderer->sprite) return;
        // Measured on the sprite itself, so the scale set in the last frame does not feed back
        // into this one.
        const Vector2 size = renderer->sprite->WorldSize();
        const Vector2 seen = view->View(Canvas::ScreenSize()).VisibleBounds().Size();
        if (size.x <= 0 || size.y <= 0) return;
        // The larger ratio covers both directions; the smaller would leave bars. A 16 x 9 sprite
        // before a 20 x 10 view gets max(1.25, 1.11) = 1.25 and becomes 20 x 11.25.
        const float scale = std::max(seen.x / size.x, seen.y / size.y);
        transform().localScale = {scale, scale, 1};
    }
};

// The boyfriend sings a lane once and goes back to his idle loop.
class Singer : public Component {
public:
    // The lane must be 0 to 3, an index into kLanes. The checked at() throws for other values,
    // negative ones included, since they turn into huge indexes.
    void Sing(int lane) {
        if (auto* animator = gameObject().GetComponent<Kinetto::SpriteAnimator>()) animator->Play(kLanes.at(static_cast<std::size_t>(lane)));
    }

protected:
    void OnFrame() override {
        auto* animator = gameObject().GetComponent<Kinetto::SpriteAnimator>();
        const auto& current = animator ? animator->CurrentAnimation() : nullptr;
        // The idle loop is not a play-once animation, so nothing happens until a lane is sung.
        if (!current || current->SpriteAnimationType != Kinetto::SpriteAnimationType::PlayOnce) return;
        // The time is compared with a number of frames: a pose of 10 frames gives way to idle at
        // 16, so there is a pause of six after its end.
        if (animator->spriteAnimationHelper.animationTime >= static_cast<float>(current->Frames->size()) + 6.0f) animator->Play("idle");
    }
};

// The opponent sings its four lanes in turn through its state animator.
class OpponentCue : public Component {
protected:
    // Counts world time, so the opponent stops singing while the pause button holds the time scale
    // at 0.
    void OnFrame() override {
        elapsedSeconds_ += gameObject().engine().DeltaTime();
        if (elapsedSeconds_ < 1.25f) return;
        // Subtracting keeps the overshoot: at 1.27 s the next count starts at 0.02, so the beat
        // does not drift with the frame rate.
        elapsedSeconds_ -= 1.25f;
        if (auto* animator = gameObject().GetComponent<StateAnimator>()) animator->Play(kLanes[next_]);
        // Goes left, down, up, right and then starts again at left.
        next_ = (next_ + 1) % kLanes.size();
    }

private:
    // Starts part way, so the first pose comes after half a second and not after the full 1.25.
    float elapsedSeconds_ = 0.75f;
    std::size_t next_ = 0;
};

// The health bar sways, and the two icons ride its split point.
class HealthSway : public Component {
public:
    Ref<Image> fill;
    Ref<RectTransform> opponentIcon;
    Ref<RectTransform> boyfriendIcon;
    // Must equal the width of the fill picture, or the icons drift away from where the colours
    // meet.
    float barWidth = 500.0f;

protected:
    void OnFrame() override {
        // World time, so the pause button holds the bar too.
        elapsedSeconds_ += gameObject().engine().DeltaTime();
        // Swings between 0.15 and 0.85 around the middle, one full sway in about 7 seconds, so the
        // bar never empties or fills.
        const float health = 0.5f + 0.35f * std::sin(elapsedSeconds_ * 0.9f);
        Image* image = fill.Get();
        if (!image) return;
        image->fillAmount = health;
        // The player's side fills from the right; the icons meet where the colours do.
        const float split = barWidth * (0.5f - health);
        // Each icon stands 34 units to its side of the split. Only x is written, so the height set
        // when the icon was built stays.
        if (RectTransform* icon = opponentIcon.Get()) icon->anchoredPosition.x = split - 34;
        if (RectTransform* icon = boyfriendIcon.Get()) icon->anchoredPosition.x = split + 34;
    }

private:
    float elapsedSeconds_ = 0.0f;
};

// A line about the frame for the bottom-left corner; Escape leaves.
class FrameReadout : public Component {
protected:
    void OnFrame() override {
        Engine& engine = gameObject().engine();
        // Tested before the early return below, so the key works on every frame and not just on
        // those that rewrite the text.
        if (Input::GetKeyDown(Input::Key::Escape)) engine.Quit();
        auto* label = gameObject().GetComponent<Text>();
        // Rewrites the text on frames 1, 16, 31 and so on, which keeps the numbers readable and
        // avoids a new text layout each frame.
        if (!label || engine.FrameCount() % 15 != 1) return;
        char line[96];
        // snprintf stops at the buffer's size, so a very long line would be cut and still be
        // terminated. The casts make the frame count match its format.
        std::snprintf(line, sizeof line, "frame %llu  <color=#9aa4c8>%.2f s  %dx%d</color>",
                      static_cast<unsigned long long>(engine.FrameCount()), engine.TimeSinceStart(), engine.ScreenWidth(),
                      engine.ScreenHeight());
        label->text = line;
    }
};

// The scroll list's items: a song's cover and its title.
struct CoverItem {
    SpritePtr cover;
    std::string title;
};

// Shared between the list and its cells: the list writes the selected index and the click
// callback, and the cells read them. An index of -1 means nothing is selected.
struct CoverContext {
    int selectedIndex = -1;
    std::function<void(int)> onCellClicked;
};

// One row of the cover list: placed along the list by its position, smaller and fainter away
// from the focus.
class CoverCell : public ScrollCell<CoverItem, CoverContext> {
public:
    CoverCell() = default;
    // Copies only the base, so the pointers to the picture and title start as null in a copied
    // cell. OnCreate then finds the copy's own children; copied pointers would still refer to the
    // template's.
    CoverCell(const CoverCell& other) : ScrollCell(other) {}

    // Called again when the selection changes, so the background colour is worked out here and not
    // stored in the item.
    void UpdateContent(const CoverItem& item) override {
        if (cover_) cover_->sprite = item.cover;
        if (title_) title_->text = item.title;
        if (background_) {
            const bool selected = GetContext() && GetContext()->selectedIndex == Index();
            background_->SetColor(selected ? Color{0.45f, 0.36f, 0.8f, 1} : Color{0.22f, 0.2f, 0.4f, 1});
        }
    }

    void UpdatePosition(float position) override {
        // Stored before the checks, so OnEnable can apply it later even if the cell has no list to
        // measure yet.
        position_ = position;
        auto* rect = gameObject().GetComponent<RectTransform>();
        const RectTransform* list = rect ? rect->ParentRect() : nullptr;
        if (!rect || !list) return;
        // Zero at the focus in the middle, 1 at either end of the list and beyond.
        const float away = std::min(1.0f, std::abs(position - 0.5f) * 2.0f);
        // Position 0 is the top edge and 1 the bottom. In a list 390 high, the cell after the
        // focused one has position 0.679 and lands 70 below the centre, at scale 0.91 and alpha
        // 0.78.
        rect->anchoredPosition = {0, (0.5f - position) * list->Size().y};
        const float scale = 1.0f - 0.25f * away;
        transform().localScale = {scale, scale, 1};
        if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->alpha = 1.0f - 0.6f * away;
    }

protected:
    // Finds the parts by the object names given in BuildCoverList. A part that is missing stays
    // null, and UpdateContent passes over it.
    void OnCreate() override {
        background_ = gameObject().GetComponent<Image>();
        if (Transform* t = transform().Find("Cover")) cover_ = t->gameObject().GetComponent<Image>();
        if (Transform* t = transform().Find("Title")) title_ = t->gameObject().GetComponent<Text>();
    }
    void OnFirstActive() override {
        if (auto* button = gameObject().GetComponent<Button>()) {
            // The index is asked for at the moment of the click, so the handler follows whichever
            // item the cell then shows.
            button->onClick.AddListener([this] {
                if (GetContext() && GetContext()->onCellClicked) GetContext()->onCellClicked(Index());
            });
        }
    }
    // Places the cell again when it is switched on, using the last position it was given.
    void OnEnable() override { UpdatePosition(position_); }

private:
    Image* background_ = nullptr;
    Image* cover_ = nullptr;
    Text* title_ = nullptr;
    float position_ = 0.0f;
};

// Joins the scroll view, which places the cells, with the scroller, which owns the movement. A
// click and a scroll both end in Select, so there is one place where the selection changes.
class CoverList : public ScrollView<CoverItem, CoverContext> {
public:
    CoverList() = default;
    // As with the cells, only the base is copied; a copied list needs its template and scroller
    // set again.
    CoverList(const CoverList& other) : ScrollView(other) {}

    GameObject* cellTemplate = nullptr;
    Scroller* scroller = nullptr;

protected:
    const GameObject* CellTemplate() const override { return cellTemplate; }
    void Initialize() override {
        // The base sets itself up before the context and the scroller's callbacks are used.
        ScrollView::Initialize();
        GetContext().onCellClicked = [this](int index) {
            // Selects at once, so the colour changes before the 0.35 s scroll is over. When the
            // scroller later reports the same index, Select returns early.
            Select(index);
            if (scroller) scroller->ScrollTo(index, 0.35f, Ease::OutCubic);
        };
        // Without a scroller a click still selects, but nothing moves the cells.
        if (!scroller) return;
        scroller->OnPositionChanged([this](float position) { UpdatePosition(position); });
        scroller->OnSelectionChanged([this](int index) { Select(index); });
    }

private:
    void Select(int index) {
        // Repeated reports of the same index stop here, which saves refreshing the cells for
        // nothing.
        if (index == GetContext().selectedIndex) return;
        GetContext().selectedIndex = index;
        // The cells read the index only when their content is updated, so they have to be
        // refreshed to change colour.
        Refresh();
    }
};

// --- building the scene ------------------------------------------------------------------------

struct Place {
    // Brace lists elsewhere fill these four fields in this order, so they must not be reordered.
    // An empty list gives a square of 100 at the parent's centre.
    Vector2 anchor{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{};
    Vector2 size{100, 100};
};

// Used once and then dropped, while what it built lives on. That is why the handlers it adds
// capture references, copies or the engine pointer, and not the builder itself.
class Builder {
public:
    Builder(Engine& engine, ArtBook& art, Transform& canvas) : engine_(engine), art_(art), canvas_(canvas) {}

    // The order matters: the labels need the cameras, and the panel needs the singer from
    // BuildStage and the overlay label from BuildOverlay. Those pointers are null until their step
    // has run.
    void Build() {
        BuildCameras();
        BuildStage();
        BuildSortingAndSlicing();
        BuildOverlay();
        BuildCorners();
        BuildHealthBar();
        BuildPanel();
    }

private:
    // --- world ---------------------------------------------------------------------------------
    GameObject& Sprite(const char* name, SpritePtr sprite, Vector2 position, float scale, int order, int layer = 0) {
        GameObject& object = engine_.CreateObject(name);
        object.layer = layer;
        object.transform.localPosition = {position.x, position.y, 0};
        object.transform.localScale = {scale, scale, 1};
        auto& renderer = object.AddComponent<SpriteRenderer>();
        // May be null for an object whose animator supplies the pictures, such as the two singers
        // and the splash.
        renderer.sprite = std::move(sprite);
        renderer.sortingOrder = order;
        return object;
    }

    void BuildCameras() {
        GameObject& main = engine_.CreateObject("Main Camera");
        auto& camera = main.AddComponent<Camera>();
        camera.orthographicSize = 5;
        // Layer 0 is the default layer of Sprite, so world objects appear in this camera unless
        // they are given another one.
        camera.cullingMask = Camera::LayerBit(0);
        camera.clearBackground = true;
        camera.backgroundColor = {0.08f, 0.07f, 0.14f, 1};
        main.AddComponent<KeepWorldWidth>().baseSize = camera.orthographicSize;
        main_ = &camera;

        // Zoomed in, far away, on its own layer, drawn over the first.
        GameObject& overlay = engine_.CreateObject("Overlay Camera");
        // The layer mask already separates the two views; the distance also keeps the overlay's
        // objects away from the stage. They sit near x = 104.5, to the right of this camera's
        // centre.
        overlay.transform.localPosition = {100, 0, 0};
        auto& second = overlay.AddComponent<Camera>();
        second.orthographicSize = 3.5f;
        // A higher depth than the first camera's, so this view is drawn after it.
        second.depth = 1;
        second.cullingMask = Camera::LayerBit(kOverlayLayer);
        overlay.AddComponent<KeepWorldWidth>().baseSize = second.orthographicSize;
        overlay_ = &second;
    }

    void BuildStage() {
        // The order -100 puts the stage behind everything else. The scale of 1.75 is just a start,
        // as CoverView replaces it.
        GameObject& stage = Sprite("Stage", art_.Sprite("background/stage"), {0, 0}, 1.75f, -100);
        stage.GetComponent<SpriteRenderer>()->SetColor({0.55f, 0.55f, 0.65f, 1});
        stage.AddComponent<CoverView>().camera = main_;

        // The opponent plays states of a state machine: an idle loop and four sing poses that
        // hand back to it.
        auto machine = std::make_shared<StateMachine>();
        AnimatorLayer layer;
        // Builds a clip from an ArtBook key. The frame list is copied into the clip, which leaves
        // the shared list as it is.
        auto clip = [&](const std::string& key, ClipWrap wrap) {
            auto result = std::make_shared<AnimationClip>();
            const Kinetto::SharedFrames frames = art_.Frames(key);
            result->frames.assign(frames->begin(), frames->end());
            result->wrap = wrap;
            return result;
        };
        const std::string prefix = std::string("char/") + kOpponent + "/";
        // The last field names the state that follows; idle has none because it loops.
        layer.states.push_back({"idle", clip(prefix + "idle", ClipWrap::Loop), ""});
        // Each pose plays once and then hands over to idle. The state names are the words
        // OpponentCue plays, so the two must agree.
        for (const char* lane : kLanes) layer.states.push_back({lane, clip(prefix + lane, ClipWrap::Once), "idle"});
        machine->layers.push_back(std::move(layer));
        GameObject& opponent = Sprite("Opponent", nullptr, {-6.1f, -4.7f}, 0.8f, 0);
        opponent.AddComponent<StateAnimator>().stateMachine = machine;
        opponent.AddComponent<OpponentCue>();

        // The boyfriend plays frame animations of the sprite animator.
        GameObject& boyfriend = Sprite("Boyfriend", nullptr, {6.1f, -4.7f}, 0.8f, 0);
        auto& animator = boyfriend.AddComponent<Kinetto::SpriteAnimator>();
        // Read from the transform after Sprite has placed the object, so moving this line ahead of
        // the placement would store the wrong point.
        animator.DefaultPosition = boyfriend.transform.localPosition;
        const std::string bf = std::string("char/") + kBoyfriend + "/";
        auto animation = [&](const std::string& name, Kinetto::SpriteAnimationType type) {
            auto result = std::make_shared<Kinetto::SpriteAnimation>();
            result->Name = name;
            result->Frames = art_.Frames(bf + name);
            result->SpriteAnimationType = type;
            return result;
        };
        // Singer plays these by name: "idle" here and the four lane names below.
        animator.spriteAnimations.push_back(animation("idle", Kinetto::SpriteAnimationType::Looping));
        for (const char* lane : kLanes) animator.spriteAnimations.push_back(animation(lane, Kinetto::SpriteAnimationType::PlayOnce));
        // Kept for the Play button in the panel, which is built later.
        singer_ = &boyfriend.AddComponent<Singer>();
    }

    void BuildSortingAndSlicing() {
        // Made left to right, drawn by sorting order: the numbers under them tell the order.
        const int orders[4] = {1, 3, 0, 2};
        for (int i = 0; i < 4; ++i) {
            // The notes are 0.75 apart, at x -7.6, -6.85, -6.1 and -5.35, close enough to overlap.
            // Their middle is -6.475, where the caption below is centred.
            const Vector2 at{-7.6f + 0.75f * static_cast<float>(i), 2.9f};
            Sprite("Note", art_.Sprite(std::string("note/") + kLanes[static_cast<std::size_t>(i)]), at, 0.75f, orders[i]);
            WorldLabel(std::to_string(orders[i]).c_str(), *main_, {at.x, at.y - 0.85f}, 24, {60, 30});
        }
        WorldLabel("sorting order", *main_, {-6.475f, 1.65f}, 20, {220, 30});

        // Scale 1 matters here: the size set below is then the size in world units, as the caption
        // says.
        GameObject& sliced = Sprite("Sliced", art_.Sprite("ui/panel"), {-6.5f, 0.35f}, 1, 1);
        auto& renderer = *sliced.GetComponent<SpriteRenderer>();
        renderer.drawMode = SpriteDrawMode::Sliced;
        renderer.size = {3.2f, 1.0f};
        WorldLabel("sliced 3.2 x 1 units", *main_, {-6.5f, 0.35f}, 18, {220, 30});

        const std::string icon = std::string("icon/") + kOpponent;
        Sprite("Icon", art_.Sprite(icon), {5.6f, 3.0f}, 0.85f, 1);
        // Uses the same sprite and scale as the icon beside it, so the flip is the only
        // difference.
        Sprite("Flipped Icon", art_.Sprite(icon), {7.4f, 3.0f}, 0.85f, 1).GetComponent<SpriteRenderer>()->flipX = true;
        WorldLabel("as drawn", *main_, {5.6f, 2.15f}, 20, {130, 30});
        WorldLabel("flipX", *main_, {7.4f, 2.15f}, 20, {130, 30});
    }

    void BuildOverlay() {
        // Layer 8, seen only through the zoomed second camera: a receptor with a looping splash.
        const Vector2 at{104.5f, 0.45f};
        // Wraps one clip in a state machine with a single state and no following state, for things
        // that do nothing else.
        auto single = [](std::string name, std::shared_ptr<AnimationClip> clip) {
            auto machine = std::make_shared<StateMachine>();
            AnimatorLayer layer;
            layer.states.push_back({std::move(name), std::move(clip), ""});
            machine->layers.push_back(std::move(layer));
            return machine;
        };
        // A clip of curves only: the receptor breathes and keeps its picture.
        auto pulse = std::make_shared<AnimationClip>();
        // The curve ends at the value it began with, so a repeat does not jump. It starts at 0.5,
        // the scale the receptor is made with, and the same keys are used for Y to keep its
        // proportions.
        pulse->curves.push_back({ClipProperty::ScaleX, {{0, 0.5f}, {0.25f, 0.56f}, {0.5f, 0.5f}}});
        pulse->curves.push_back({ClipProperty::ScaleY, {{0, 0.5f}, {0.25f, 0.56f}, {0.5f, 0.5f}}});
        // Taking the first frame relies on ArtBook::Frames throwing for an empty list.
        Sprite("Receptor", art_.Frames("receptor/left/normal")->front(), at, 0.5f, 0, kOverlayLayer)
            .AddComponent<StateAnimator>()
            .stateMachine = single("pulse", pulse);
        auto splash = std::make_shared<AnimationClip>();
        const Kinetto::SharedFrames frames = art_.Frames("hitEffect/left");
        splash->frames.assign(frames->begin(), frames->end());
        splash->framesPerSecond = 10;
        // Order 1 draws the splash over the receptor, which has order 0 at the same point.
        Sprite("Splash", nullptr, at, 0.55f, 1, kOverlayLayer).AddComponent<StateAnimator>().stateMachine =
            single("splash", splash);
        // The label belongs to the canvas and not to the second camera's layer, so switching the
        // camera off would leave it. It is kept so the toggle can hide both.
        overlayLabel_ = &WorldLabel("camera 2: layer 8, size 3.5", *overlay_, {at.x, at.y - 1.1f}, 18, {290, 30});
    }

    // --- UI ------------------------------------------------------------------------------------
    GameObject& Rect(Transform& parent, const char* name, const Place& place) {
        GameObject& object = engine_.CreateObject(name, &parent);
        auto& rect = object.AddComponent<RectTransform>();
        // All four anchors meet in one point, which makes sizeDelta the plain size of the
        // rectangle.
        rect.SetAnchors(place.anchor);
        rect.pivot = place.pivot;
        rect.anchoredPosition = place.position;
        rect.sizeDelta = place.size;
        return object;
    }

    Image& Picture(Transform& parent, const char* name, const Place& place, SpritePtr sprite,
                   Image::Type type = Image::Type::Simple) {
        auto& image = Rect(parent, name, place).AddComponent<Image>();
        image.sprite = std::move(sprite);
        image.type = type;
        return image;
    }

    Text& Label(Transform& parent, const char* name, const Place& place, std::string text, float size,
                render::HorizontalAlign align = render::HorizontalAlign::Center) {
        auto& label = Rect(parent, name, place).AddComponent<Text>();
        label.text = std::move(text);
        label.fontSize = size;
        // Tags are read in every label, so text with angle brackets in it would be taken as
        // markup.
        label.richText = true;
        label.alignment = {align, render::VerticalAlign::Middle};
        return label;
    }

    GameObject& WorldLabel(const char* text, Camera& camera, Vector2 world, float size, Vector2 box) {
        // Anchored at the canvas corner with no offset, because FollowWorldPoint sets the real
        // position each late frame.
        Text& label = Label(canvas_, "World Label", {{0, 0}, {0.5f, 0.5f}, {}, box}, text, size);
        label.bold = true;
        auto& follow = label.gameObject().AddComponent<FollowWorldPoint>();
        follow.camera = &camera;
        follow.worldPoint = {world.x, world.y, 0};
        return label.gameObject();
    }

    void BuildCorners() {
        // Dark bands behind the corner labels keep them readable over the stage.
        for (const auto& [name, anchor, height] : {std::tuple{"Top Band", 1.0f, 64.0f}, std::tuple{"Bottom Band", 0.0f, 44.0f}}) {
            // The anchor value doubles as the pivot: 1 hangs the band down from the top edge, 0
            // stands it on the bottom edge.
            auto& band = Picture(canvas_, name, {{0, anchor}, {0.5f, anchor}, {}, {0, height}}, art_.Sprite("ui/white"));
            // Moves the right anchor to the far side. With a width of 0 in the size, the band is
            // then exactly as wide as the canvas.
            band.Rect()->anchorMax = {1, anchor};
            band.SetColor({0.04f, 0.03f, 0.08f, 0.55f});
            band.raycastTarget = false;
        }
        Label(canvas_, "Title", {{0, 1}, {0, 1}, {16, -10}, {520, 48}},
              "<b>Beat Duel</b>  <color=#ffd75a>gallery</color>", 34, render::HorizontalAlign::Left);
        Image& pause = Picture(canvas_, "Pause", {{1, 1}, {1, 1}, {-14, -10}, {56, 56}}, art_.Sprite("ui/pause"));
        auto& pauseButton = pause.gameObject().AddComponent<Button>();
        Engine* engine = &engine_;
        // Switches between stopped and normal speed. The handler holds the engine pointer, because
        // the builder is gone by the time of a click.
        pauseButton.onClick.AddListener([engine] { engine->timeScale = engine->timeScale > 0 ? 0.0f : 1.0f; });
        Label(canvas_, "Pause Hint", {{1, 1}, {1, 1}, {-80, -10}, {300, 56}}, "<color=#9aa4c8>pause the world</color>", 20,
              render::HorizontalAlign::Right);
        GameObject& readout = Label(canvas_, "Frame", {{0, 0}, {0, 0}, {16, 6}, {380, 32}}, "frame", 20,
                                    render::HorizontalAlign::Left)
                                  .gameObject();
        // Goes on the label's own object, since FrameReadout looks for its Text there.
        readout.AddComponent<FrameReadout>();
        Label(canvas_, "Hint", {{1, 0}, {1, 0}, {-16, 6}, {380, 32}}, "<color=#9aa4c8>drag the icon, Esc leaves</color>", 20,
              render::HorizontalAlign::Right);
    }

    // Stacks the bar from back to front: the frame, the opponent's colour at full width, and the
    // player's colour over it, filled in part. HealthSway then drives the fill and the icons.
    void BuildHealthBar() {
        Image& back = Picture(canvas_, "Health Bar", {{0.5f, 0}, {0.5f, 0}, {0, 88}, {520, 34}}, art_.Sprite("ui/slider/back"),
                              Image::Type::Sliced);
        GameObject& fillArea = Rect(back.transform(), "Fill Area", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 20}});
        Image& opponentSide = Picture(fillArea.transform, "Opponent Side", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 20}},
                                      art_.Sprite("ui/white"));
        opponentSide.SetColor({0.95f, 0.3f, 0.35f, 1});
        opponentSide.raycastTarget = false;
        Image& fill = Picture(fillArea.transform, "Fill", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 20}}, art_.Sprite("ui/white"),
                              Image::Type::Filled);
        // Must stay on the right, as HealthSway works out the split point for a fill that grows
        // from that side.
        fill.fillOrigin = Image::FillOrigin::Right;
        fill.SetColor({0.3f, 0.8f, 1.0f, 1});
        fill.raycastTarget = false;
        Image& opponent = Picture(back.transform(), "Opponent Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-34, 0}, {72, 72}},
                                  art_.Sprite(std::string("icon/") + kOpponent));
        // Both icons face the middle: the player's is mirrored, as the song screen does it.
        Image& boyfriend = Picture(back.transform(), "Boyfriend Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {34, 0}, {72, 72}},
                                   art_.Sprite(std::string("icon/") + kBoyfriend));
        opponent.transform().localScale = {1.25f, 1.25f, 1};
        // A negative X scale mirrors the icon without a second picture. HealthSway changes only
        // positions, so the mirroring lasts.
        boyfriend.transform().localScale = {-1.25f, 1.25f, 1};
        opponent.raycastTarget = boyfriend.raycastTarget = false;
        auto& sway = back.gameObject().AddComponent<HealthSway>();
        sway.fill = &fill;
        sway.opponentIcon = opponent.Rect();
        sway.boyfriendIcon = boyfriend.Rect();
        // The width of the fill, 500, and not that of the frame around it, 520.
        sway.barWidth = 500;
        Label(canvas_, "Health Caption", {{0.5f, 0}, {0.5f, 0}, {0, 22}, {400, 26}},
              "<color=#9aa4c8>filled bar, mirrored icon at -1.25</color>", 18);
    }

    void BuildPanel() {
        Image& panel = Picture(canvas_, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 26}, {620, 480}}, art_.Sprite("ui/panel"),
                               Image::Type::Sliced);
        panel.SetColor({1, 1, 1, 0.92f});
        Transform& p = panel.transform();
        // Two columns under the panel's top edge: the controls on the left, the list on the right.
        constexpr float kLeft = -148, kRight = 158;
        // Places things by the distance of their top edge from the panel's top. A y of 74 with a
        // height of 64 covers 74 to 138, and x moves the centre sideways from the panel's middle.
        auto below = [](float y, Vector2 size, float x) { return Place{{0.5f, 1}, {0.5f, 1}, {x, -y}, size}; };
        Label(p, "Heading", below(22, {300, 40}, kLeft), "Controls", 28).bold = true;

        // A button that plays a sound through an audio source, and makes the boyfriend sing.
        GameObject& speaker = engine_.CreateObject("Speaker");
        auto& source = speaker.AddComponent<AudioSource>();
        // The same 0.8 appears in the slider and as 80% in its label below. All three start out
        // equal because nothing is notified at the start.
        source.volume = 0.8f;
        Image& play = Picture(p, "Play", below(74, {240, 64}, kLeft), art_.Sprite("ui/button"), Image::Type::Sliced);
        Label(play.transform(), "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {240, 64}}, "Play sound", 26).bold = true;
        auto& button = play.gameObject().AddComponent<Button>();
        Ref<AudioSource> sourceRef(source);
        Ref<Singer> singer(singer_);
        auto clickSound = art_.ClickSound();
        // On the heap because the handler needs a counter that survives between clicks, and a
        // captured copy could not be changed in it.
        auto lane = std::make_shared<int>(0);
        button.onClick.AddListener([sourceRef, singer, clickSound, lane] {
            // Sound and singer are checked separately, so one still works if the other is gone.
            if (AudioSource* s = sourceRef.Get()) s->PlayOneShot(clickSound);
            if (Singer* who = singer.Get()) who->Sing(*lane);
            *lane = (*lane + 1) % 4;
        });

        // A slider for the source's volume.
        Text& volumeLabel = Label(p, "Volume Label", below(154, {280, 30}, kLeft), "Volume 80%", 22);
        Image& track = Picture(p, "Volume", below(190, {270, 28}, kLeft), art_.Sprite("ui/slider/back"), Image::Type::Sliced);
        GameObject& fillArea = Rect(track.transform(), "Fill Area", {});
        // Replaces the default placement from Rect: the area takes the size of the track.
        fillArea.GetComponent<RectTransform>()->Stretch();
        Image& fill = Picture(fillArea.transform, "Fill", {}, art_.Sprite("ui/slider/fill"), Image::Type::Sliced);
        GameObject& handleArea = Rect(track.transform(), "Handle Area", {});
        handleArea.GetComponent<RectTransform>()->Stretch();
        Image& handle = Picture(handleArea.transform, "Handle", {}, art_.Sprite("ui/slider/handle"));
        auto& slider = track.gameObject().AddComponent<Slider>();
        slider.fillRect = fill.Rect();
        slider.handleRect = handle.Rect();
        slider.handleRect->sizeDelta = {44, 16};  // as wide as it is tall: the track's height plus 16
        // Sets the knob without calling listeners; the source and the label already have this
        // value.
        slider.SetValueWithoutNotify(0.8f);
        Ref<Text> volumeText(volumeLabel);
        slider.onValueChanged.AddListener([sourceRef, volumeText](float value) {
            if (AudioSource* s = sourceRef.Get()) s->volume = value;
            // Rounds to the nearest percent: 0.567 shows 57, where a plain cast would show 56.
            if (Text* t = volumeText.Get()) t->text = "Volume " + std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
        });

        // A toggle for the second camera and its caption.
        Image& toggleBack = Picture(p, "Camera Toggle", below(236, {96, 51}, kLeft - 90), art_.Sprite("ui/toggle/off"));
        Image& toggleOn = Picture(toggleBack.transform(), "On", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {96, 51}}, art_.Sprite("ui/toggle/on"));
        auto& toggle = toggleBack.gameObject().AddComponent<Toggle>();
        // The "on" picture lies over the "off" picture, which stays behind it as the toggle's
        // background.
        toggle.graphic = &toggleOn;
        // Starts on to match the second camera, which is already showing.
        toggle.SetIsOnWithoutNotify(true);
        Label(p, "Toggle Label", below(246, {180, 30}, kLeft + 60), "Second camera", 22, render::HorizontalAlign::Left);
        Ref<Camera> overlay(overlay_);
        Ref<GameObject> overlayLabel(overlayLabel_);
        toggle.onValueChanged.AddListener([overlay, overlayLabel](bool on) {
            if (Camera* camera = overlay.Get()) camera->SetEnabled(on);
            if (GameObject* label = overlayLabel.Get()) label->SetActive(on);
        });

        Label(p, "Rich Text", below(302, {290, 84}, kLeft),
              "<color=#d278ff>left</color> <color=#46d8ff>down</color> <color=#52f06a>up</color> "
              "<color=#ff5a64>right</color>: rich text in colour, <b>bold</b> and plain",
              21);

        // An icon to drag anywhere on the screen.
        Image& sticker = Picture(p, "Sticker", below(382, {70, 70}, kLeft), art_.Sprite(std::string("icon/") + kBoyfriend));
        auto& drag = sticker.gameObject().AddComponent<PointerEvents>();
        Ref<RectTransform> stickerRect(sticker.Rect());
        // Written on press and read while dragging, so both handlers share one copy.
        auto grab = std::make_shared<Vector2>();
        drag.onDown.AddListener([stickerRect, grab](const PointerEventData& e) {
            // Remembers where in the icon it was grabbed, so it does not jump to the pointer. With
            // the pivot at (300, 200) and the pointer at (310, 190) the offset is (-10, 10);
            // dragging to (400, 300) puts the pivot at (390, 310).
            if (RectTransform* r = stickerRect.Get()) *grab = r->ScreenPivot() - e.position;
        });
        drag.onDrag.AddListener([stickerRect, grab](const PointerEventData& e) {
            if (RectTransform* r = stickerRect.Get()) r->SetScreenPosition(e.position + *grab);
        });
        Label(p, "Sticker Caption", below(450, {200, 26}, kLeft), "<color=#9aa4c8>drag me</color>", 20);

        Label(p, "List Heading", below(22, {280, 40}, kRight), "Scroll list", 28).bold = true;
        BuildCoverList(p, below(70, {260, 390}, kRight));
    }

    // The songs' covers in a list that scrolls by dragging or by tapping an item, snapping to
    // the item in focus.
    void BuildCoverList(Transform& parent, const Place& place) {
        Image& area = Picture(parent, "Cover List", place, nullptr);
        area.SetColor({0.05f, 0.04f, 0.12f, 0.5f});  // also what the pointer hits between cells
        // Cuts off the cells that stick out at the top and bottom of the list.
        area.gameObject().AddComponent<RectMask>();
        auto& scroller = area.gameObject().AddComponent<Scroller>();
        scroller.scrollSensitivity = 390.0f / 70.0f;  // a cell's height of drag moves one item
        auto& list = area.gameObject().AddComponent<CoverList>();
        // The share of the list's height between two cells: 70 of 390. The 390 is the height
        // BuildPanel gives the list, so a change there must be made here and in the sensitivity
        // too. Cells are 62 high, which leaves a gap of 8.
        list.cellInterval = 70.0f / 390.0f;
        list.scroller = &scroller;

        Image& cellBack = Picture(area.transform(), "Cover Cell", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {244, 62}}, art_.Sprite("ui/white"));
        cellBack.SetColor({0.22f, 0.2f, 0.4f, 1});
        GameObject& cell = cellBack.gameObject();
        // CoverCell fades the whole row through this group, picture and title together.
        cell.AddComponent<CanvasGroup>();
        auto& cellButton = cell.AddComponent<Button>();
        cellButton.pressedColor = {0.7f, 0.7f, 1.0f, 1};
        Picture(cell.transform, "Cover", {{0, 0.5f}, {0, 0.5f}, {6, 0}, {52, 52}}, nullptr).raycastTarget = false;
        Text& title = Label(cell.transform, "Title", {{0, 0.5f}, {0, 0.5f}, {68, 0}, {170, 56}}, "", 19, render::HorizontalAlign::Left);
        title.wrap = false;
        // Added after the background, the cover and the title, which its OnCreate looks up.
        cell.AddComponent<CoverCell>();
        // Only a pattern for the rows: switched off, it does not show as a row itself.
        cell.SetActive(false);
        list.cellTemplate = &cell;

        std::vector<CoverItem> items;
        for (const std::string& key : art_.CoverKeys()) {
            // "cover/Bundle_song" shows as the song over its bundle.
            const std::string name = key.substr(key.find('/') + 1);
            // Splits at the first underscore: "Pack_my_song" gives the bundle "Pack" and the song
            // "my_song". A name without one is used for both lines.
            const auto underscore = name.find('_');
            const std::string bundle = name.substr(0, underscore);
            const std::string song = underscore == std::string::npos ? name : name.substr(underscore + 1);
            items.push_back({art_.Sprite(key), "<b>" + song + "</b>\n<color=#9aa4c8>" + bundle + "</color>"});
        }
        // The count is read before the items are moved away on the next line.
        scroller.SetTotalCount(static_cast<int>(items.size()));
        list.UpdateContents(std::move(items));
        // Comes after the count and the contents, so there is something to jump to. Indexes start
        // at 0, so the list opens on its third item.
        scroller.JumpTo(2);
    }

    Engine& engine_;
    ArtBook& art_;
    Transform& canvas_;
    Camera* main_ = nullptr;
    Camera* overlay_ = nullptr;
    GameObject* overlayLabel_ = nullptr;
    Singer* singer_ = nullptr;
};

// Builds the scene once the catalogue has loaded the art and the sounds on its workers. On the
// manual clock it waits for them in its first frame, so a headless run does not depend on how
// fast the disk is.
class GalleryLoader : public Component {
public:
    Ref<Text> status;

    // The content folder is set first, because the catalogue used next is the current one. Throws
    // are left to BuildGallery, and OnFrame does nothing unless both loads were started.
    void Start(const fs::path& contentFolder) {
        scenes::UseContent(contentFolder);
        auto& catalogue = assets::Catalogue::Current();
        art_ = catalogue.LoadPathAsync<content::AuthoredArt>(content::kAuthoredArtFile);
        sounds_ = catalogue.LoadPathAsync<content::AuthoredSounds>(content::kAuthoredSoundsFile);
    }
    // Reports to the log and to the status line, so the cause can be seen with or without a
    // window. The line is still visible then, as it is hidden only after a complete build.
    void Fail(const std::string& problem) {
        const std::string message = "Cannot show the gallery: " + problem;
        Log::Warning(message);
        if (Text* label = status.Get()) label->text = "<color=#ff7070>" + message + "</color>";
    }

protected:
    void OnFrame() override {
        // True before Start has run and again after the build, which turns the loader into an idle
        // component.
        if (!art_ || !sounds_) return;
        Engine& engine = gameObject().engine();
        if (engine.GetClockMode() == Engine::ClockMode::Manual) {
            art_->Wait();
            sounds_->Wait();
        } else if (!art_->IsDone() || !sounds_->IsDone()) {
            // On the real clock the frame goes on and the check is repeated in the next, so the
            // window stays alive during loading.
            return;
        }
        // Emptied before the build is tried, so a failed build is reported once and not repeated
        // every frame.
        const auto art = std::move(art_);
        const auto sounds = std::move(sounds_);
        try {
            // Load errors become exceptions here, so they take the same path to the screen as a
            // missing key found while building.
            if (art->Failed()) throw std::runtime_error(art->Error());
            if (sounds->Failed()) throw std::runtime_error(sounds->Error());
            book_ = std::make_unique<ArtBook>(art->Result(), sounds->Result());
            // The loader sits on the canvas object, so its own transform is the canvas the builder
            // puts its UI under.
            Builder(engine, *book_, transform()).Build();
            if (Text* label = status.Get()) label->gameObject().SetActive(false);
        } catch (const std::exception& error) {
            Fail(error.what());
        }
    }

private:
    std::shared_ptr<assets::LoadHandle<content::AuthoredArt>> art_;
    std::shared_ptr<assets::LoadHandle<content::AuthoredSounds>> sounds_;
    std::unique_ptr<ArtBook> book_;
};

}  // namespace

// Returns before the gallery exists: it sets up the canvas and status line and starts loading, and
// the loader builds the rest in a later frame.
void BuildGallery(Engine& engine, const GalleryOptions& options) {
    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;

    GameObject& statusObject = engine.CreateObject("Status", &canvasObject.transform);
    // The text covers the whole canvas, so a long error message has room.
    statusObject.AddComponent<RectTransform>().Stretch();
    auto& status = statusObject.AddComponent<Text>();
    status.text = "Loading the gallery...";
    status.fontSize = 28;
    status.richText = true;
    status.alignment = {render::HorizontalAlign::Center, render::VerticalAlign::Middle};

    auto& loader = canvasObject.AddComponent<GalleryLoader>();
    // Set before Start, so that Fail has a label to write to if starting throws.
    loader.status = &status;
    try {
        loader.Start(options.contentFolder);
    } catch (const std::exception& error) {
        loader.Fail(error.what());
    }
}

}  // namespace scenes
