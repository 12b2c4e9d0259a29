// The Packs screen. Store answers come from worker threads (a web store may take a while) and
// are polled each frame, so the screen never waits on the network.
#include "scenes/PacksScene.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "content/LoadingTransition.h"
#include "menu/AudioMisc.h"
#include "menu/OptionsV2.h"
#include "menu/PackStoreSetting.h"
#include "platform/Component.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/TextField.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"
#include "scenes/TextFieldBox.h"

namespace scenes {
namespace {

using platform::Color;
using platform::RectTransform;
using platform::Transform;
using platform::assets::AssetPacks;
using platform::assets::PackDownload;
using platform::assets::PackState;
using platform::assets::PackStateQuery;
using platform::assets::PackStatus;
using Clock = std::chrono::steady_clock;

// The rows are made once and then reused for every answer, so this is also the most packs the
// screen can list.
constexpr int kRows = 6;

// Counts in steps of 1024: 524288 bytes gives "512 KB" and 1572864 gives "1.5 MB". The switch
// comes at exactly 1 MB, which reads "1.0 MB". Even the largest 64-bit count fits the 32
// characters.
std::string Megabytes(std::int64_t bytes) {
    char text[32];
    if (bytes < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    return text;
}

// Runs the screen as a loop of question and answer. Refresh starts a query, OnFrame notices when
// it is done and Show copies the answer into the rows; Act, called by a row's button, starts,
// cancels or removes, and each finished download or removal leads back to Refresh. All of it is
// polled from OnFrame, so a handler never waits for a result. The builder must set the labels and
// rows before it calls Begin.
class PacksScreen final : public platform::Component {
public:
    // One line of the list: pointers to widgets that belong to the scene, the pack state last
    // shown there, and the download being followed, which is null when there is none.
    struct Row {
        platform::GameObject* object = nullptr;
        platform::Text* name = nullptr;
        platform::Text* size = nullptr;
        platform::Text* state = nullptr;
        platform::Button* action = nullptr;
        platform::Text* actionLabel = nullptr;
        PackState pack;
        std::shared_ptr<PackDownload> download;
        std::deque<std::pair<Clock::time_point, std::int64_t>> samples;  // the last second of progress
    };

    platform::Text* storeLine = nullptr;
    platform::Text* message = nullptr;
    std::vector<Row> rows;

    void Refresh() {
        // Replaces a query still under way, so only the answer to the latest question reaches
        // Show.
        query_ = AssetPacks::GetStorePackStates();
        if (message && rows.empty()) message->text = "Asking the pack store...";
    }

    // One button serves all actions and the row's state picks among them: a running download is
    // cancelled, an installed pack is removed, and in the remaining cases (install, update, retry)
    // a download starts. The order matters, as a running download has to be caught before the
    // pack's older status is looked at.
    void Act(std::size_t index) {
        // Rows past shown_ are hidden and may still hold a pack from an earlier answer.
        if (index >= shown_) return;
        Row& row = rows[index];
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::ConfirmMenu);
        if (row.download && !row.download->IsDone()) {
            // The pointer is kept: OnFrame goes on polling it, and once it is done writes the
            // outcome and asks the store again.
            row.download->Cancel();
            return;
        }
        if (row.pack.status == PackStatus::Completed) {
            // A value coming back is the reason for the failure; an empty result means the pack
            // was removed. The list is asked for again in both cases, so the row shows what the
            // store now reports.
            if (auto failure = AssetPacks::Remove(row.pack.name)) {
                message->text = *failure;
            } else {
                message->text = "Removed \"" + row.pack.name + "\".";
            }
            Refresh();
            return;
        }
        row.download = AssetPacks::Download(row.pack.name);
        // Samples left from an earlier download would spoil the rate, which is worked out from the
        // oldest one kept.
        row.samples.clear();
        message->text = {};
    }

    // Once its labels and rows are made.
    void Begin() {
        const std::string url = AssetPacks::StoreUrl();
        storeLine->text = "Store: " + (url.empty() ? std::string("the content folder") : url);
        // Fills in the address without calling the submit handler, which would lead through
        // ChangeStore back to here.
        if (storeField) storeField->SetValueWithoutNotify(url);
        Refresh();
    }

    // The address typed into the store's field: kept as the packStore setting and asked at once.
    void ChangeStore(const std::string& typed) {
        // Doesn't return: the setting is still stored below, and the message tells the player why
        // this run's store stays as it is.
        if (menu::PackStoreFromFlag()) {
            message->text = "--pack-store names this run's store; the setting is kept for the next.";
        }
        // A refused address ends here, before a row is touched, so the old list and its downloads
        // carry on.
        if (auto set = menu::OptionsV2::SetOption("packStore", typed); !set.Ok()) {
            message->text = set.Error().message;
            return;
        }
        // A failed save is only reported; the rows are still cleared and the store is asked again.
        if (!menu::OptionsV2::SaveCurrentOptions()) message->text = "The store could not be saved (see the log).";
        for (Row& row : rows) {
            // The row lets go of its download at once after cancelling, so OnFrame won't report
            // the end of something that belonged to the previous store.
            if (row.download && !row.download->IsDone()) row.download->Cancel();
            row.download.reset();
            row.object->SetActive(false);
        }
        // With no rows counted as shown, Act ignores clicks and OnFrame skips the rows until the
        // new answer arrives.
        shown_ = 0;
        Begin();
    }

    platform::TextField* storeField = nullptr;

protected:

    void OnFrame() override {
        // The component exists before its labels do; message is set after the rows are made, so
        // from then on the rest can be used without checks.
        if (!message) return;
        // Handled ahead of the downloads, so a row that Show has just joined to a running download
        // gets its progress text in the same frame. Resetting the query makes each answer count
        // once.
        if (query_ && query_->IsDone()) {
            Show(query_->States());
            query_.reset();
        }
        for (std::size_t i = 0; i < shown_; ++i) {
            Row& row = rows[i];
            if (!row.download) continue;
            if (row.download->IsDone()) {
                message->text = row.download->Failed() ? row.download->Error()
                                                       : "Installed \"" + row.pack.name + "\".";
                // Dropped so that the outcome is reported once; the Refresh then fetches the
                // pack's new status for the label and button.
                row.download.reset();
                Refresh();
                continue;
            }
            ShowDownloading(row);
        }
    }

private:
    void Show(const std::vector<PackState>& states) {
        // Limited by both sides: with 6 rows, 8 packs show the first 6, while 2 packs leave rows 2
        // to 5 hidden.
        shown_ = std::min<std::size_t>(states.size(), rows.size());
        if (states.empty()) message->text = "The pack store offers no packs (or cannot be reached: see the log).";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Row& row = rows[i];
            row.object->SetActive(i < shown_);
            if (i >= shown_) continue;
            // A download started here keeps its row's name even if the list's order changed.
            if (row.download && row.pack.name != states[i].name) row.download.reset();
            row.pack = states[i];
            row.name->text = row.pack.name;
            row.size->text = Megabytes(row.pack.totalBytes);
            // The starting texts stand for every status the switch doesn't name.
            std::string state = "Not installed", action = "Install";
            switch (row.pack.status) {
                case PackStatus::Completed: state = "Installed", action = "Remove"; break;
                case PackStatus::Pending:
                case PackStatus::Downloading: state = "Downloading", action = "Cancel"; break;
                case PackStatus::Failed: state = "Failed", action = "Retry"; break;
                case PackStatus::Canceled: state = "Cancelled", action = "Install"; break;
                default: break;
            }
            // Placed after the switch to override its texts. A completed pack keeps "Remove"
            // because Act removes a pack with that status; with another status Act downloads,
            // which is what "Update" needs.
            if (row.pack.updateAvailable && row.pack.status != PackStatus::Completed) state = "Update", action = "Update";
            // A download running (from here or from a song) joins this row.
            if (row.pack.status == PackStatus::Downloading || row.pack.status == PackStatus::Pending)
                if (!row.download) row.download = AssetPacks::Download(row.pack.name);
            // For a row whose download is still running, these two texts last only until
            // ShowDownloading overwrites them later in the same OnFrame.
            row.state->text = state;
            row.actionLabel->text = action;
        }
    }

    // Adds a sample each frame and divides the bytes gained since the oldest one by the time
    // between them. With 2 MB at a sample one second old, 5 MB now and a progress of 0.5, the row
    // reads "50%  3.0 MB/s".
    void ShowDownloading(Row& row) {
        const auto now = Clock::now();
        const std::int64_t done = row.download->BytesDownloaded();
        row.samples.emplace_back(now, done);
        while (row.samples.size() > 2 && now - row.samples.front().first > std::chrono::seconds(1)) row.samples.pop_front();
        // Measured, not taken as one second: at first the samples cover less, and after a long
        // frame the two that are always kept may cover more.
        const double seconds = std::chrono::duration<double>(now - row.samples.front().first).count();
        // The first sample is compared with itself, giving 0 seconds; the threshold avoids that
        // division and the wild figures of very short spans.
        const double rate = seconds > 0.05 ? static_cast<double>(done - row.samples.front().second) / seconds : 0.0;
        char text[96];
        std::snprintf(text, sizeof text, "%d%%  %s/s", static_cast<int>(row.download->Progress() * 100.0f),
                      Megabytes(static_cast<std::int64_t>(rate)).c_str());
        row.state->text = text;
        row.actionLabel->text = "Cancel";
    }

    // Null while no answer is awaited.
    std::shared_ptr<PackStateQuery> query_;
    // How many rows hold a pack of the latest answer; never above rows.size(), so it can bound an
    // index into rows.
    std::size_t shown_ = 0;
};

}  // namespace

void BuildPacksScene(platform::Engine& engine) {
    BuildPersistentObjects(engine);
    AuthoredAssets& art = AuthoredAssets::Get();
    art.Load(engine, ArtLifetime::Scene, {"menu/", "ui/button"});
    // There may be no transition object, in which case there is nothing to hide.
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();

    platform::GameObject& canvasObject = MakeCanvas(engine, "Packs Canvas", 0);
    Transform& canvas = canvasObject.transform;
    AddImage(MakeStretched(engine, "Background", canvas), art.Sprite("menu/background"));
    auto& screen = canvasObject.AddComponent<PacksScreen>();
    auto& scope = canvasObject.AddComponent<platform::FocusScope>();
    // Both names must match buttons made below: the action of the first row, and Back.
    scope.defaultSelection = "Pack Action 0";
    scope.backButton = "Packs Back";

    MakeLabel(engine, "Packs Title", canvas, {0.5f, 1}, {0, -60}, {800, 60}, "Packs", 44);
    screen.storeLine = &MakeLabel(engine, "Packs Store", canvas, {0.5f, 1}, {-250, -110}, {500, 32}, "", 20, kCentre,
                                  {0.85f, 0.85f, 0.95f, 1});
    // Another store's address, Enter to keep it (empty: the content's own store).
    screen.storeField = &MakeTextField(engine, "Pack Store Address", canvas, {0.5f, 1}, {250, -110}, {480, 40},
                                       "Another store's address, then Enter", 18);
    screen.storeField->onSubmit.AddListener([packs = &screen](const std::string& typed) { packs->ChangeStore(typed); });
    PacksScreen* packs = &screen;
    for (int i = 0; i < kRows; ++i) {
        // Row 0 is centred 185 below the top, row 1 at 263 and row 5 at 575; a step of 78 with
        // rows 68 high leaves gaps of 10.
        RectTransform& rect = MakeRect(engine, "Pack Row " + std::to_string(i), canvas, {0.5f, 1},
                                       {0, -185.0f - 78.0f * static_cast<float>(i)}, {1000, 68});
        AddImage(rect, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
        PacksScreen::Row row;
        row.object = &rect.gameObject();
        row.name = &MakeLabel(engine, "Name", rect.transform(), {0, 0.5f}, {200, 0}, {330, 44}, "", 28, kLeft);
        row.size = &MakeLabel(engine, "Size", rect.transform(), {0, 0.5f}, {450, 0}, {150, 44}, "", 24, kLeft,
                              {0.85f, 0.85f, 0.95f, 1});
        row.state = &MakeLabel(engine, "State", rect.transform(), {0, 0.5f}, {660, 0}, {260, 44}, "", 24, kLeft,
                               {1.0f, 0.85f, 0.4f, 1});
        // The button keeps an index and not a Row pointer, because rows grows by push_back and may
        // move its elements.
        const std::size_t index = static_cast<std::size_t>(i);
        row.action = &MakeButton(engine, "Pack Action " + std::to_string(i), rect.transform(), {1, 0.5f}, {-95, 0},
                                 {160, 54}, "Install", [packs, index] { packs->Act(index); });
        row.actionLabel = row.action->gameObject().GetComponentInChildren<platform::Text>(true);
        rect.gameObject().SetActive(false);
        // Stores a copy, so the widget pointers have to be set before this point.
        screen.rows.push_back(row);
    }
    screen.message = &MakeLabel(engine, "Packs Message", canvas, {0.5f, 0}, {0, 150}, {1000, 40}, "", 22, kCentre,
                                {0.75f, 1.0f, 0.8f, 1});
    // Has to follow the store line, the rows and the message, since it writes to the first and its
    // query leads to the others.
    screen.Begin();
    // Top left, clear of the ad banner along the bottom.
    MakeButton(engine, "Packs Back", canvas, {0, 1}, {100, -50}, {160, 64}, "Back", [&engine] {
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::CancelMenu);
        content::LoadingTransition::LoadScene(engine, content::SceneId::Menu, content::HeldSong::Keep);
    });
}

}  // namespace scenes
