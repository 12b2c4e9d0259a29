#pragma once

// The menu scene's controller: start-up and free play (MenuFreePlay.cpp, MenuStartup.cpp),
// the story screen (MenuStory.cpp) and the panel slides with their buttons (MenuPanels.cpp).

#include <functional>
#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "content/RunSummary.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Tween.h"

namespace platform {
class AudioSource;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace platform

namespace menu {

class BtnDifficulty;
class BundleButtonV2;
class NewScrollView;
class ResultsPanel;
class SongButtonV2;

class MenuV2 : public platform::Component {
public:
    MenuV2() = default;
    MenuV2(const MenuV2&) = delete;

    static inline platform::Ref<MenuV2> Instance;

    // --- free play -----------------------------------------------------------------------
    platform::AudioSource* musicSource = nullptr;
    platform::Transform* bundleListRect = nullptr;
    platform::Transform* songListRect = nullptr;
    const platform::GameObject* bundleButtonTemplate = nullptr;
    const platform::GameObject* songButtonTemplate = nullptr;
    platform::Image* songCoverImage = nullptr;
    platform::Text* songNameText = nullptr;
    platform::Text* highScoreText = nullptr;
    // The selected chart's best score and number of plays, from the score history.
    platform::Text* historyText = nullptr;
    platform::Text* songDescriptionText = nullptr;
    content::Color32 selectColor{170, 170, 190, 255};
    content::Color32 bundleColor{170, 170, 190, 255};
    content::Color32 bundleSelectColor{255, 255, 255, 255};
    platform::RectTransform* selectDiff = nullptr;
    std::vector<BtnDifficulty*> btnDifficulties;
    // The free-play screen's Play button: off while no song is selected.
    platform::Button* freePlayButton = nullptr;

    int _lastScore = 0;
    int curBundleID = -1;
    platform::Image* lastBundleSelect = nullptr;
    platform::Image* lastSongSelect = nullptr;
    std::string currentAssetName;
    std::vector<SongButtonV2*> songsPool;
    std::vector<BundleButtonV2*> ListBundleButton;
    // The catalogue's list version the bundle buttons show.
    int shownListVersion_ = -1;

    // --- story ---------------------------------------------------------------------------
    platform::Text* StoryTracks = nullptr;
    platform::Image* StoryChar = nullptr;
    platform::Text* StoryScore = nullptr;
    platform::Text* StoryBundleName = nullptr;
    platform::RectTransform* DiffSelect = nullptr;
    NewScrollView* newListWeek = nullptr;
    // The story screen's Play button: off while no week with songs is selected.
    platform::Button* storyPlayButton = nullptr;
    int _StoryLastScore = 0;
    std::string tracks;
    std::string highScoreSave;
    const content::StoryMenu* storyObject = nullptr;

    // --- panels --------------------------------------------------------------------------
    platform::GameObject* Menu = nullptr;
    platform::RectTransform* MenuSelection = nullptr;
    platform::GameObject* playScreen = nullptr;
    platform::RectTransform* playContent = nullptr;
    platform::GameObject* StoryScreen = nullptr;
    platform::RectTransform* StoryContent = nullptr;
    platform::GameObject* Options = nullptr;
    platform::RectTransform* OptionsContainer = nullptr;
    platform::GameObject* ArrowSetting = nullptr;
    platform::RectTransform* ArrowSettingContainer = nullptr;
    platform::GameObject* Calibration = nullptr;
    platform::RectTransform* CalibrationContainer = nullptr;
    platform::GameObject* Controls = nullptr;
    platform::RectTransform* ControlsContainer = nullptr;
    platform::CanvasGroup* MenuCanvas = nullptr;
    // Opened instead of the main menu after a finished song or week; closes to free play or
    // the story screen.
    platform::GameObject* ResultsScreen = nullptr;
    platform::RectTransform* ResultsContent = nullptr;
    ResultsPanel* resultsPanel = nullptr;

    void InitializeMenu();

    void Btn_Play();
    void Btn_ClosePlay();
    void Btn_FreePlay();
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
    void Btn_CalibrationClose();
    // The keys and on-screen controls, from the options and back to them.
    void Btn_Controls();
    void Btn_ControlsClose();
    // Closes the results panel (as Enter and Escape do) to free play or the story screen.
    void Btn_CloseResults();

    // A panel slide (or the wait before one) is under way; panel buttons do nothing meanwhile.
    bool PanelsMoving() const { return slidesRunning_ > 0; }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    // Follows the catalogue's bundles when they change after the list was built.
    void OnFrame() override;
    void OnDestroy() override;

private:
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

    void ShowPanel(platform::GameObject* panel, platform::RectTransform* content);
    void HidePanel(platform::GameObject* panel, platform::RectTransform* content, std::function<void()> callback,
                   bool delay);
    void SlideFinished();
    void StopEveryTween();

    const content::BundleAsyncData* Bundle(int id) const;

    int slidesRunning_ = 0;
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
