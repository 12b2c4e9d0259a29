// The menu's creation and start-up: the music, the main menu sliding in, and the free-play and
// story lists built, the free-play bundles following the catalogue when it changes.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/AudioMisc.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"

#include <algorithm>
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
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
    if (musicSource) {
        musicSource->volume = OptionsV2::menuVolume;
        musicSource->Play();
    }
    for (BtnDifficulty* difficulty : btnDifficulties) {
        if (difficulty) difficulty->Bind();
        if (!difficulty || !difficulty->button) continue;
        difficulty->button->onClick.AddListener([this, difficulty] {
            Play(AudioList::Click);
            BtnSelectDiff(difficulty->ID);
        });
    }
    // A run that has just finished opens on its results, once; otherwise the main menu.
    std::optional<content::RunSummary> finished;
    if (auto* transition = content::LoadingTransition::instance.Get()) finished = std::exchange(transition->finishedRun, std::nullopt);
    if (!finished || !resultsPanel) ShowPanel(Menu, MenuSelection);
    LoadBundleAndSong();
    LoadStory();
    if (finished && resultsPanel) ShowResults(*finished);
}

const content::BundleAsyncData* MenuV2::Bundle(int id) const {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return nullptr;
    return &catalogue->bundleAsyncDatas[static_cast<std::size_t>(id)];
}

void MenuV2::LoadBundleAndSong() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (catalogue && bundleButtonTemplate && bundleListRect) {
        for (std::size_t n = 0; n < catalogue->bundleAsyncDatas.size(); ++n) AddBundleButton(n);
        shownListVersion_ = catalogue->listVersion;
    }
    for (int i = 0; i < 12; ++i) CreateSongButton();
}

void MenuV2::AddBundleButton(std::size_t n) {
    const content::BundleAsyncData& bundle = content::MenuAsyncData::Instance.Get()->bundleAsyncDatas[n];
    platform::GameObject& object = gameObject().engine().Instantiate(*bundleButtonTemplate, bundleListRect);
    object.SetActive(true);
    object.name = "Bundle " + std::to_string(n);
    BundleButtonV2* entry = object.GetComponent<BundleButtonV2>();
    if (!entry) return;
    entry->Bind();
    if (entry->bundleNameText) entry->bundleNameText->text = bundle.BundleName;
    if (entry->songsAmountText) entry->songsAmountText->text = SongCount(bundle.songs.size());
    entry->bundleID = static_cast<int>(n);
    if (entry->background) entry->background->SetColor(bundleColor.ToColor());
    if (entry->button) {
        entry->button->onClick.AddListener([this, entry] {
            Play(AudioList::Click);
            ChangeBundle(entry->bundleID);
        });
    }
    ListBundleButton.push_back(entry);
}

void MenuV2::OnFrame() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (catalogue && shownListVersion_ >= 0 && catalogue->listVersion != shownListVersion_) RefreshBundleButtons();
}

void MenuV2::RefreshBundleButtons() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    shownListVersion_ = catalogue->listVersion;
    const auto& bundles = catalogue->bundleAsyncDatas;
    // The open bundle and song, by name: the player's bundles may have moved in the list.
    std::string openBundle;
    if (curBundleID >= 0 && curBundleID < static_cast<int>(ListBundleButton.size())) {
        const BundleButtonV2* open = ListBundleButton[static_cast<std::size_t>(curBundleID)];
        if (open && open->bundleNameText) openBundle = open->bundleNameText->text;
    }
    const std::string openSong = currentAssetName;
    for (std::size_t n = 0; n < std::max(bundles.size(), ListBundleButton.size()); ++n) {
        if (n >= ListBundleButton.size()) {
            AddBundleButton(n);
            continue;
        }
        BundleButtonV2* entry = ListBundleButton[n];
        if (!entry) continue;
        entry->gameObject().SetActive(n < bundles.size());
        if (n >= bundles.size()) continue;
        if (entry->bundleNameText) entry->bundleNameText->text = bundles[n].BundleName;
        if (entry->songsAmountText) entry->songsAmountText->text = SongCount(bundles[n].songs.size());
    }
    if (curBundleID < 0) return;
    int found = 0;
    for (std::size_t n = 0; n < bundles.size(); ++n)
        if (bundles[n].BundleName == openBundle) found = static_cast<int>(n);
    curBundleID = -1;
    ChangeBundle(found);
    if (bundles.empty()) return;
    const auto& songs = bundles[static_cast<std::size_t>(found)].songs;
    for (std::size_t k = 0; k < songs.size(); ++k) {
        if (songs[k].assetName != openSong) continue;
        for (SongButtonV2* entry : songsPool)
            if (entry && entry->gameObject().ActiveSelf() && entry->songID == static_cast<int>(k)) HighlightSong(entry);
        ChangeSong(static_cast<int>(k));
    }
}

SongButtonV2& MenuV2::CreateSongButton() {
    platform::GameObject& object = gameObject().engine().Instantiate(*songButtonTemplate, songListRect);
    object.name = "Song " + std::to_string(songsPool.size());
    object.SetActive(false);
    SongButtonV2* entry = object.GetComponent<SongButtonV2>();
    if (entry) entry->Bind();
    songsPool.push_back(entry);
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
    for (SongButtonV2* entry : songsPool) {
        if (entry && !entry->gameObject().ActiveSelf()) return *entry;
    }
    return CreateSongButton();
}

}  // namespace menu
