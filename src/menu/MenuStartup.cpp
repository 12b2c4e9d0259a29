// The menu's creation and start-up: the music, the main menu sliding in, and the free-play and
// story lists built once.
#include <optional>
#include <string>
#include <utility>

#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/AudioMisc.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

const platform::StaticResetRegistration resetInstance([] { MenuV2::Instance.Reset(); });

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

}  // namespace

std::string SongCount(std::size_t songs) { return std::to_string(songs) + (songs == 1 ? " Song" : " Songs"); }

void MenuV2::OnCreate() {
    if (!Instance) Instance = this;
}

void MenuV2::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

void MenuV2::OnFirstActive() {
    // A key pressed while a panel slides waits for the panel that comes, instead of being lost.
    platform::Navigation::HoldWhile(*this, [this] { return PanelsMoving(); });
    InitializeMenu();
}

void MenuV2::InitializeMenu() {
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();
    if (platform::AudioSource* music = mainMenu.musicSource.Get()) {
        music->volume = OptionsV2::menuVolume;
        music->Play();
    }
    for (const platform::Ref<BtnDifficulty>& difficulty : freePlay.btnDifficulties) {
        BtnDifficulty* live = difficulty.Get();
        if (!live) continue;
        live->Bind();
        if (!live->button) continue;
        live->button->onClick.AddListener([this, difficulty] {
            Play(AudioList::Click);
            if (BtnDifficulty* pressed = difficulty.Get()) BtnSelectDiff(pressed->ID);
        });
    }
    // A run that has just finished opens on its results, once; otherwise the main menu.
    std::optional<content::RunSummary> finished;
    if (auto* transition = content::LoadingTransition::instance.Get()) finished = std::exchange(transition->finishedRun, std::nullopt);
    if (!finished || !results.resultsPanel) ShowPanel(mainMenu.Menu, mainMenu.MenuSelection);
    LoadBundleAndSong();
    LoadStory();
    if (finished && results.resultsPanel) ShowResults(*finished);
}

const content::BundleAsyncData* MenuV2::Bundle(int id) const {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return nullptr;
    return &catalogue->bundleAsyncDatas[static_cast<std::size_t>(id)];
}

void MenuV2::LoadBundleAndSong() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    platform::Engine& engine = gameObject().engine();
    const platform::GameObject* bundleTemplate = freePlay.bundleButtonTemplate.Get();
    platform::RectTransform* bundleList = freePlay.bundleListRect.Get();
    if (catalogue && bundleTemplate && bundleList) {
        for (std::size_t n = 0; n < catalogue->bundleAsyncDatas.size(); ++n) {
            const content::BundleAsyncData& bundle = catalogue->bundleAsyncDatas[n];
            platform::GameObject& object = engine.Instantiate(*bundleTemplate, &bundleList->transform());
            object.SetActive(true);
            object.name = "Bundle " + std::to_string(n);
            BundleButtonV2* entry = object.GetComponent<BundleButtonV2>();
            if (!entry) continue;
            entry->Bind();
            if (entry->bundleNameText) entry->bundleNameText->text = bundle.BundleName;
            if (entry->songsAmountText) entry->songsAmountText->text = SongCount(bundle.songs.size());
            entry->bundleID = static_cast<int>(n);
            if (entry->background) entry->background->SetColor(freePlay.bundleColor.ToColor());
            if (entry->button) {
                entry->button->onClick.AddListener([this, entry] {
                    Play(AudioList::Click);
                    ChangeBundle(entry->bundleID);
                });
            }
            freePlay.ListBundleButton.emplace_back(entry);
        }
    }
    for (int i = 0; i < 12; ++i) CreateSongButton();
}

SongButtonV2& MenuV2::CreateSongButton() {
    platform::RectTransform* songList = freePlay.songListRect.Get();
    platform::GameObject& object =
        gameObject().engine().Instantiate(*freePlay.songButtonTemplate, songList ? &songList->transform() : nullptr);
    object.name = "Song " + std::to_string(freePlay.songsPool.size());
    object.SetActive(false);
    SongButtonV2* entry = object.GetComponent<SongButtonV2>();
    if (entry) entry->Bind();
    freePlay.songsPool.emplace_back(entry);
    if (entry && entry->button) {
        entry->button->onClick.AddListener([this, entry] {
            Play(AudioList::Click);
            HighlightSong(entry);
            ChangeSong(entry->songID);
        });
    }
    return *entry;
}

SongButtonV2& MenuV2::GetSongPool() {
    for (const platform::Ref<SongButtonV2>& entry : freePlay.songsPool) {
        if (SongButtonV2* live = entry.Get(); live && !live->gameObject().ActiveSelf()) return *live;
    }
    return CreateSongButton();
}

}  // namespace menu
