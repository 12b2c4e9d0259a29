#pragma once

// The menu's parts, one per concern: the authored objects each screen works with, held by weak
// references (a part never holds an object past its end), and what the screen has chosen.

#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "platform/Object.h"

namespace platform {
class AudioSource;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace menu {

class BtnDifficulty;
class BundleButtonV2;
class NewScrollView;
class ResultsPanel;
class OnlineBoardView;
class SongButtonV2;
class SongSelect;

// The main menu panel and the menu's music.
struct MainMenuParts {
    platform::Ref<platform::AudioSource> musicSource;
    platform::Ref<platform::GameObject> Menu;
    platform::Ref<platform::RectTransform> MenuSelection;
    platform::Ref<platform::CanvasGroup> MenuCanvas;
};

// The free-play screen: the bundle and song lists, the chosen song's details and difficulties.
struct FreePlayParts {
    platform::Ref<platform::GameObject> playScreen;
    platform::Ref<platform::RectTransform> playContent;
    platform::Ref<platform::RectTransform> bundleListRect;
    platform::Ref<platform::RectTransform> songListRect;
    platform::Ref<const platform::GameObject> bundleButtonTemplate;
    platform::Ref<const platform::GameObject> songButtonTemplate;
    platform::Ref<platform::Image> songCoverImage;
    platform::Ref<platform::Text> songNameText;
    platform::Ref<platform::Text> highScoreText;
    // The chosen chart's online board (empty offline).
    platform::Ref<OnlineBoardView> onlineBoard;
    // The selected chart's best score and number of plays, from the score history.
    platform::Ref<platform::Text> historyText;
    platform::Ref<platform::Text> songDescriptionText;
    platform::Ref<platform::RectTransform> selectDiff;
    std::vector<platform::Ref<BtnDifficulty>> btnDifficulties;
    // The Play button: off while no song is selected.
    platform::Ref<platform::Button> freePlayButton;
    // Practice: the same song and chart, in practice; off with Play.
    platform::Ref<platform::Button> practiceButton;
    // The fail mode's button says which one the next run plays with.
    platform::Ref<platform::Text> failModeText;
    // The music rate the next run plays at, between its - and + (the best shown is at it).
    platform::Ref<platform::Text> rateText;
    // The entries the lists were built with, and the chosen ones' backgrounds.
    std::vector<platform::Ref<SongButtonV2>> songsPool;
    std::vector<platform::Ref<BundleButtonV2>> ListBundleButton;
    platform::Ref<platform::Image> lastBundleSelect;
    platform::Ref<platform::Image> lastSongSelect;

    content::Color32 selectColor{170, 170, 190, 255};
    content::Color32 bundleColor{170, 170, 190, 255};
    content::Color32 bundleSelectColor{255, 255, 255, 255};
    int _lastScore = 0;
    int curBundleID = -1;
    std::string currentAssetName;
    // Search, sort and filter, the song facts, covers and the music preview (SongSelect.h).
    platform::Ref<SongSelect> songSelect;
};

// The story screen: the week list, the chosen week's tracks, character and score.
struct StoryParts {
    platform::Ref<platform::GameObject> StoryScreen;
    platform::Ref<platform::RectTransform> StoryContent;
    platform::Ref<platform::Text> StoryTracks;
    platform::Ref<platform::Image> StoryChar;
    platform::Ref<platform::Text> StoryScore;
    platform::Ref<platform::Text> StoryBundleName;
    platform::Ref<platform::RectTransform> DiffSelect;
    platform::Ref<NewScrollView> newListWeek;
    // The Play button: off while no week with songs is selected.
    platform::Ref<platform::Button> storyPlayButton;

    int _StoryLastScore = 0;
    std::string tracks;
    std::string highScoreSave;
    // The chosen week, in the menu scene's catalogue (its weeks do not change after it loads).
    const content::StoryMenu* storyObject = nullptr;
};

// The options panel and the screens that open from it.
struct OptionsParts {
    platform::Ref<platform::GameObject> Options;
    platform::Ref<platform::RectTransform> OptionsContainer;
    platform::Ref<platform::GameObject> ArrowSetting;
    platform::Ref<platform::RectTransform> ArrowSettingContainer;
    platform::Ref<platform::GameObject> Calibration;
    platform::Ref<platform::RectTransform> CalibrationContainer;
    platform::Ref<platform::GameObject> Controls;
    platform::Ref<platform::RectTransform> ControlsContainer;
    platform::Ref<platform::GameObject> NoteColors;
    platform::Ref<platform::RectTransform> NoteColorsContainer;
    platform::Ref<platform::GameObject> Online;
    platform::Ref<platform::RectTransform> OnlineContainer;
    platform::Ref<platform::GameObject> PlayOptions;
    platform::Ref<platform::RectTransform> PlayOptionsContainer;
};

// The results panel, opened instead of the main menu after a finished song or week; it closes
// to free play or the story screen.
struct ResultsParts {
    platform::Ref<platform::GameObject> ResultsScreen;
    platform::Ref<platform::RectTransform> ResultsContent;
    platform::Ref<ResultsPanel> resultsPanel;
};

}  // namespace menu
