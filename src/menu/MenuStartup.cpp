// The menu's creation and start-up: the music, the main menu sliding in, and the free-play and
// story lists built, the free-play bundles following the catalogue when it changes.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/AudioMisc.h"
#include "menu/FlashingNote.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/SongSelect.h"

#include <algorithm>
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

// Starts the menu and keeps its lists in step with the catalogue. OnFirstActive leads to
// InitializeMenu, which starts the music, wires the difficulty buttons, opens the main menu or a
// finished run's results, and builds the lists. Song entries form a pool that GetSongPool hands
// out from and enlarges when none is free. OnFrame compares the catalogue's listVersion with
// shownListVersion_ and, on a difference, has RefreshBundleButtons update the buttons and restore
// the open bundle and song by name.
const platform::StaticResetRegistration resetInstance([] { MenuV2::Instance.Reset(); });

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

}  // namespace

// Singular for exactly one: 1 gives "1 Song", 0 gives "0 Songs".
std::string SongCount(std::size_t songs) { return std::to_string(songs) + (songs == 1 ? " Song" : " Songs"); }

// The first menu created keeps the slot; a second one does not replace it while the first is
// alive.
void MenuV2::OnCreate() {
    if (!Instance) Instance = this;
}

// Clears the slot only if it is this menu's own, so destroying a second menu leaves the first one
// registered.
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
    ShowFailMode();
    ShowFreePlayRate();
    if (platform::AudioSource* music = mainMenu.musicSource.Get()) {
        // Set before Play, so the music starts at the player's volume.
        music->volume = OptionsV2::menuVolume;
        music->Play();
    }
    for (const platform::Ref<BtnDifficulty>& difficulty : freePlay.btnDifficulties) {
        BtnDifficulty* live = difficulty.Get();
        if (!live) continue;
        // Comes before the button is tested and given its listener, as the reference is read only
        // after binding.
        live->Bind();
        if (!live->button) continue;
        // Holds the weak reference, not the pointer, and reads the ID at the press, so an entry
        // that has gone is ignored.
        live->button->onClick.AddListener([this, difficulty] {
            Play(AudioList::Click);
            if (BtnDifficulty* pressed = difficulty.Get()) BtnSelectDiff(pressed->ID);
        });
    }
    // A run that has just finished opens on its results, once; otherwise the main menu.
    std::optional<content::RunSummary> finished;
    // Takes the run out of the transition and leaves it empty, so the next start of the menu does
    // not show the same results again.
    if (auto* transition = content::LoadingTransition::instance.Get()) finished = std::exchange(transition->finishedRun, std::nullopt);
    // A finished run without a results panel to show it also opens the main menu, so some panel is
    // asked for either way.
    if (!finished || !results.resultsPanel) ShowPanel(mainMenu.Menu, mainMenu.MenuSelection);
    LoadBundleAndSong();
    LoadStory();
    // Comes after both lists are built, since closing the results selects an entry in one of them.
    if (finished && results.resultsPanel) ShowResults(*finished);
    TellAboutReducedFlashingOnce();
}

// Gives null for an id out of range, including the -1 that curBundleID holds while no bundle is
// open. The pointer leads into the catalogue's own list, so it should not be kept across a change
// of that list.
const content::BundleAsyncData* MenuV2::Bundle(int id) const {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return nullptr;
    return &catalogue->bundleAsyncDatas[static_cast<std::size_t>(id)];
}

void MenuV2::LoadBundleAndSong() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (catalogue && freePlay.bundleButtonTemplate && freePlay.bundleListRect) {
        for (std::size_t n = 0; n < catalogue->bundleAsyncDatas.size(); ++n) AddBundleButton(n);
        // Recorded only when the buttons were built; OnFrame leaves the list alone while this
        // number is negative.
        shownListVersion_ = catalogue->listVersion;
    }
    // A starting stock of inactive entries; GetSongPool makes more when a bundle needs them.
    for (int i = 0; i < 12; ++i) CreateSongButton();
}

// Needs a live catalogue, the button template and the list's rect, none of which it tests; n must
// be a valid bundle index. LoadBundleAndSong checks all of these before its loop.
void MenuV2::AddBundleButton(std::size_t n) {
    const content::BundleAsyncData& bundle = content::MenuAsyncData::Instance.Get()->bundleAsyncDatas[n];
    platform::GameObject& object =
        gameObject().engine().Instantiate(*freePlay.bundleButtonTemplate, &freePlay.bundleListRect->transform());
    object.SetActive(true);
    object.name = "Bundle " + std::to_string(n);
    BundleButtonV2* entry = object.GetComponent<BundleButtonV2>();
    if (!entry) return;
    entry->Bind();
    if (entry->bundleNameText) entry->bundleNameText->text = bundle.BundleName;
    if (entry->songsAmountText) entry->songsAmountText->text = SongCount(bundle.songs.size());
    entry->bundleID = static_cast<int>(n);
    if (entry->background) entry->background->SetColor(freePlay.bundleColor.ToColor());
    if (entry->button) {
        entry->button->onClick.AddListener([this, entry] {
            Play(AudioList::Click);
            // Picking a bundle leaves the search results for its songs.
            if (SongSelect* select = freePlay.songSelect.Get()) select->ShowBundles();
            ChangeBundle(entry->bundleID);
        });
    }
    freePlay.ListBundleButton.emplace_back(entry);
}

// The refresh records the new version, so one change is handled once. The song selection is told
// afterwards, when the buttons already match the new list.
void MenuV2::OnFrame() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (catalogue && shownListVersion_ >= 0 && catalogue->listVersion != shownListVersion_) {
        RefreshBundleButtons();
        if (SongSelect* select = freePlay.songSelect.Get()) select->CatalogueChanged();
    }
}

void MenuV2::RefreshBundleButtons() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    shownListVersion_ = catalogue->listVersion;
    const auto& bundles = catalogue->bundleAsyncDatas;
    // The open bundle and song, by name: the player's bundles may have moved in the list.
    std::string openBundle;
    const std::vector<platform::Ref<BundleButtonV2>>& buttons = freePlay.ListBundleButton;
    if (freePlay.curBundleID >= 0 && freePlay.curBundleID < static_cast<int>(buttons.size())) {
        // The label still shows the old list's name at this point. It has to be read before the
        // loop below rewrites it, since the old index may now stand for another bundle.
        const BundleButtonV2* open = buttons[static_cast<std::size_t>(freePlay.curBundleID)].Get();
        if (open && open->bundleNameText) openBundle = open->bundleNameText->text;
    }
    // A copy, because ChangeBundle below selects another song and would overwrite the name.
    const std::string openSong = freePlay.currentAssetName;
    // Runs over the longer of the two lists. Going from 5 bundles to 4 deactivates button 4; going
    // from 5 to 6 relabels 0 to 4 and adds button 5. Surplus buttons are kept for a later, longer
    // list.
    for (std::size_t n = 0; n < std::max(bundles.size(), buttons.size()); ++n) {
        if (n >= buttons.size()) {
            AddBundleButton(n);
            continue;
        }
        BundleButtonV2* entry = buttons[n].Get();
        if (!entry) continue;
        entry->gameObject().SetActive(n < bundles.size());
        if (n >= bundles.size()) continue;
        if (entry->bundleNameText) entry->bundleNameText->text = bundles[n].BundleName;
        if (entry->songsAmountText) entry->songsAmountText->text = SongCount(bundles[n].songs.size());
    }
    // With no bundle open there is no selection to restore, and the new labels are enough.
    if (freePlay.curBundleID < 0) return;
    // Stays 0 when the open bundle's name is no longer in the list, so the first bundle opens
    // instead.
    int found = 0;
    for (std::size_t n = 0; n < bundles.size(); ++n)
        if (bundles[n].BundleName == openBundle) found = static_cast<int>(n);
    // Cleared so that the bundle is not taken for the one already open when its index has stayed
    // the same.
    freePlay.curBundleID = -1;
    ChangeBundle(found);
    // An empty list has no element at index 0, so the lookup below must not be reached.
    if (bundles.empty()) return;
    const auto& songs = bundles[static_cast<std::size_t>(found)].songs;
    for (std::size_t k = 0; k < songs.size(); ++k) {
        // If no song matches, the selection made by ChangeBundle stands.
        if (songs[k].assetName != openSong) continue;
        for (const platform::Ref<SongButtonV2>& entry : freePlay.songsPool) {
            SongButtonV2* live = entry.Get();
            if (live && live->gameObject().ActiveSelf() && live->songID == static_cast<int>(k)) HighlightSong(live);
        }
        ChangeSong(static_cast<int>(k));
    }
}

// Adds an inactive entry to the pool; being inactive is what marks it as free for GetSongPool.
SongButtonV2& MenuV2::CreateSongButton() {
    platform::RectTransform* songList = freePlay.songListRect.Get();
    platform::GameObject& object =
        gameObject().engine().Instantiate(*freePlay.songButtonTemplate, songList ? &songList->transform() : nullptr);
    // Numbered by the pool's size before the entry joins it, so the first twelve are "Song 0" to
    // "Song 11".
    object.name = "Song " + std::to_string(freePlay.songsPool.size());
    object.SetActive(false);
    SongButtonV2* entry = object.GetComponent<SongButtonV2>();
    if (entry) entry->Bind();
    freePlay.songsPool.emplace_back(entry);
    if (entry && entry->button) {
        entry->button->onClick.AddListener([this, entry] {
            Play(AudioList::Click);
            HighlightSong(entry);
            // The songID is read at the press, because a pooled entry can stand for different
            // songs over time.
            ChangeSong(entry->songID);
        });
    }
    return *entry;
}

// An entry counts as free until it is activated, so the caller must activate the one it gets
// before asking for another, or it gets the same one again.
SongButtonV2& MenuV2::GetSongPool() {
    for (const platform::Ref<SongButtonV2>& entry : freePlay.songsPool) {
        if (SongButtonV2* live = entry.Get(); live && !live->gameObject().ActiveSelf()) return *live;
    }
    return CreateSongButton();
}

}  // namespace menu
