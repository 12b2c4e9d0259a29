/*
 * Assembles by hand the scene a week controller runs in and drives it frame by frame. The
 * constructor makes the game objects, links singers, camera and canvas to one another through the
 * song, and then runs the first frames. Build puts a controller under that canvas, after which
 * tests advance time by stepping. Time is counted in engine frames from a marked frame, so results
 * do not depend on how fast the machine runs.
 */
#include "story/StoryKit.h"

#include "animation/SpriteAnimator.h"
#include "content/LoadingTransition.h"
#include "gameplay/CameraMovement.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "story/CutsceneFactory.h"

namespace story_test {

// Ignores the name and makes a new sprite on each call, so two calls with the same name give
// different pictures. Keep the pointer to compare against later.
platform::SpritePtr Picture(const std::string&) { return std::make_shared<platform::render::Sprite>(); }

content::AudioClipPtr Clip(double seconds) {
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->name = "silence";
    // The cast cuts to a whole number before the doubling, so the sample count is always even. The
    // length must not be negative.
    clip->samples.assign(static_cast<std::size_t>(seconds * platform::audio::kMixerSampleRate) * 2, 0);
    return clip;
}

std::vector<content::Anims> Skin(const std::string& prefix, std::size_t places) {
    std::vector<content::Anims> skin;
    for (std::size_t i = 0; i < places; ++i) {
        content::Anims anims;
        // One single-frame list for each place, in index order; zero places give an empty skin.
        anims.anims = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture(prefix + std::to_string(i))});
        skin.push_back(anims);
    }
    return skin;
}

namespace {

// Takes the first names of the table in order: 1 place gives only the idle, 5 add the four sing
// poses, 9 the misses too. More than 9 would read past the table.
Kinetto::SpriteAnimator& MakeSinger(testing_support::HeadlessGame& game, const std::string& name, std::size_t places) {
    platform::GameObject& object = game.MakeObject(name);
    object.AddComponent<platform::SpriteRenderer>();
    auto& animator = object.AddComponent<Kinetto::SpriteAnimator>();
    static const char* kNames[] = {"Idle Loop",      "Sing Left",      "Sing Down",    "Sing Up",        "Sing Right",
                                   "Sing Left Miss", "Sing Down Miss", "Sing Up Miss", "Sing Right Miss"};
    for (std::size_t i = 0; i < places; ++i) {
        auto animation = std::make_shared<Kinetto::SpriteAnimation>();
        animation->Name = kNames[i];
        animation->Frames = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture(name + std::to_string(i))});
        animator.spriteAnimations.push_back(animation);
    }
    return animator;
}

}  // namespace

StoryKit::StoryKit(std::vector<std::string> weekSongs) : game_(kFps) {
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);

    platform::GameObject& carrier = game_.MakeObject("Loading Transition");
    transition_ = &carrier.AddComponent<content::LoadingTransition>();
    transition_->ListStoryAssetName = std::move(weekSongs);
    transition_->isStoryMode = true;

    platform::GameObject& cameraObject = game_.MakeObject("Main Camera");
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera_ = &cameraObject.AddComponent<gameplay::CameraMovement>();

    opponent_ = &MakeSinger(game_, "Opponent", 5);
    boyfriend_ = &MakeSinger(game_, "Boyfriend", 9);
    companion_ = &MakeSinger(game_, "Companion", 1);

    platform::GameObject& songObject = game_.MakeObject("Song");
    song_ = &songObject.AddComponent<gameplay::Song>();
    song_->cameras.mainCamera = &camera;
    song_->stage.opponentAnimator = opponent_;
    song_->stage.boyfriendAnimator = boyfriend_;
    song_->stage.girlfriendAnimator = companion_;
    song_->isStoryMode = true;
    // Must exist before the next line writes the skin through it.
    song_->songAsyncData = std::make_shared<content::SongAsyncData>();
    song_->songAsyncData->Animations = Skin("songSkin", 5);

    platform::GameObject& canvas = game_.MakeObject("Battle Canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>();
    canvas_ = &canvas.transform;
    Step(2);  // first activations
    opponent_->spriteRenderer = opponent_->gameObject().GetComponent<platform::SpriteRenderer>();
}

// Members are destroyed in reverse order of declaration, so media_ goes while the engine it was
// made with still exists.
StoryKit::~StoryKit() = default;

story::AbstractStoryObject* StoryKit::Build(const content::WeekRecord& week) {
    story::AbstractStoryObject* controller = story::CutsceneFactory::Create(week, *canvas_);
    // This frame counts towards SinceMark, so call Mark() after Build to time from the finished
    // controller.
    Step(1);
    return controller;
}

void StoryKit::StepTo(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.29 * 100 comes out just under 29 and would
    // otherwise be cut to 28. A time already reached steps nothing.
    const auto frames = static_cast<std::uint64_t>(seconds * kFps + 0.5);
    while (Engine().FrameCount() - markFrame_ < frames) Step(1);
}

// Before any Mark() the marked frame is 0, so the constructor's frames count too.
double StoryKit::SinceMark() { return static_cast<double>(game_.engine().FrameCount() - markFrame_) * kFrame; }

void StoryKit::PressSkip() {
    using platform::render::InputEventType;
    using platform::render::Key;
    // Both events are only queued here; the caller has to step. The release follows the press so
    // that Space is not left held.
    media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, Key::Space));
    media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, Key::Space));
}

}  // namespace story_test
