#pragma once

// The menu scene's controller: start-up and free play (MenuFreePlay.cpp, MenuStartup.cpp),
// the story screen (MenuStory.cpp) and the panel slides with their buttons (MenuPanels.cpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "content/PracticeRequest.h"
#include "content/RunSummary.h"
#include "menu/MenuParts.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Tween.h"

namespace menu {

class MenuV2 : public platform::Component {
public:
    MenuV2() = default;
    MenuV2(const MenuV2&) = delete;

    static inline platform::Ref<MenuV2> Instance;

    // The menu's parts (MenuParts.h), each filled by its own builder of the menu scene.
    MainMenuParts mainMenu;
    FreePlayParts freePlay;
    StoryParts story;
    OptionsParts options;
    ResultsParts results;

    void InitializeMenu();

    void Btn_Play();
    void Btn_ClosePlay();
    void Btn_FreePlay();
    // The chosen song in practice: any start, a loop, no death, nothing kept.
    void Btn_Practice();
    // Steps the fail mode (normal, no fail, sudden death) for the next runs.
    void Btn_FailMode();
    // Steps the music rate of the next runs down or up, and shows the chosen chart's best at it.
    void Btn_FreePlayRate(int steps);
    void Btn_StoryMode();
    void Btn_StoryModeClose();
    void Btn_StoryPlay();
    void Btn_DiffSelect(int index);
    void Btn_Options();
    void Btn_CloseOptions();
    void Btn_ArrowSetting();
    void Btn_ArrowSettingClose();
    // The offset calibration, from the options and back to them.
    void Btn_Calibrate();
    // The Online section (server address and account), and back from it to the options.
    void Btn_Online();
    void Btn_OnlineClose();
    void Btn_CalibrationClose();
    // The keys and on-screen controls, from the options and back to them.
    void Btn_Controls();
    void Btn_ControlsClose();
    // The note colours and meters panel (NoteCustomization).
    void Btn_NoteColors();
    void Btn_NoteColorsClose();
    // The play options page (scroll speed, lane cover, reduced flashing), from the options panel.
    void Btn_PlayOptions();
    void Btn_PlayOptionsClose();
    // Closes the results panel (as Enter and Escape do) to free play or the story screen.
    void Btn_CloseResults();

    // A song picked from free play's search results: the bundle it is in is marked, its song
    // list (hidden behind the results) is built again once the results close.
    void ChooseResult(int bundleID, int songID);

    // A panel slide (or the wait before one) is under way; panel buttons do nothing meanwhile.
    bool PanelsMoving() const { return slidesRunning_ > 0; }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    // Follows the catalogue's bundles when they change after the list was built.
    void OnFrame() override;
    void OnDestroy() override;

private:
    friend class SongSelect;
    void LoadBundleAndSong();
    void AddBundleButton(std::size_t n);
    // The player's songs were scanned (again, after an import): buttons for the bundles now
    // listed, and the open bundle's songs again when they changed.
    void RefreshBundleButtons();
    SongButtonV2& CreateSongButton();
    SongButtonV2& GetSongPool();
    void ChangeBundle(int bundleID);
    void ChangeSong(int songID);
    void BtnSelectDiff(int id);
    void SetFreePlayEnabled(bool enabled);
    void StartFreePlaySong(std::optional<content::PracticeRequest> practice);
    void ShowFailMode();
    void ShowFreePlayRate();
    // The chosen entries: a background (white for the song, bundleSelectColor for the bundle,
    // selectColor and bundleColor for the rest) and a ring, on the entry alone.
    void HighlightBundle(BundleButtonV2* entry);
    void HighlightSong(SongButtonV2* entry);
    // Scrolls the bundle and song lists so their chosen entries show (after a run, when the
    // lists open on a song the player did not scroll to).
    void RevealSelection();

    void LoadStory();
    void SelectWeek(int id);
    int StoryWeekToOpen() const;

    // The results panel (MenuResults.cpp).
    void ShowResults(const content::RunSummary& run);
    bool CloseResults();
    std::string RunTitle(const content::RunSummary& run) const;
    void SelectFreePlaySong(const std::string& assetName, int difficulty);
    void SelectStoryWeek(const std::string& saveName, int difficulty);
    void ShowHistoryLine(const std::string& assetName, int difficulty);

    void ShowPanel(platform::Ref<platform::GameObject> panel, platform::Ref<platform::RectTransform> content);
    void HidePanel(platform::Ref<platform::GameObject> panel, platform::Ref<platform::RectTransform> content,
                   std::function<void()> callback, bool delay);
    void SlideFinished();
    // The main menu answers again once shown (or not while another panel covers it).
    void BackToMainMenu();
    void LockMainMenu();
    void StopEveryTween();

    const content::BundleAsyncData* Bundle(int id) const;

    int slidesRunning_ = 0;
    // The catalogue's list version the bundle buttons show.
    int shownListVersion_ = -1;
    int freePlayChart_ = 0;
    int storyChart_ = 1;
    platform::TweenId scoreTween_ = 0;
    platform::TweenId storyScoreTween_ = 0;
    std::string scoreLine_;
};

// A bundle's count of songs as its entry shows it: "1 Song", "3 Songs".
std::string SongCount(std::size_t songs);

// The picture name of a bundle: the text between the first ">" and the last "<" of its
// name, or empty when the name has no such pair or the text would reach outside the
// pictures' folder.
std::string BundlePictureName(std::string_view bundleName);

}  // namespace menu
