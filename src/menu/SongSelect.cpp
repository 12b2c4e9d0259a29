/*
 * Turns the search text, sort, order and played filter into one results list, and swaps it with
 * the bundle's song list as the query leaves or returns to its default. The controls edit a copy
 * of the query and hand it to SetQuery; Apply then rebuilds stale listings, runs the search,
 * switches the view and settles which song is chosen. Choices reach this class through SongChosen
 * and ChartChosen, and chosenAsset_ carries the choice from one query to the next, since positions
 * in the list move. Song facts and covers load in the background: PollLoads collects them on each
 * frame, fills the caches and refreshes what shows them.
 */
#include "menu/SongSelect.h"

#include <algorithm>

#include "content/MenuAsyncData.h"
#include "content/ScoreHistory.h"
#include "content/UserSongs.h"
#include "menu/AudioMisc.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/SongPreview.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/resources/Resources.h"
#include "platform/scroll/VirtualList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

namespace menu {
namespace {

void Click() {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
}

// Does nothing when the background has no child named "Selected", so a row built without the mark
// is still usable.
void ShowMark(platform::Image& background, bool shown) {
    if (platform::GameObject* mark = background.gameObject().FindChild("Selected")) mark->SetActive(shown);
}

// The cache is a static that outlives any one SongSelect, so it is registered here to be emptied
// on a static reset.
const platform::StaticResetRegistration kResetFacts{[] { DemoFactsCache().clear(); }};

}  // namespace

// Keyed by asset name. PollLoads fills it, BuildListings copies from it into the catalogue, and
// StartFactsLoads skips what it already holds.
std::map<std::string, content::SongFacts>& DemoFactsCache() {
    static std::map<std::string, content::SongFacts> cache;
    return cache;
}

MenuV2* SongSelect::Menu() const { return MenuV2::Instance.Get(); }

void SongSelect::OnCreate() {}

void SongSelect::OnFirstActive() { Wire(); }

// Gives back every load still in flight. Loads that finished were released and erased by
// PollLoads, so none is released twice.
void SongSelect::OnDestroy() {
    for (FactsLoad& load : factsLoads_) load.handle->Release();
    factsLoads_.clear();
    for (auto& [asset, load] : coverLoads_) load.handle->Release();
    coverLoads_.clear();
}

// Runs once: wired_ guards it because both OnFirstActive and OnEnable call it, and a second pass
// would add each listener again and make one click count twice.
void SongSelect::Wire() {
    if (wired_) return;
    wired_ = true;
    // The callbacks hold this Ref and look it up on each call, so one that fires after the
    // component is gone does nothing.
    platform::Ref<SongSelect> self(this);
    if (platform::TextField* field = searchField.Get()) {
        field->catchesTyping = true;
        field->onValueChanged.AddListener([self](const std::string& text) {
            if (SongSelect* live = self.Get()) {
                SongQuery query = live->query_;
                query.text = text;
                live->SetQuery(std::move(query));
            }
        });
        // Enter goes from the typing to the list, on the chosen song.
        field->onSubmit.AddListener([self](const std::string&) {
            SongSelect* live = self.Get();
            platform::VirtualList* list = live ? live->resultsList.Get() : nullptr;
            if (!list || !live->InResults()) return;
            // ChosenResult gives -1 when the chosen song is not listed; the first row is taken
            // then. Scrolling comes before RowShowing, as the list only has row objects for what
            // is in view.
            const int chosen = std::max(0, live->ChosenResult());
            list->ScrollTo(chosen);
            if (platform::GameObject* row = list->RowShowing(chosen))
                platform::Navigation::Select(row->GetComponent<platform::Button>());
        });
    }
    // Shared by the three buttons: each passes only its change to the query, and the click sound,
    // the copy and SetQuery are the same for all.
    auto onClick = [self](platform::Ref<platform::Button>& button, auto change) {
        if (platform::Button* live = button.Get()) {
            live->onClick.AddListener([self, change] {
                SongSelect* select = self.Get();
                if (!select) return;
                Click();
                SongQuery query = select->query_;
                change(query);
                select->SetQuery(std::move(query));
            });
        }
    };
    onClick(sortButton, [](SongQuery& query) {
        // Steps to the next key and wraps: LastPlayed is 7, and (7 + 1) % 8 is 0, Bundle again.
        // The order goes back to the new key's own.
        query.sort = static_cast<SongSort>((static_cast<int>(query.sort) + 1) % kSongSortCount);
        query.reversed = false;
    });
    onClick(orderButton, [](SongQuery& query) { query.reversed = !query.reversed; });
    onClick(filterButton, [](SongQuery& query) { query.played = static_cast<PlayedFilter>((static_cast<int>(query.played) + 1) % 3); });
    if (platform::VirtualList* list = resultsList.Get()) {
        list->fill = [self](platform::GameObject& row, int index) {
            if (SongSelect* live = self.Get()) live->FillRow(row, index);
        };
        // Set up per row object, not per song: a row is refilled for other songs as the list
        // scrolls, so the click passes the row and PickRow asks which index it shows at that
        // moment.
        list->made = [self](platform::GameObject& row) {
            platform::Ref<platform::GameObject> rowRef(&row);
            if (auto* entry = row.GetComponent<SongButtonV2>()) entry->Bind();
            if (auto* button = row.GetComponent<platform::Button>()) {
                button->onClick.AddListener([self, rowRef] {
                    SongSelect* live = self.Get();
                    platform::GameObject* picked = rowRef.Get();
                    if (live && picked) live->PickRow(*picked);
                });
            }
        };
    }
    UpdateLabels();
}

void SongSelect::OnEnable() {
    Wire();
    listingsStale_ = true;  // scores and plays may have changed since the screen was last shown
    // Only queues the names; the loads themselves start in PollLoads on the following frames.
    StartFactsLoads();
    Apply(true);
    // OnDisable stopped the preview, so the song still chosen is handed to it again.
    if (SongPreview* player = preview.Get(); player && !chosenAsset_.empty()) player->Choose(chosenAsset_);
}

void SongSelect::OnDisable() {
    if (SongPreview* player = preview.Get()) player->Stop();
}

// Outside the results only the mark is left, and the listings are rebuilt by the next Apply.
void SongSelect::CatalogueChanged() {
    listingsStale_ = true;
    if (InResults()) Apply(true);
}

// Gives null for a missing catalogue or an index out of range, which covers the -1 that
// chosenBundle_ and chosenSong_ start with. The pointer goes into the catalogue's own vectors, so
// it is used at once and not stored.
const content::SongMenuAsyncData* SongSelect::SongAt(int bundle, int song) const {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || bundle < 0 || bundle >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return nullptr;
    const auto& songs = catalogue->bundleAsyncDatas[static_cast<std::size_t>(bundle)].songs;
    if (song < 0 || song >= static_cast<int>(songs.size())) return nullptr;
    return &songs[static_cast<std::size_t>(song)];
}

void SongSelect::BuildListings() {
    listingsStale_ = false;
    content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue) {
        search_.SetSongs({});
        return;
    }
    // Facts are copied into the catalogue's songs before the listings are made from them.
    // UpdateFacts reads the same entries, so it shows newly loaded facts only after this has run.
    const auto& facts = DemoFactsCache();
    for (auto& bundle : catalogue->bundleAsyncDatas) {
        for (auto& song : bundle.songs) {
            if (song.facts.Known()) continue;
            if (auto found = facts.find(song.assetName); found != facts.end()) song.facts = found->second;
        }
    }
    auto runs = content::ScoreHistory::Shared().Runs();
    std::vector<SongListing> songs =
        ListingsOf(catalogue->bundleAsyncDatas, runs.Ok() ? runs.Value() : std::vector<content::ScoreRun>{});
    search_.SetSongs(std::move(songs));
}

void SongSelect::SetQuery(SongQuery query) {
    const bool wasResults = InResults();
    query_ = std::move(query);
    // While the player types, the field already holds this text and is left alone. When it differs
    // it is set without notifying, as the listener would call SetQuery again.
    if (platform::TextField* field = searchField.Get(); field && field->Value() != query_.text)
        field->SetValueWithoutNotify(query_.text);
    Apply(true);
    if (wasResults && !InResults() && !chosenAsset_.empty()) {
        // Back to the bundles, on the song that was chosen in the results.
        if (MenuV2* menu = Menu()) {
            // SongChosen resets chosenChart_ to 0, so the chart is copied before the menu is asked
            // to select the song.
            const int chart = chosenChart_;
            menu->freePlay.curBundleID = -1;
            menu->SelectFreePlaySong(chosenAsset_, chart);
            menu->RevealSelection();
        }
    }
}

// Climbs from the selected object through its parents, so a selection at any depth inside the
// results view counts.
bool SongSelect::RowSelected() const {
    const platform::PointerTarget* selected = platform::Navigation::Selected();
    const platform::GameObject* view = resultsView.Get();
    if (!selected || !view) return false;
    for (const platform::Transform* t = &selected->gameObject().transform; t; t = t->Parent())
        if (&t->gameObject() == view) return true;
    return false;
}

// Brings the screen in line with query_. With `keepChosen` the list scrolls to the chosen song if
// it is still a result; without it the scroll position is left as it is.
void SongSelect::Apply(bool keepChosen) {
    // Read before the views and rows change below, since that can move or hide what is selected.
    const bool rowSelected = RowSelected();
    if (listingsStale_) BuildListings();
    search_.Find(query_, results_);
    ShowView();
    UpdateLabels();
    platform::VirtualList* list = resultsList.Get();
    if (list) list->SetCount(static_cast<int>(results_.size()));
    if (platform::Text* empty = emptyText.Get()) empty->gameObject().SetActive(InResults() && results_.empty());
    if (!InResults()) return;
    const int chosen = ChosenResult();
    if (chosen >= 0) {
        if (list && keepChosen) {
            list->ScrollTo(chosen);
            // The arrows were on the list: they stay on the chosen song, wherever it moved.
            if (platform::GameObject* row = list->RowShowing(chosen); row && rowSelected)
                platform::Navigation::Select(row->GetComponent<platform::Button>());
        }
        return;
    }
    if (results_.empty()) return;
    // The chosen song is filtered out: the first that is left takes its place.
    const SongListing& first = search_.Songs()[static_cast<std::size_t>(results_.front())];
    if (MenuV2* menu = Menu()) menu->ChooseResult(first.bundle, first.song);
    if (list) list->ScrollTo(0);
}

void SongSelect::ShowView() {
    const bool results = InResults();
    if (platform::GameObject* songs = songListView.Get()) songs->SetActive(!results);
    if (platform::GameObject* view = resultsView.Get()) view->SetActive(results);
}

void SongSelect::UpdateLabels() {
    if (platform::Text* label = sortLabel.Get()) label->text = "Sort: " + std::string(SongSortName(query_.sort));
    if (platform::Text* label = orderLabel.Get()) {
        // The arrow says which way the list runs now: up for the key's own order.
        label->text = query_.reversed ? "\u25BC" : "\u25B2";
    }
    if (platform::Text* label = filterLabel.Get()) label->text = std::string(PlayedFilterName(query_.played));
}

// The pointers go into the search's own songs and are good only until BuildListings next replaces
// them.
std::vector<const SongListing*> SongSelect::Results() const {
    std::vector<const SongListing*> listings;
    for (const int index : results_) listings.push_back(&search_.Songs()[static_cast<std::size_t>(index)]);
    return listings;
}

// Matches by asset name because positions change with the sort. If results_ is {4, 9, 2} and the
// chosen song is listing 9, this gives 1, its place in the list.
int SongSelect::ChosenResult() const {
    for (std::size_t i = 0; i < results_.size(); ++i) {
        if (search_.Songs()[static_cast<std::size_t>(results_[i])].assetName == chosenAsset_) return static_cast<int>(i);
    }
    return -1;
}

// Sets each part of the row again, as the row may last have shown another song. Text comes from
// the listing, while the name and cover come from the catalogue entry it points to.
void SongSelect::FillRow(platform::GameObject& row, int index) {
    if (index < 0 || index >= static_cast<int>(results_.size())) return;
    const SongListing& listing = search_.Songs()[static_cast<std::size_t>(results_[static_cast<std::size_t>(index)])];
    const content::SongMenuAsyncData* song = SongAt(listing.bundle, listing.song);
    auto* entry = row.GetComponent<SongButtonV2>();
    if (!entry || !song) return;
    if (entry->songNameText) entry->songNameText->text = song->songName;
    // The bundle's name stands alone when there is no artist or the artist has the same name, so
    // it is not shown twice.
    if (entry->characterNameText)
        entry->characterNameText->text = listing.artist.empty() || listing.artist == listing.bundleName
                                             ? listing.bundleName
                                             : listing.artist + "  \u00b7  " + listing.bundleName;
    if (platform::GameObject* detail = row.FindChild("Detail")) {
        if (auto* label = detail->GetComponent<platform::Text>()) {
            std::string text = content::LengthText(listing.lengthSeconds);
            // Adding 0.5 before the cast rounds to the nearest whole number: 127.6 becomes 128.1
            // and shows as 128.
            if (listing.bpm > 0) text += "  " + std::to_string(static_cast<int>(listing.bpm + 0.5)) + " BPM";
            label->text = listing.lengthSeconds < 0 && listing.bpm <= 0 ? std::string() : text;
        }
    }
    if (entry->coverArtImage) {
        entry->coverArtImage->sprite = song->Cover;
        entry->coverArtImage->SetEnabled(song->Cover != nullptr);
        // A player's song may have its cover still to load. The image stays off until RequestCover
        // or PollLoads gives it a sprite.
        if (!song->Cover && song->userCover) RequestCover(song->assetName, *entry->coverArtImage);
    }
    entry->songID = listing.song;
    const bool chosen = listing.assetName == chosenAsset_;
    if (entry->background) {
        MenuV2* menu = Menu();
        entry->background->SetColor(chosen || !menu ? platform::Color::White() : menu->freePlay.selectColor.ToColor());
        ShowMark(*entry->background, chosen);
    }
}

void SongSelect::PickRow(platform::GameObject& row) {
    platform::VirtualList* list = resultsList.Get();
    const int index = list ? list->RowIndex(row) : -1;
    if (index < 0 || index >= static_cast<int>(results_.size())) return;
    const SongListing& listing = search_.Songs()[static_cast<std::size_t>(results_[static_cast<std::size_t>(index)])];
    Click();
    if (MenuV2* menu = Menu()) menu->ChooseResult(listing.bundle, listing.song);
}

// The asset name is stored before the list is refilled and the preview is told, as FillRow marks
// the row whose name equals chosenAsset_. Indexes that match no song leave the name empty, and the
// chart starts again at 0.
void SongSelect::SongChosen(int bundle, int song) {
    chosenBundle_ = bundle;
    chosenSong_ = song;
    chosenChart_ = 0;
    const content::SongMenuAsyncData* entry = SongAt(bundle, song);
    chosenAsset_ = entry ? entry->assetName : std::string();
    UpdateFacts();
    UpdateCover();
    if (platform::VirtualList* list = resultsList.Get(); list && InResults()) list->Refill();
    if (SongPreview* player = preview.Get(); player && gameObject().ActiveInHierarchy()) player->Choose(chosenAsset_);
}

void SongSelect::ChartChosen(int chart) {
    chosenChart_ = chart;
    UpdateFacts();
}

void SongSelect::BeforePlay() {
    if (SongPreview* player = preview.Get()) player->StopNow();
}

// Resets the query directly instead of through SetQuery, which would take the menu back to the
// song chosen in the results rather than the bundle just picked.
void SongSelect::ShowBundles() {
    if (!InResults()) return;
    query_ = SongQuery{};
    if (platform::TextField* field = searchField.Get()) field->SetValueWithoutNotify("");
    Apply(false);
    // The bundle picked is opened afresh, even the one the chosen result belongs to.
    if (MenuV2* menu = Menu()) menu->freePlay.curBundleID = -1;
}

void SongSelect::UpdateFacts() {
    platform::Text* label = factsText.Get();
    if (!label) return;
    const content::SongMenuAsyncData* song = SongAt(chosenBundle_, chosenSong_);
    // A negative chart is raised to 0 before the cast, as -1 would turn into a huge unsigned
    // index.
    label->text = song && song->facts.Known() ? content::FactsLine(song->facts, static_cast<std::size_t>(std::max(0, chosenChart_)))
                                              : std::string();
}

void SongSelect::UpdateCover() {
    MenuV2* menu = Menu();
    platform::Image* cover = menu ? menu->freePlay.songCoverImage.Get() : nullptr;
    const content::SongMenuAsyncData* song = SongAt(chosenBundle_, chosenSong_);
    // Other songs leave the picture as the menu set it.
    if (!cover || !song || !content::IsUserSongKey(song->assetName)) return;
    // A player's bundle has no picture of its own: its song's cover, or nothing.
    cover->sprite = nullptr;
    cover->SetEnabled(false);
    if (song->userCover) RequestCover(song->assetName, *cover);
}

void SongSelect::RequestCover(const std::string& assetName, platform::Image& image) {
    // An image waits for one song at a time: its earlier request is dropped, or that cover could
    // arrive later and replace the right one. Entries whose image is gone are cleared out too.
    std::erase_if(coverWaiters_, [&](const auto& waiter) { return !waiter.first || waiter.first.Get() == &image; });
    if (auto found = covers_.find(assetName); found != covers_.end()) {
        image.sprite = found->second;
        image.SetEnabled(found->second != nullptr);
        return;
    }
    coverWaiters_.emplace_back(&image, assetName);
    // One load serves every image that waits for the same song.
    if (coverLoads_.count(assetName)) return;
    coverLoads_[assetName] = {platform::assets::Catalogue::Current().LoadAsync<content::UserSongCoverRecord>(assetName)};
}

void SongSelect::StartFactsLoads() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    // A queue or loads left from an earlier visit are still being worked through by PollLoads, so
    // nothing is queued twice.
    if (!catalogue || !factsLoads_.empty() || !factsWanted_.empty()) return;
    auto& cache = DemoFactsCache();
    for (const auto& bundle : catalogue->bundleAsyncDatas) {
        for (const auto& song : bundle.songs) {
            if (content::IsUserSongKey(song.assetName) || song.facts.Known() || cache.count(song.assetName)) continue;
            factsWanted_.push_back(song.assetName);
        }
    }
    // Asked for in the catalogue's order, the first songs first.
    std::reverse(factsWanted_.begin(), factsWanted_.end());
}

void SongSelect::PollLoads() {
    constexpr std::size_t kFactsLoadsAtOnce = 2;
    // Tops the running loads up to two. Names are taken from the back, the cheap end of a vector,
    // which is why StartFactsLoads stores them reversed: songs A, B, C are kept as C, B, A and A
    // goes first.
    while (factsLoads_.size() < kFactsLoadsAtOnce && !factsWanted_.empty()) {
        std::string asset = std::move(factsWanted_.back());
        factsWanted_.pop_back();
        auto handle = platform::assets::Catalogue::Current().LoadAsync<content::SongFactsRecord>(asset);
        factsLoads_.push_back({std::move(asset), std::move(handle)});
    }
    bool factsArrived = false;
    for (auto it = factsLoads_.begin(); it != factsLoads_.end();) {
        if (!it->handle->IsDone()) {
            ++it;
            continue;
        }
        // A song of a pack not installed has no facts yet: it is asked again next visit.
        if (auto record = it->handle->Result()) {
            DemoFactsCache()[it->asset] = record->facts;
            factsArrived = true;
        }
        // Released before the erase, which drops the handle kept here. The erase returns the next
        // entry, so the loop does not step on by itself.
        it->handle->Release();
        it = factsLoads_.erase(it);
    }
    if (factsArrived) {
        listingsStale_ = true;
        BuildListings();
        UpdateFacts();
        // Sorted by what just came in: the order may change.
        if (factsLoads_.empty() && factsWanted_.empty() && InResults()) Apply(true);
        else if (platform::VirtualList* list = resultsList.Get()) list->Refill();
    }

    for (auto it = coverLoads_.begin(); it != coverLoads_.end();) {
        if (!it->second.handle->IsDone()) {
            ++it;
            continue;
        }
        std::shared_ptr<const platform::render::Sprite> sprite;
        if (auto record = it->second.handle->Result()) sprite = record->cover;
        else platform::Log::Warning("No cover for " + it->first + ": " + it->second.handle->Error());
        // A failed load is stored as a null sprite, so RequestCover finds an entry and does not
        // ask for that cover again.
        covers_[it->first] = sprite;
        for (const auto& [image, asset] : coverWaiters_) {
            if (platform::Image* live = image.Get(); live && asset == it->first) {
                live->sprite = sprite;
                live->SetEnabled(sprite != nullptr);
            }
        }
        // Has to come before the erase below, as it still compares with the entry's key.
        std::erase_if(coverWaiters_, [&](const auto& waiter) { return waiter.second == it->first; });
        it->second.handle->Release();
        it = coverLoads_.erase(it);
    }
}

void SongSelect::OnFrame() { PollLoads(); }

}  // namespace menu
