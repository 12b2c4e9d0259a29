#pragma once

// The one-time conversion of song bundles from the old layout ("/Songs/<bundle>/<song>/" with
// "meta.json" and "Chart.json") into the current one ("/Bundles/<bundle>/<song>/" with a
// current "meta.json" and "Chart-<difficulty>.json"), through "/NewBundles". It advances one
// piece of work per Step() (one bundle moved, one song converted), so a screen can show its
// progress frame by frame and a headless run can print it.
//
// It is safe to stop at any point (a crash, a kill) and run again: moves are renames, every
// file is written through a temporary file, and a second run picks up what it finds in
// "/NewBundles" and takes a meta already in the current form as converted. Songs move into
// "/Bundles" one by one where they must: a song that fails, or whose place in "/Bundles" is
// taken, is reported and stays behind in "/NewBundles" (or "/Songs"), and every other song of
// its bundle goes on into "/Bundles" and plays. What stayed behind is recorded with a stamp of
// its files, so the game asks to convert again only once something there has changed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vyxora {

inline constexpr const char* kOldBundlesFolder = "Songs";
inline constexpr const char* kTemporaryBundlesFolder = "NewBundles";
inline constexpr const char* kBundlesFolder = "Bundles";
inline constexpr const char* kOldMetaBackupName = "meta.v1.json";

inline constexpr const char* kTextMoving = "Moving old bundles to temporary folder...";
inline constexpr const char* kTextConverting = "Converting old song meta files...";
inline constexpr const char* kTextFinishing = "Moving the converted bundles to the final destination...";

// The text with each of ? < > : " / \ | * removed.
std::string StripIllegalCharacters(std::string_view input);

// The chart file name for a difficulty name of an old meta: stripped, in lower case (ASCII),
// "Chart-" + it + ".json". Nothing when the stripped name is still no safe file name piece
// (a control character, a dot-dot, more than kMaxDifficultyNameBytes bytes).
inline constexpr std::size_t kMaxDifficultyNameBytes = 64;
std::optional<std::string> ChartFileNameFor(std::string_view difficultyName);

// Whether the data folder holds anything for the conversion to do: a bundle in "/Songs" or one
// left in "/NewBundles". Loose files alone in "/Songs" are the player's and do not count.
bool NeedsBundleConversion(const std::filesystem::path& dataFolder);
// Whether any of that is new since the last run: a song folder (or an empty bundle) that run
// did not leave behind, or one whose files or place in "/Bundles" changed since. An earlier
// run's leftovers, untouched, do not count: the game opens on the conversion screen only for
// something it has not tried yet.
bool HasSomethingNewToConvert(const std::filesystem::path& dataFolder);
// Removes "/Songs" when it is there and empty: a run stopped between moving its last bundle out
// and removing the folder leaves it behind, and no later run has anything to convert to do it.
void RemoveEmptyOldFolder(const std::filesystem::path& dataFolder);

struct ConversionFailure {
    std::string what;    // a bundle or song, relative to the data folder ("NewBundles/Pack/Song")
    std::string reason;
};

// The song folders waiting in "/Songs" and "/NewBundles", with why the last run left each one
// behind ("not converted yet" for one it never saw), in name order.
std::vector<ConversionFailure> SongsWaitingForConversion(const std::filesystem::path& dataFolder);
// What the last run left behind that the player has not been told of at a start yet; marks it
// told. Empty when there is nothing, or it was told already.
std::vector<ConversionFailure> TakeUntoldLeftovers(const std::filesystem::path& dataFolder);
inline constexpr const char* kLeftBehindRecord = ".left-behind.json";  // in "/NewBundles"

struct ConversionSummary {
    int bundlesMoved = 0;      // into "/Bundles", whole or in part
    int songsLeftBehind = 0;   // songs that failed or found their place taken, still waiting
    int songsConverted = 0;
    int songsAlreadyConverted = 0;
    int songsWithoutMeta = 0;  // a chart but no meta: moved as they are
    int foldersSkipped = 0;    // neither meta nor chart
    std::vector<ConversionFailure> failures;  // songs that failed, and bundles that could not move
    std::vector<std::string> leftInOldFolder;  // what kept "/Songs" from being removed
    bool oldFolderRemoved = false;
};

class BundleConversion {
public:
    enum class Stage { Planning, Moving, Converting, Finishing, Done };

    explicit BundleConversion(std::filesystem::path dataFolder);

    // Does the next piece of work; false once everything is done (then Summary() is final).
    // Never throws: a failure is recorded and the run goes on with the next piece.
    bool Step();
    // Runs every remaining step.
    void RunToEnd();

    Stage CurrentStage() const { return stage_; }
    // The progress text and the bar's fill (0 to 1) after the last step.
    const std::string& Text() const { return text_; }
    float Fill() const { return fill_; }
    const ConversionSummary& Summary() const { return summary_; }

private:
    void Plan();
    void MoveNext();
    void ConvertNext();
    void FinishNext();
    void Done();
    void ConvertSong(const std::filesystem::path& song);
    void Fail(const std::filesystem::path& where, std::string reason);
    void MergeInto(const std::filesystem::path& from, const std::filesystem::path& to);
    bool Failed(const std::filesystem::path& song) const;
    void RecordLeftovers();
    std::string Relative(const std::filesystem::path& path) const;

    std::filesystem::path data_, old_, temporary_, final_;
    Stage stage_ = Stage::Planning;
    std::string text_;
    float fill_ = 0.0f;
    ConversionSummary summary_;
    std::vector<std::string> toMove_;       // bundle names in "/Songs"
    std::vector<std::filesystem::path> songs_;
    std::vector<std::filesystem::path> failedSongs_;  // songs in "/NewBundles" that stay there
    std::vector<std::string> toFinish_;     // bundle names in "/NewBundles"
    std::size_t next_ = 0;
};

}  // namespace Vyxora
