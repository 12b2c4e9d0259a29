/*
 * Builds in code the objects each week's story controller works with, and fills the controller's
 * fields from the week's record. A builder makes the controller under the given parent, adds the
 * panel, pictures and text its scene needs, and returns it without starting it: the script runs
 * later, through Init. Siblings are drawn in the order they are made, so what must lie on top is
 * made last. Parts that a script reveals later start inactive or transparent. The dialog weeks
 * share the panel, speech box and typing sound helpers.
 */
#include "story/WeekLayouts.h"

#include <memory>

#include "animation/SpriteAnimator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/animator/AnimationClip.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/SpriteRenderer.h"
#include "story/BrindleStoryObject.h"
#include "story/SubtitleDisplayer.h"
#include "story/SubtitleOverlay.h"
#include "story/KaldorStoryObject.h"
#include "story/OmbrinStoryObject.h"
#include "story/QuillonStoryObject.h"
#include "story/TavishStoryObject.h"
#include "story/VondraStoryObject.h"
#include "story/ZanthorStoryObject.h"
#include "story/ZorvikStoryObject.h"

namespace story {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::RectTransform;
using platform::Text;
using platform::Transform;
using platform::Vector2;
namespace render = platform::render;

// Canvas units of the battle canvas while a cutscene shows (it matches the height, 720).
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kCentre{0.5f, 0.5f};

platform::Engine& EngineOf(Transform& parent) { return parent.gameObject().engine(); }

// The anchor is a single point of the parent, and position runs from it to the rectangle's own
// pivot. With kBottom, position {0, 30} and pivot {0.5, 0}, the lower edge sits 30 units above the
// parent's bottom; the default pivot would put the centre there.
RectTransform& Rect(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& object = EngineOf(parent).CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

RectTransform& Stretched(Transform& parent, std::string name) {
    GameObject& object = EngineOf(parent).CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.Stretch();
    return rect;
}

// raycast is off unless asked for, so pictures and boxes over the panel let a tap through to the
// backdrop's skip button.
Image& AddImage(RectTransform& rect, platform::SpritePtr sprite, Color color = Color::White(), bool raycast = false) {
    auto& image = rect.gameObject().AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.SetColor(color);
    image.raycastTarget = raycast;
    return image;
}

// Sprites of different proportions share the same square slots, so the aspect is kept: one twice
// as tall as wide fills the height of a 400 by 400 slot and half its width.
Image& AddPicture(RectTransform& rect, platform::SpritePtr sprite) {
    Image& image = AddImage(rect, std::move(sprite));
    image.preserveAspect = true;
    return image;
}

Text& AddLabel(RectTransform& rect, float fontSize, Color color, render::TextAlignment alignment) {
    auto& label = rect.gameObject().AddComponent<Text>();
    label.fontSize = fontSize;
    label.SetColor(color);
    label.alignment = alignment;
    label.bold = true;
    return label;
}

constexpr render::TextAlignment kTopLeft{render::HorizontalAlign::Left, render::VerticalAlign::Top};
constexpr render::TextAlignment kMiddle{render::HorizontalAlign::Center, render::VerticalAlign::Middle};
// Serves as both the control's object name and the focus scope's default selection, which have to
// be the same string.
constexpr const char* kNextControl = "Next";

// The controller's own object, stretched over the canvas, with the typing sound.
template <class T>
T& MakeController(Transform& parent, const char* name) {
    // The typing sound is not added here: builders whose controller types text call AddTypingSound
    // next.
    RectTransform& root = Stretched(parent, name);
    T& controller = root.gameObject().template AddComponent<T>();
    return controller;
}

platform::AudioSource& AddTypingSound(GameObject& object, const content::WeekRecord& week) {
    auto& source = object.AddComponent<platform::AudioSource>();
    source.clip = week.typingSound;
    return source;
}

// The full-screen dialog panel: a dimmed backdrop that is also the skip control for a tap
// anywhere. It is a focus scope, so Enter and a pad's A press its "Next" control (added last,
// over everything the week puts on the panel).
RectTransform& MakePanel(DialogStoryObject& controller, const content::WeekRecord& week) {
    RectTransform& panel = Stretched(controller.transform(), "Story Panel");
    // One group over the whole panel, so its alpha applies to everything on it at once.
    controller.StoryPanel = &panel.gameObject().AddComponent<platform::CanvasGroup>();
    // Without a background sprite this is a dark tint at 0.55 alpha, so the stage still shows
    // through. It takes raycasts because a tap has to hit a graphic for the button to fire.
    AddImage(panel, week.panelBackground, week.panelBackground ? Color::White() : Color{0.02f, 0.02f, 0.06f, 0.55f}, true);
    DialogStoryObject* dialog = &controller;
    auto& backdrop = panel.gameObject().AddComponent<platform::Button>();
    backdrop.navigable = false;  // the arrows and the pad select "Next" instead
    backdrop.onClick.AddListener([dialog] { dialog->Btn_Skip(); });
    panel.gameObject().AddComponent<platform::FocusScope>().defaultSelection = kNextControl;
    panel.gameObject().SetActive(false);
    return panel;
}

// The skip/continue control in the speech box's lower right corner, where the selection
// outline shows a keyboard or pad player what Enter or A does.
void AddNextControl(DialogStoryObject& controller, RectTransform& panel) {
    // Centred at {470, 58}, it covers 395 to 545 across and 35 to 81 up, inside the speech box,
    // which reaches 560 across and starts 30 up.
    RectTransform& next = Rect(panel.transform(), kNextControl, kBottom, {470, 58}, {150, 46});
    AddImage(next, nullptr, Color{0.2f, 0.2f, 0.32f, 0.9f}, true);
    DialogStoryObject* dialog = &controller;
    next.gameObject().AddComponent<platform::Button>().onClick.AddListener([dialog] { dialog->Btn_Skip(); });
    RectTransform& label = Stretched(next.transform(), "Next Label");
    AddLabel(label, 26, Color::White(), kMiddle).text = "Next";
}

// Tavish's script changes the box picture with each speech step, so the box is handed back along
// with the text. Both pointers are non-owning.
struct SpeechBox {
    Image* box = nullptr;
    Text* text = nullptr;
};

SpeechBox MakeSpeechBox(Transform& parent, const content::WeekRecord& week) {
    RectTransform& box = Rect(parent, "Speech Box", kBottom, {0, 30}, {1120, 220}, {0.5f, 0});
    SpeechBox made;
    made.box = &AddImage(box, week.speechBox, week.speechBox ? Color::White() : Color{0.08f, 0.08f, 0.14f, 0.92f});
    // Nine-slice drawing keeps the sprite's corners undistorted at this wide size.
    made.box->type = Image::Type::Sliced;
    RectTransform& text = Stretched(box.transform(), "Dialog Text");
    // On a stretched rectangle this size is added to the parent's, so the text area is 1024 by 156
    // inside the 1120 by 220 box.
    text.sizeDelta = {-96, -64};
    made.text = &AddLabel(text, 34, week.textColour.ToColor(), kTopLeft);
    return made;
}

// Portrait slots above the speech box: 0 on the left, 1 on the right, 2 in the middle.
std::vector<platform::Ref<Image>> MakePortraits(Transform& parent, const content::WeekRecord& week, int slots) {
    // One entry per slot, so slots must be 3 or less. The pictures start at height 236 and the
    // speech box ends at 250, so a box made afterwards covers their lowest 14 units.
    static constexpr float kX[] = {-380, 380, 0};
    std::vector<platform::Ref<Image>> portraits;
    for (int i = 0; i < slots; ++i) {
        RectTransform& slot = Rect(parent, "Portrait " + std::to_string(i), kBottom, {kX[i], 236}, {400, 400}, {0.5f, 0});
        platform::SpritePtr first;
        const auto at = static_cast<std::size_t>(i);
        // The portrait list wins, then the first picture of the sprite list at the same index.
        // With one portrait and three sprite lists, slot 0 uses the portrait and slots 1 and 2
        // their lists; with neither, the slot has no sprite.
        if (at < week.portraits.size()) first = week.portraits[at];
        else if (at < week.sprites.size() && !week.sprites[at].sprites.empty()) first = week.sprites[at].sprites.front();
        portraits.push_back(&AddPicture(slot, first));
        slot.gameObject().SetActive(false);
    }
    return portraits;
}

// The subtitles over a week's video, laid out as every video shows them, with the SubRip text
// the week's record read; started and stopped with the video.
template <class T>
void AddVideoSubtitles(T& controller, const content::WeekRecord& week) {
    if (week.subtitles.empty()) return;
    SubtitleDisplayer& subtitles = BuildSubtitleOverlay(controller.gameObject().engine(), week.video);
    // This text wins over an .srt file found by the overlay, since the file is read only when the
    // text is empty.
    subtitles.Subtitle = week.subtitles;
    // The overlay is a root object, not a child of the controller, and the listeners hold plain
    // pointers to the two: both have to last until the final video event.
    SubtitleDisplayer* shown = &subtitles;
    T* playing = &controller;
    controller.onVideoStarted.AddListener([shown, playing] { shown->StartSubtitles(playing->CurrentVideo()); });
    controller.onVideoEnded.AddListener([shown] { shown->StopSubtitles(); });
}

// To be done before Init: Vondra's script keeps a pointer into songDatas while it types, and
// assigning the list again could leave it dangling.
void FillPortraitDialog(PortraitDialogStoryObject& controller, const content::WeekRecord& week) {
    controller.timeDelay = week.timeDelay;
    controller.sprites = week.sprites;
    controller.songDatas = week.songDatas;
}

}  // namespace

AbstractStoryObject* BuildKaldor(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<KaldorStoryObject>(parent, "Kaldor Story");
    controller.audioSourceText = &AddTypingSound(controller.gameObject(), week);
    RectTransform& panel = MakePanel(controller, week);
    // Portraits and box share one layer, so the speech can be hidden as a whole while the panel
    // stays open.
    RectTransform& speech = Stretched(panel.transform(), "BG Speech");
    controller.BG_Speech = &speech.gameObject();
    controller.Portraits = MakePortraits(speech.transform(), week, 3);
    controller.DialogText = MakeSpeechBox(speech.transform(), week).text;

    // Made after the speech layer, so the card covers it. Without a title picture it is opaque
    // black, with the text alone on it.
    RectTransform& card = Stretched(panel.transform(), "Sigma Image");
    controller.SigmaImage = &card.gameObject().AddComponent<platform::CanvasGroup>();
    AddImage(card, week.titleCard, week.titleCard ? Color::White() : Color{0, 0, 0, 1});
    RectTransform& cardText = Rect(card.transform(), "Sigma Text", kCentre, {0, 0}, {1000, 120});
    controller.SigmaText = &AddLabel(cardText, 64, Color::White(), kMiddle);
    card.gameObject().SetActive(false);
    FillPortraitDialog(controller, week);
    AddNextControl(controller, panel);
    return &controller;
}

AbstractStoryObject* BuildVondra(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<VondraStoryObject>(parent, "Vondra Story");
    controller.audioSourceText = &AddTypingSound(controller.gameObject(), week);
    RectTransform& panel = MakePanel(controller, week);
    controller.Portraits = MakePortraits(panel.transform(), week, 2);
    controller.DialogText = MakeSpeechBox(panel.transform(), week).text;
    FillPortraitDialog(controller, week);
    AddNextControl(controller, panel);
    return &controller;
}

AbstractStoryObject* BuildBrindle(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<BrindleStoryObject>(parent, "Brindle Story");
    controller.audioSourceText = &AddTypingSound(controller.gameObject(), week);
    RectTransform& panel = MakePanel(controller, week);

    // The sub-scene layer under the speech, the transformation on top of its pictures.
    RectTransform& sub = Stretched(panel.transform(), "Sub OB");
    controller.SubOB = &sub.gameObject().AddComponent<platform::CanvasGroup>();
    // Indexes match the record's: controller.SubObjects[i] shows week.SubObjects[i].
    for (std::size_t i = 0; i < week.SubObjects.size(); ++i) {
        RectTransform& picture = Stretched(sub.transform(), "Sub Object " + std::to_string(i));
        AddImage(picture, week.SubObjects[i]);
        picture.gameObject().SetActive(false);
        controller.SubObjects.push_back(&picture.gameObject());
    }
    RectTransform& orvelle = Stretched(sub.transform(), "Orvelle CG");
    controller.OrvelleCG = &orvelle.gameObject().AddComponent<platform::CanvasGroup>();
    // OrvelleFrames is dereferenced from here on, so the record must hold a list, even if an empty
    // one.
    AddImage(orvelle, week.OrvelleFrames->empty() ? nullptr : week.OrvelleFrames->front());
    {
        auto idle = std::make_shared<platform::AnimationClip>();
        // A single still picture for the state the machine starts in, so the transformation does
        // not play until the "Orvelle" state is entered.
        idle->frames = {week.OrvelleFrames->empty() ? nullptr : week.OrvelleFrames->front()};
        idle->wrap = platform::ClipWrap::Once;
        auto transform = std::make_shared<platform::AnimationClip>();
        transform->frames = *week.OrvelleFrames;
        // One null frame keeps the clip from being empty when the week has no pictures.
        if (transform->frames.empty()) transform->frames.push_back(nullptr);
        transform->framesPerSecond = week.OrvelleFramesPerSecond;
        transform->wrap = platform::ClipWrap::Once;
        auto machine = std::make_shared<platform::StateMachine>();
        machine->layers.push_back({"Base Layer", {{"Idle", idle, ""}, {"Orvelle", transform, ""}}, "Idle"});
        auto& animator = orvelle.gameObject().AddComponent<platform::StateAnimator>();
        animator.stateMachine = machine;
        animator.DrawInto<Image>();
        controller.OrvelleAnim = &animator;
    }
    orvelle.gameObject().SetActive(false);
    sub.gameObject().SetActive(false);

    RectTransform& speech = Stretched(panel.transform(), "Speech");
    // Speech and sub-scene each have a CanvasGroup of their own, so either can fade without the
    // other.
    controller.Speech = &speech.gameObject().AddComponent<platform::CanvasGroup>();
    controller.Portraits = MakePortraits(speech.transform(), week, 3);
    controller.DialogText = MakeSpeechBox(speech.transform(), week).text;
    controller.OrvelleTransform = week.OrvelleTransform;
    FillPortraitDialog(controller, week);
    AddNextControl(controller, panel);
    return &controller;
}

AbstractStoryObject* BuildTavish(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<TavishStoryObject>(parent, "Tavish Story");
    controller.audioSourceText = &AddTypingSound(controller.gameObject(), week);
    controller.timeDelay = week.timeDelay;
    RectTransform& panel = MakePanel(controller, week);

    // The first of three sibling groups, all left inactive: ShowOnly turns on the one a step
    // needs. Their pictures start without a sprite because each step sets its own.
    RectTransform& pictures = Stretched(panel.transform(), "Image Only Group");
    controller.ImageOnlyGroup = &pictures.gameObject();
    RectTransform& picture = Stretched(pictures.transform(), "Image Only");
    controller.ImageOnly = &AddImage(picture, nullptr);
    pictures.gameObject().SetActive(false);

    RectTransform& speech = Stretched(panel.transform(), "Speech Group");
    controller.SpeechGroup = &speech.gameObject();
    RectTransform& enemy = Rect(speech.transform(), "Enemy Avar", kBottom, {-380, 236}, {400, 400}, {0.5f, 0});
    controller.EnemyAvar = &AddPicture(enemy, nullptr);
    RectTransform& bf = Rect(speech.transform(), "Boyfriend Avar", kBottom, {380, 236}, {400, 400}, {0.5f, 0});
    controller.BoyfriendAvar = &AddPicture(bf, nullptr);
    SpeechBox box = MakeSpeechBox(speech.transform(), week);
    controller.dialogBox = box.box;
    controller.txt_Dialog = box.text;
    speech.gameObject().SetActive(false);

    RectTransform& frames = Stretched(panel.transform(), "Animation Group");
    controller.AnimationGroup = &frames.gameObject();
    RectTransform& frame = Stretched(frames.transform(), "Anim Image");
    controller.animImage = &AddImage(frame, nullptr);
    frames.gameObject().SetActive(false);

    controller.songs = week.songs;
    AddNextControl(controller, panel);
    return &controller;
}

AbstractStoryObject* BuildZorvik(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<ZorvikStoryObject>(parent, "Zorvik Story");
    controller.audioSourceText = &AddTypingSound(controller.gameObject(), week);
    controller.timeDelay = week.timeDelay;
    // An empty name leaves the controller's own value in place.
    if (!week.video.empty()) controller.video = week.video;
    RectTransform& panel = MakePanel(controller, week);
    RectTransform& zorvik = Rect(panel.transform(), "Zorvik Avar", kBottom, {-380, 236}, {400, 400}, {0.5f, 0});
    AddPicture(zorvik, week.ZorvikAvar);
    controller.ZorvikAvar = &zorvik.gameObject();
    RectTransform& bf = Rect(panel.transform(), "BF Avar", kBottom, {380, 236}, {400, 400}, {0.5f, 0});
    AddPicture(bf, week.BFAvar);
    controller.BFAvar = &bf.gameObject();
    RectTransform& gf = Rect(panel.transform(), "GF Avar", kBottom, {0, 236}, {400, 400}, {0.5f, 0});
    // Starts on the first picture of GFSprite, or on none when the list is empty; the whole list
    // goes to the controller below.
    controller.GFAvar = &AddPicture(gf, week.GFSprite.empty() ? nullptr : week.GFSprite.front());
    for (GameObject* avatar : {&zorvik.gameObject(), &bf.gameObject(), &gf.gameObject()}) avatar->SetActive(false);
    SpeechBox box = MakeSpeechBox(panel.transform(), week);
    controller.DialogBox = box.box;
    controller.DialogText = box.text;
    controller.audioClips = week.audioClips;
    controller.GFSprite = week.GFSprite;
    controller.DialogSprite = week.DialogSprite;
    controller.DialogData = week.DialogData;
    AddVideoSubtitles(controller, week);
    AddNextControl(controller, panel);
    return &controller;
}

// This scene plays over the running song, so it has no dialog panel, typing sound or "Next"
// control.
AbstractStoryObject* BuildQuillon(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<QuillonStoryObject>(parent, "Quillon Story");
    platform::Engine& engine = EngineOf(parent);
    controller.SkinsBF = week.SkinsBF;
    controller.Portrait = week.Portrait;
    controller.DeadPortrait = week.DeadPortrait;
    controller.BFScaredAnim = week.BFScaredAnim;
    // The three are taken by position, so the record's order decides which is which. With fewer
    // than three none is set and the flag stays false; a fourth or later one is ignored.
    controller.hasCharacters = week.Characters.size() >= 3;
    if (controller.hasCharacters) {
        controller.Green = week.Characters[0];
        controller.Orange = week.Characters[1];
        controller.Purple = week.Characters[2];
    }

    // Templates in the stage, copied by the script.
    GameObject& light = engine.CreateObject("Quillon Light");
    auto& lightSprite = light.AddComponent<platform::SpriteRenderer>();
    lightSprite.sprite = week.Light;
    lightSprite.sortingOrder = 6;
    light.SetActive(false);
    controller.Light = &light;
    GameObject& sceneAnim = engine.CreateObject("Quillon Scene Anim");
    sceneAnim.AddComponent<platform::SpriteRenderer>();
    sceneAnim.AddComponent<Kinetto::SpriteAnimator>();
    sceneAnim.SetActive(false);
    controller.SceneAnim = &sceneAnim;

    // The dark cover leaves the close-up in sight: its authored colour is not fully opaque.
    RectTransform& cover = Stretched(controller.transform(), "Black Screen");
    // Left active, so the stage is dark as soon as the layout is shown. At 0.82 alpha, 18 percent
    // of what lies behind comes through. The text and the walker are made after it and so are not
    // dimmed.
    controller.BlackScreen = &AddImage(cover, nullptr, Color{0, 0, 0, 0.82f});
    // Above the health bar and its icons, in the lower part of the close-up.
    RectTransform& text = Rect(controller.transform(), "BF Text", kBottom, {0, 250}, {1000, 90});
    controller.BF_text = &AddLabel(text, 48, Color::White(), kMiddle);
    // Starts off screen to the right: its left edge is 900 - 130 = 770 units from the centre,
    // while a 16:9 canvas 720 high ends at 640.
    RectTransform& walker = Rect(controller.transform(), "Blue Walk", kCentre, {900, -60}, {260, 420});
    AddPicture(walker, week.BlueWalk);
    controller.BlueWalk = &walker;
    return &controller;
}

// Puts nothing on the canvas: the controller just carries data, with the health colours converted
// in the record's order.
AbstractStoryObject* BuildOmbrin(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<OmbrinStoryObject>(parent, "Ombrin Story");
    controller.Skins = week.Skins;
    controller.IconPortrait = week.IconPortrait;
    for (const content::Color32& colour : week.HealthColors) controller.HealthColors.push_back(colour.ToColor());
    return &controller;
}

AbstractStoryObject* BuildZanthor(const content::WeekRecord& week, Transform& parent) {
    auto& controller = MakeController<ZanthorStoryObject>(parent, "Zanthor Story");
    if (!week.video.empty()) controller.video = week.video;
    controller.Intro = week.Intro;
    RectTransform& overlay = Stretched(controller.transform(), "Overlay");
    Color colour = week.imageColour.ToColor();
    // Red, green and blue stay as authored, so raising the alpha is enough to bring the overlay
    // into sight.
    colour.a = 0;  // transparent until the flash
    controller.image = &AddImage(overlay, week.image, colour);
    AddVideoSubtitles(controller, week);
    return &controller;
}

}  // namespace story
