#pragma once

// Free play's search, sort and filter, the song facts line, the player's song covers and the
// music preview. The bundle -> song -> difficulty lists stay what free play opens on; a query
// (a word typed, a sort other than by bundle, the played filter) shows every matching song in
// one list instead, and clearing it, or picking a bundle, goes back to the bundle's songs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "content/SongDetails.h"
#include "menu/SongSearch.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/assets/Catalogue.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
class TextField;
class VirtualList;
}  // namespace platform

namespace menu {

class MenuV2;
class SongPreview;

// On the free play screen; the menu scene's builder sets its parts, the menu tells it what the
// player chose.
class SongSelect : public platform::Component {
public:
    SongSelect() = default;
    SongSelect(const SongSelect&) = delete;

    // Authored parts (the menu scene's free play builder sets them).
    platform::Ref<platform::TextField> searchField;
    platform::Ref<platform::Button> sortButton;
    platform::Ref<platform::Text> sortLabel;
    platform::Ref<platform::Button> orderButton;
    platform::Ref<platform::Text> orderLabel;
    platform::Ref<platform::Button> filterButton;
    platform::Ref<platform::Text> filterLabel;
    // The bundle's song list (the default view) and the results list shown in its place.
    platform::Ref<platform::GameObject> songListView;
    platform::Ref<platform::GameObject> resultsView;
    platform::Ref<platform::VirtualList> resultsList;
    platform::Ref<platform::Text> emptyText;  // "No song matches" over the empty results
    platform::Ref<platform::Text> factsText;
    platform::Ref<SongPreview> preview;

    // --- what the menu tells it ---
    // The catalogue's lists changed (the player's songs were scanned).
    void CatalogueChanged();
    // The menu chose a song (bundle and song of the catalogue) or a chart of it.
    void SongChosen(int bundle, int song);
    void ChartChosen(int chart);
    // A song is about to load: the preview is silenced at once.
    void BeforePlay();
    // A bundle was picked: back to the default view.
    void ShowBundles();
    // Shows a player's song's cover in `image` once loaded (the default view's entries).
    void RequestCover(const std::string& assetName, platform::Image& image);

    // --- what it offers ---
    const SongQuery& Query() const { return query_; }
    void SetQuery(SongQuery query);
    bool InResults() const { return !query_.IsDefault(); }
    // The results in order, as listings.
    std::vector<const SongListing*> Results() const;
    const SongSearch& Search() const { return search_; }
    // Index into Results() of the chosen song, or -1.
    int ChosenResult() const;

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    // Free play shown (scores and the lists may have changed since) and hidden.
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    MenuV2* Menu() const;
    void Wire();
    void BuildListings();
    void Apply(bool keepChosen);
    void ShowView();
    void UpdateLabels();
    void UpdateFacts();
    void UpdateCover();
    void FillRow(platform::GameObject& row, int index);
    void PickRow(platform::GameObject& row);
    // Whether the arrows' selection is on a row of the results.
    bool RowSelected() const;
    void StartFactsLoads();
    void PollLoads();
    const content::SongMenuAsyncData* SongAt(int bundle, int song) const;

    SongSearch search_;
    SongQuery query_;
    std::vector<int> results_;
    bool wired_ = false;
    bool listingsStale_ = true;
    int chosenBundle_ = -1;
    int chosenSong_ = -1;
    int chosenChart_ = 0;
    std::string chosenAsset_;

    struct FactsLoad {
        std::string asset;
        std::shared_ptr<platform::assets::LoadHandle<content::SongFactsRecord>> handle;
    };
    std::vector<FactsLoad> factsLoads_;
    // Songs whose facts are still to be asked for: a few at a time, so the catalogue's workers
    // stay free for the preview's music.
    std::vector<std::string> factsWanted_;
    struct CoverLoad {
        std::shared_ptr<platform::assets::LoadHandle<content::UserSongCoverRecord>> handle;
    };
    std::map<std::string, CoverLoad> coverLoads_;
    // Covers loaded while the menu lives (small: kCoverSizePx square at most).
    std::map<std::string, std::shared_ptr<const platform::render::Sprite>> covers_;
    // Images waiting for a cover, with the song each should show.
    std::vector<std::pair<platform::Ref<platform::Image>, std::string>> coverWaiters_;
};

// The demo songs' facts, read once a process (the content does not change while it runs).
std::map<std::string, content::SongFacts>& DemoFactsCache();

}  // namespace menu
