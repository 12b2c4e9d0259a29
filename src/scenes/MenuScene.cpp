// Scene 0, the menu: the main menu, free play, story, options and the layout editor, each a
// panel that slides in and out, all under one canvas run by MenuV2.
#include "scenes/MenuScene.h"

#include <array>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "content/DownloadPanel.h"
#include "content/MenuAsyncData.h"
#include "content/SceneLoader.h"
#include "menu/ArrowElement.h"
#include "menu/CalibrationPanel.h"
#include "menu/SettingsPage.h"
#include "platform/ui/FlowLayout.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/MusicRate.h"
#include "menu/NoticeBanner.h"
#include "menu/OnlineBoardView.h"
#include "menu/NewScrollView.h"
#include "menu/OptionsV2.h"
#include "menu/SetUpArrow.h"
#include "menu/SongPreview.h"
#include "menu/SongSelect.h"
#include "platform/ads/AdLayer.h"
#include "menu/SettingsTable.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/scroll/KeepInView.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/scroll/Scroller.h"
#include "platform/scroll/VirtualList.h"
#include "platform/ui/FocusScope.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/ControlsScreen.h"
#include "scenes/NoteColorsScreen.h"
#include "scenes/OnlineScreen.h"
#include "content/LoadingTransition.h"
#include "scenes/ExtrasScene.h"
#include "scenes/ResultsScreen.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"
#include "scenes/TextFieldBox.h"

namespace scenes {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::RectTransform;
using platform::Text;
using platform::Transform;
using platform::Vector2;
using platform::render::HorizontalAlign;
using platform::render::VerticalAlign;

// A button's action on the menu, through a weak reference: a press that outlives the menu does
// nothing.
std::function<void()> OnMenu(menu::MenuV2& menu, void (menu::MenuV2::*action)()) {
    // The weak reference and the member pointer are both captured by value, and the reference is
    // resolved again at each press, not once when the button is built.
    return [menu = platform::Ref<menu::MenuV2>(menu), action] {
        if (menu::MenuV2* live = menu.Get()) (live->*action)();
    };
}

// A button drawn with its own picture and a label child named "Label".
platform::Button& PictureButton(platform::Engine& engine, const std::string& name, Transform& parent, Vector2 anchor,
                                Vector2 position, Vector2 size, platform::SpritePtr sprite, std::string label,
                                std::function<void()> onClick) {
    RectTransform& rect = MakeRect(engine, name, parent, anchor, position, size);
    AddImage(rect, std::move(sprite), Color::White(), Image::Type::Sliced);
    auto& button = rect.gameObject().AddComponent<platform::Button>();
    // Some buttons are made with no action and get one later: Extras adds its listener once its
    // loader exists, and the sort, filter and difficulty buttons are handed to other components.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // An empty label creates no child, so a button whose picture holds its words stays bare. Names
    // containing "Difficulty" are the exception: they get the child even when blank, so that there
    // is a text to fill in afterwards.
    if (!label.empty() || name.find("Difficulty") != std::string::npos) {
        RectTransform& text = MakeStretched(engine, "Label", rect.transform());
        AddLabel(text, std::move(label), size.y * 0.42f, kCentre, Color::White(), true).raycastTarget = false;
    }
    return button;
}

// Builds track > Fill Area > Fill and track > Handle Area > Handle, then gives the two inner rects
// to the slider to move. The track's picture alone takes the pointer, so a drag that starts on the
// fill or the handle still reaches the slider. No start value is set here; that is left to whoever
// owns the slider.
platform::Slider& MakeSlider(platform::Engine& engine, const std::string& name, Transform& parent, Vector2 position,
                             Vector2 size, float minValue, float maxValue) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& track = MakeRect(engine, name, parent, {0.5f, 0.5f}, position, size);
    AddImage(track, art.Sprite("ui/slider/back"), Color::White(), Image::Type::Sliced);
    RectTransform& fillArea = MakeStretched(engine, "Fill Area", track.transform());
    RectTransform& fill = MakeStretched(engine, "Fill", fillArea.transform());
    AddImage(fill, art.Sprite("ui/slider/fill"), Color::White(), Image::Type::Sliced).raycastTarget = false;
    RectTransform& handleArea = MakeStretched(engine, "Handle Area", track.transform());
    RectTransform& handle = MakeStretched(engine, "Handle", handleArea.transform());
    AddImage(handle, art.Sprite("ui/slider/handle")).raycastTarget = false;
    auto& slider = track.gameObject().AddComponent<platform::Slider>();
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    // The first number is a width and the second an addition to the stretched height. On a track
    // 28 high that makes 28 + 16 = 44 each way, a square handle standing 8 above and below the
    // track.
    handle.sizeDelta = {size.y + 16, 16};
    return slider;
}

// The `off` picture stays drawn in both states and `on` is laid over it as the graphic the toggle
// switches. `on` therefore has to cover or frame the other: the arrow layouts use a ring here,
// drawn sliced so that its border keeps its thickness.
platform::Toggle& MakeToggle(platform::Engine& engine, const std::string& name, Transform& parent, Vector2 position,
                             Vector2 size, platform::SpritePtr off, platform::SpritePtr on,
                             Image::Type onType = Image::Type::Simple) {
    RectTransform& back = MakeRect(engine, name, parent, {0.5f, 0.5f}, position, size);
    AddImage(back, std::move(off));
    RectTransform& onRect = MakeStretched(engine, "On", back.transform());
    Image& onImage = AddImage(onRect, std::move(on), Color::White(), onType);
    onImage.raycastTarget = false;
    auto& toggle = back.gameObject().AddComponent<platform::Toggle>();
    toggle.graphic = &onImage;
    return toggle;
}

// A panel: the object that is shown and hidden, inside it the content that slides, and inside
// that the items, which move up or down to keep the arrows' selection on a short screen. The
// arrows walk it while it is on top; Back presses `back`, one of its items.
struct Panel {
    // References into objects that the scene owns, so a Panel is just a handle for the builder
    // that asked for it. Components for the screen as a whole go on `object`, and the menu's parts
    // receive `object` and `content`.
    GameObject& object;
    RectTransform& content;
    Transform& items;
};

// Both names refer to buttons that the caller adds afterwards, so they must match the names passed
// to PictureButton or MakeSlider exactly. The main menu is the one panel built here that starts
// active.
Panel MakePanel(platform::Engine& engine, const std::string& name, Transform& canvas, bool active,
                const std::string& firstSelected, const std::string& back) {
    RectTransform& object = MakeStretched(engine, name, canvas);
    RectTransform& content = MakeStretched(engine, name + " Content", object.transform());
    RectTransform& items = MakeStretched(engine, name + " Items", content.transform());
    // Placed on the items and not on the content: the content's position belongs to the slide in
    // and out, and scrolling the same rect would make the two movements overwrite each other.
    items.gameObject().AddComponent<platform::KeepInView>();
    auto& scope = object.gameObject().AddComponent<platform::FocusScope>();
    scope.defaultSelection = firstSelected;
    scope.backButton = back;
    object.gameObject().SetActive(active);
    return {object.gameObject(), content, items.transform()};
}

// A list of entries that scrolls under a mask: the viewport spans `top` below its parent's top
// to `bottom` above its bottom, so a shorter window shows fewer entries and the rest scroll.
// Entries go under the returned content.
RectTransform& ScrollingList(platform::Engine& engine, const std::string& name, Transform& parent, float left,
                             float width, float top, float bottom) {
    RectTransform& viewport = MakeRect(engine, name + " View", parent, {0, 0}, {}, {width, 0}, {0, 1});
    viewport.anchorMin = {0, 0};
    viewport.anchorMax = {0, 1};
    viewport.anchoredPosition = {left, -top};
    // The anchors span the parent's full height, so the vertical size is what gets taken off it.
    // The song list, with 80 above and 270 below, is 370 high in a parent of 720 and shrinks along
    // with the parent.
    viewport.sizeDelta = {width, -(top + bottom)};
    AddImage(viewport, nullptr, {1, 1, 1, 0});  // clear: there to be dragged and scrolled
    viewport.gameObject().AddComponent<platform::RectMask>();
    RectTransform& content = MakeRect(engine, name, viewport.transform(), {0, 1}, {}, {0, 0}, {0, 1});
    // The content is pinned to the viewport's top edge across its full width and starts with no
    // height, which is left to the layout or list the caller adds.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    auto& area = viewport.gameObject().AddComponent<platform::ScrollArea>();
    area.content = &content;
    // Callers get at the viewport through this content's parent: BuildFreePlay does so to switch
    // between the song list and the search results. Another level in between would break that.
    return content;
}

// Describes where a cell stands and how it looks as a function of its place in the list, with 0 at
// the top, 0.5 in the middle and 1 at the bottom. At 0 a cell is 360 above the centre, at 0.7 of
// its size and a quarter opaque; at 0.5 it has full size and opacity.
std::shared_ptr<platform::StateMachine> WeekCellMotion() {
    // A week's picture stands tallest and clearest in the middle of the list.
    auto clip = std::make_shared<platform::AnimationClip>();
    // With a looping clip, time 1 would count as time 0, and a cell reaching the bottom would jump
    // to the top.
    clip->wrap = platform::ClipWrap::Once;
    clip->curves = {{platform::ClipProperty::PositionY, {{0.0f, 360.0f}, {1.0f, -360.0f}}},
                    {platform::ClipProperty::ScaleX, {{0.0f, 0.7f}, {0.5f, 1.0f}, {1.0f, 0.7f}}},
                    {platform::ClipProperty::ScaleY, {{0.0f, 0.7f}, {0.5f, 1.0f}, {1.0f, 0.7f}}},
                    {platform::ClipProperty::Alpha, {{0.0f, 0.25f}, {0.5f, 1.0f}, {1.0f, 0.25f}}}};
    auto machine = std::make_shared<platform::StateMachine>();
    // One layer with one state, so the motion depends on the clip time alone and not on moves
    // between states.
    machine->layers = {{"Base", {{"scroll", clip, ""}}, ""}};
    return machine;
}

// The entries the free-play lists are copied from.
struct ListTemplates {
    // Null until BuildTemplates fills them in. The objects belong to the scene, under the hidden
    // holder, and have to stay there for as long as the lists copy from them.
    const GameObject* bundle = nullptr;
    const GameObject* song = nullptr;
    const GameObject* result = nullptr;  // a search result: wider, with its bundle and facts
};

// Makes one entry of each kind with blank texts and no picture in the cover. The bundle and song
// entries go to MenuV2 through the free-play parts, the search result to the results' VirtualList
// as its row.
ListTemplates BuildTemplates(platform::Engine& engine, Transform& canvas) {
    AuthoredAssets& art = AuthoredAssets::Get();
    // Templates stay active themselves, under a hidden holder, so their copies are live at once.
    RectTransform& holder = MakeStretched(engine, "Templates", canvas);
    holder.gameObject().SetActive(false);

    // The chosen entry of a list wears a gold ring, as the chosen difficulty does.
    auto selectedRing = [&engine, &art](RectTransform& entry) {
        RectTransform& ring = MakeStretched(engine, "Selected", entry.transform());
        // Stretched over the entry and 12 larger, so the ring stands out by 6 on each side: a
        // bundle entry of 290 by 48 gets a ring of 302 by 60. The lists' padding leaves the same 6
        // at their edge.
        ring.sizeDelta = {12, 12};
        AddImage(ring, art.Sprite("menu/difficultyMarker"), Color::White(), Image::Type::Sliced).raycastTarget = false;
        // Hidden in the template, so a fresh copy starts as not chosen.
        ring.gameObject().SetActive(false);
    };

    RectTransform& bundle = MakeRect(engine, "Bundle Template", holder.transform(), {0, 1}, {}, {290, 48});
    AddImage(bundle, art.Sprite("menu/bundleButton"), Color::White(), Image::Type::Sliced);
    bundle.gameObject().AddComponent<platform::Button>();
    MakeLabel(engine, "Name", bundle.transform(), {0, 0.5f}, {103, 0}, {176, 40}, "", 24, kLeft, Color::White(), true);
    // "14 Songs" on one line, clear of the name.
    MakeLabel(engine, "Count", bundle.transform(), {1, 0.5f}, {-52, 0}, {96, 30}, "", 17).wrap = false;
    selectedRing(bundle);
    bundle.gameObject().AddComponent<menu::BundleButtonV2>();

    RectTransform& song = MakeRect(engine, "Song Template", holder.transform(), {0, 1}, {}, {270, 52});
    AddImage(song, art.Sprite("menu/songButton"), Color::White(), Image::Type::Sliced);
    song.gameObject().AddComponent<platform::Button>();
    selectedRing(song);
    RectTransform& cover = MakeRect(engine, "Cover", song.transform(), {0, 0.5f}, {32, 0}, {40, 40});
    AddImage(cover, nullptr).raycastTarget = false;
    MakeLabel(engine, "Name", song.transform(), {0, 0.5f}, {155, 8}, {210, 26}, "", 21, kLeft);
    MakeLabel(engine, "Character", song.transform(), {0, 0.5f}, {155, -13}, {210, 18}, "", 15, kLeft)
        .SetColor({0.85f, 0.85f, 0.95f, 1});
    song.gameObject().AddComponent<menu::SongButtonV2>();

    // Carries the same SongButtonV2 as the song entry and so keeps the same child names for the
    // ring, cover, name and character line. Renaming a child in one of the two calls for the same
    // change in the other.
    RectTransform& result = MakeRect(engine, "Result Template", holder.transform(), {0, 1}, {}, {548, 52});
    AddImage(result, art.Sprite("menu/songButton"), Color::White(), Image::Type::Sliced);
    result.gameObject().AddComponent<platform::Button>().navigable = true;
    selectedRing(result);
    RectTransform& resultCover = MakeRect(engine, "Cover", result.transform(), {0, 0.5f}, {32, 0}, {40, 40});
    AddImage(resultCover, nullptr).raycastTarget = false;
    MakeLabel(engine, "Name", result.transform(), {0, 0.5f}, {224, 8}, {330, 26}, "", 21, kLeft).wrap = false;
    MakeLabel(engine, "Character", result.transform(), {0, 0.5f}, {224, -13}, {330, 18}, "", 15, kLeft)
        .SetColor({0.85f, 0.85f, 0.95f, 1});
    // Hung from the right edge: in a row 548 wide it takes 396 to 536. The name's box runs from 59
    // to 389, so the two stay apart, and the name is kept on one line.
    Text& detail = MakeLabel(engine, "Detail", result.transform(), {1, 0.5f}, {-82, 0}, {140, 40}, "", 16,
                             {HorizontalAlign::Right, VerticalAlign::Middle});
    detail.SetColor({0.95f, 0.9f, 0.7f, 1});
    result.gameObject().AddComponent<menu::SongButtonV2>();
    return {&bundle.gameObject(), &song.gameObject(), &result.gameObject()};
}

// Builds on two canvases: the panel and its buttons go on `canvas`, while the download panel and
// the notifications it raises go on `covering`. The music source is just passed on in the parts;
// nothing is started here.
menu::MainMenuParts BuildMainMenu(platform::Engine& engine, Transform& canvas, Transform& covering, menu::MenuV2& menu,
                                  platform::AudioSource& music) {
    menu::MainMenuParts part;
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Main Menu", canvas, true, "Free Play", "");
    part.musicSource = music;
    part.Menu = panel.object;
    part.MenuSelection = panel.content;
    part.MenuCanvas = &panel.object.AddComponent<platform::CanvasGroup>();
    Transform& content = panel.items;

    RectTransform& logo = MakeRect(engine, "Logo", content, {0.5f, 1}, {0, -140}, {460, 236});
    AddImage(logo, art.Sprite("menu/logo")).preserveAspect = true;
    // The stack sits high enough that the ad banner along the bottom edge leaves Options whole.
    PictureButton(engine, "Free Play", content, {0.5f, 0.5f}, {0, 15}, {390, 98}, art.Sprite("menu/freePlayButton"),
                  "", OnMenu(menu, &menu::MenuV2::Btn_Play));
    PictureButton(engine, "Story Mode", content, {0.5f, 0.5f}, {0, -95}, {390, 98}, art.Sprite("menu/storyButton"),
                  "", OnMenu(menu, &menu::MenuV2::Btn_StoryMode));
    PictureButton(engine, "Options", content, {0.5f, 0.5f}, {0, -205}, {390, 98}, art.Sprite("menu/optionsButton"),
                  "", OnMenu(menu, &menu::MenuV2::Btn_Options));

    // The credits live in an asset pack of their own: the loader offers the download first.
    auto& extras = PictureButton(engine, "Extras", content, {1, 0}, {-120, 60}, {200, 70}, art.Sprite("ui/button"),
                                 "Extras", {});
    auto& loader = extras.gameObject().AddComponent<content::SceneLoader>();
    // The same key that ReadCredits loads the record with, and the pack name declared next to it,
    // so the loader and the scene agree on what is fetched.
    loader.sceneName = kExtrasSceneKey;
    loader.packName = kExtrasPackName;
    loader.btn = &extras;
    loader.downloadPanelTemplate = BuildDownloadPanelTemplate(engine, covering);
    // Added after the button exists, because the loader sits on the button's own object. That also
    // makes the plain reference hold: the button and the loader live and go together.
    extras.onClick.AddListener([&loader] { loader.OnClick(); });
    PictureButton(engine, "Packs", content, {1, 0}, {-120, 140}, {200, 70}, art.Sprite("ui/button"), "Packs", [&engine] {
        content::LoadingTransition::LoadScene(engine, content::SceneId::Packs, content::HeldSong::Keep);
    });
    return part;
}

// Lays out three columns and sorts the widgets between two owners: what MenuV2 drives goes into
// the returned parts, while the search, sorting and results go to the SongSelect on the panel. The
// bundles take 30 to 330 across and the songs 345 to 905; the right-hand column hangs from the
// panel's right edge, so it moves with the window's width.
menu::FreePlayParts BuildFreePlay(platform::Engine& engine, Transform& canvas, menu::MenuV2& menu,
                                  const ListTemplates& templates) {
    menu::FreePlayParts part;
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Free Play Screen", canvas, false, "Play Song", "Free Play Back");
    part.playScreen = panel.object;
    part.playContent = panel.content;
    part.bundleButtonTemplate = templates.bundle;
    part.songButtonTemplate = templates.song;
    Transform& content = panel.items;
    RectTransform& back = MakeRect(engine, "Free Play Backdrop", content, {0.5f, 0.5f}, {0, -10}, {1250, 690});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), Image::Type::Sliced);

    // Titles and corner buttons stand inside the panel's gold rim, clear of its rounded corners.
    MakeLabel(engine, "Free Play Title", content, {0, 1}, {200, -61}, {260, 40}, "FREE PLAY", 36);
    RectTransform& bundles = ScrollingList(engine, "Bundle List", content, 30, 300, 80, 80);
    auto& bundleLayout = bundles.gameObject().AddComponent<platform::FlowLayout>();
    // Entries of 290 by 48 in cells of 300 by 55, which leaves 10 beside and 7 below each one.
    bundleLayout.cell = {300, 55};
    bundleLayout.padding = {0, 6};  // room for the chosen entry's ring under the mask
    part.bundleListRect = bundles;

    // The search bar along the top: typing anywhere on the screen goes into its field.
    platform::TextField& search = MakeTextField(engine, "Search", content, {0, 1}, {510, -50}, {330, 44},
                                                "Search title, artist, bundle...", 19);
    auto sortLabel = [](platform::Button& button) {
        // Relies on the child that PictureButton names "Label". A button made without a caption
        // has none, and the result is then null.
        GameObject* label = button.gameObject().FindChild("Label");
        return label ? label->GetComponent<Text>() : nullptr;
    };
    auto& sort = PictureButton(engine, "Sort", content, {0, 1}, {751, -50}, {140, 44}, art.Sprite("ui/button"),
                               "Sort: Bundle", {});
    auto& order = PictureButton(engine, "Sort Order", content, {0, 1}, {850, -50}, {46, 44}, art.Sprite("ui/button"),
                                "\u25B2", {});
    auto& filter = PictureButton(engine, "Played Filter", content, {0, 1}, {945, -50}, {132, 44},
                                 art.Sprite("ui/button"), "All songs", {});

    // Below the lists, over the song's name: the chosen chart's length, tempo and notes.
    RectTransform& songs = ScrollingList(engine, "Song List", content, 345, 560, 80, 270);
    auto& songLayout = songs.gameObject().AddComponent<platform::FlowLayout>();
    songLayout.columns = 2;
    songLayout.cell = {280, 58};
    songLayout.padding = {6, 6};
    part.songListRect = songs;

    // The search's results, in the song list's place while a query is on.
    RectTransform& results = ScrollingList(engine, "Result List", content, 345, 560, 80, 270);
    // The viewport, reached as the content's parent. The list component, the "No Match" text and
    // the mask all belong to it, so one switch shows or hides the whole search result.
    GameObject& resultsView = results.transform().Parent()->gameObject();
    auto& resultsList = resultsView.AddComponent<platform::VirtualList>();
    resultsList.rowTemplate = templates.result;
    // Matches the song list's cell height, so a row of 52 keeps a gap of 6 and the spacing stays
    // the same when a search begins.
    resultsList.rowHeight = 58;
    Text& noMatch = MakeLabel(engine, "No Match", resultsView.transform, {0.5f, 1}, {0, -60}, {540, 40},
                              "No song matches", 24);
    // Has a switch of its own inside the results view, because the view is also shown when there
    // are matches.
    noMatch.gameObject().SetActive(false);
    resultsView.SetActive(false);
    Text& facts = MakeLabel(engine, "Song Facts", content, {0, 0}, {625, 252}, {560, 30}, "", 19);
    facts.SetColor({0.95f, 0.9f, 0.7f, 1});

    // Sits on the panel's object, next to the focus scope, and is given the controls it works with
    // one by one. The labels are looked up from their buttons, so the buttons have to be built
    // first.
    auto& select = panel.object.AddComponent<menu::SongSelect>();
    select.searchField = search;
    select.sortButton = sort;
    select.sortLabel = sortLabel(sort);
    select.orderButton = order;
    select.orderLabel = sortLabel(order);
    select.filterButton = filter;
    select.filterLabel = sortLabel(filter);
    // The viewport and not the content: hiding the content alone would leave the clear, draggable
    // area lying over the results.
    select.songListView = songs.transform().Parent()->gameObject();
    select.resultsView = resultsView;
    select.resultsList = resultsList;
    select.emptyText = noMatch;
    select.factsText = facts;
    // Outside the panel, so a preview fades out after the panel has gone.
    auto& preview = engine.CreateObject("Song Preview", &canvas).AddComponent<menu::SongPreview>();
    // The preview still lacks the menu music at this point; BuildMenuScene sets it once the
    // free-play part is in place.
    select.preview = preview;
    part.songSelect = select;

    RectTransform& cover = MakeRect(engine, "Bundle Picture", content, {1, 1}, {-190, -190}, {320, 180});
    Image& coverImage = AddImage(cover, nullptr);
    coverImage.preserveAspect = true;
    part.songCoverImage = &coverImage;
    Text& description = MakeLabel(engine, "Bundle Description", content, {1, 1}, {-190, -355}, {330, 130}, "", 20);
    description.alignment = {HorizontalAlign::Center, VerticalAlign::Top};
    part.songDescriptionText = &description;

    part.songNameText = &MakeLabel(engine, "Song Name", content, {0, 0}, {625, 205}, {560, 40}, "", 30);
    // Centres run from 401 to 849 in steps of 112, so buttons 104 wide stand 8 apart. The middle
    // one is at 625, under the song's name and in the middle of the song list (345 + 560 / 2).
    for (int i = 0; i < 5; ++i) {
        auto& button = PictureButton(engine, "Difficulty " + std::to_string(i), content, {0, 0},
                                     {401.0f + 112.0f * static_cast<float>(i), 145}, {104, 50},
                                     art.Sprite("menu/difficulty"), "", {});
        // The place in this vector is the button's number from left to right, so the buttons must
        // be added in order.
        part.btnDifficulties.push_back(&button.gameObject().AddComponent<menu::BtnDifficulty>());
    }
    // Starts on the first button, at the same centre. At 118 by 64 around a button of 104 by 50 it
    // shows 7 on each side.
    RectTransform& marker = MakeRect(engine, "Difficulty Marker", content, {0, 0}, {401, 145}, {118, 64});
    AddImage(marker, art.Sprite("menu/difficultyMarker"), Color::White(), Image::Type::Sliced).raycastTarget = false;
    part.selectDiff = &marker;
    // In the right column, clear of the ad banner along the bottom.
    part.highScoreText = &MakeLabel(engine, "High Score", content, {1, 1}, {-190, -440}, {330, 44}, "", 28, kCentre,
                                    Color::White(), true);
    part.historyText = &MakeLabel(engine, "Best And Plays", content, {1, 1}, {-190, -485}, {330, 36}, "", 22, kCentre,
                                  Color::White(), true);
    // Online, the chart's board covers the bundle's picture (which goes on showing offline).
    RectTransform& boardBox = MakeRect(engine, "Online Board", content, {1, 1}, {-190, -190}, {320, 180});
    AddImage(boardBox, nullptr, {0.05f, 0.04f, 0.12f, 0.88f}).raycastTarget = false;
    auto& board = boardBox.gameObject().AddComponent<menu::OnlineBoardView>();
    board.box = &boardBox.gameObject();
    board.titleText = &MakeLabel(engine, "Online Board Title", boardBox.transform(), {0.5f, 1}, {0, -14}, {300, 24},
                                 "Online board", 18, kCentre, {1, 0.85f, 0.4f, 1}, true);
    // The columns fill from the top, however few runs the board has.
    const platform::render::TextAlignment topLeft{HorizontalAlign::Left, VerticalAlign::Top};
    // Two columns side by side in a box 320 wide: this one spans 6 to 162, the next 162 to 318.
    // Both begin 37 below the box's top, under the title, and end 147 down, above the player's
    // line.
    board.firstColumn = &MakeLabel(engine, "Online Board 1-5", boardBox.transform(), {0, 1}, {84, -92}, {156, 110}, "", 15,
                                   topLeft, Color::White(), true);
    board.secondColumn = &MakeLabel(engine, "Online Board 6-10", boardBox.transform(), {0, 1}, {240, -92}, {156, 110}, "",
                                    15, topLeft, Color::White(), true);
    board.playerText = &MakeLabel(engine, "Online Board Player", boardBox.transform(), {0.5f, 0}, {0, 16}, {300, 22}, "",
                                  16, kCentre, {1, 0.85f, 0.4f, 1}, true);
    board.messageText = &MakeLabel(engine, "Online Board Message", boardBox.transform(), {0.5f, 0.5f}, {0, -10}, {300, 120},
                                   "", 18, kCentre, Color::White(), true);
    for (Text* text : {board.firstColumn, board.secondColumn}) text->richText = true;
    // Starts hidden, so the bundle's picture is what shows until the board is switched on through
    // the parts.
    boardBox.gameObject().SetActive(false);
    part.onlineBoard = &board;

    part.freePlayButton = &PictureButton(engine, "Play Song", content, {1, 0}, {-170, 80}, {240, 90},
                                         art.Sprite("menu/save"), "Play", OnMenu(menu, &menu::MenuV2::Btn_FreePlay));
    // Over Play, clear of the way down from the lists to it.
    part.practiceButton = &PictureButton(engine, "Practice Song", content, {1, 0}, {-170, 152}, {200, 48},
                                         art.Sprite("ui/button"), "Practice", OnMenu(menu, &menu::MenuV2::Btn_Practice));
    platform::Button& failMode = PictureButton(engine, "Fail Mode", content, {1, 0}, {-400, 152}, {210, 48},
                                               art.Sprite("ui/button"), "Normal fail", OnMenu(menu, &menu::MenuV2::Btn_FailMode));
    // The free-play panel is inactive while it is being built, so the search is told to include
    // inactive objects; otherwise the label would not be found.
    part.failModeText = failMode.gameObject().GetComponentInChildren<Text>(true);
    // The music rate, under the best it picks.
    MakeLabel(engine, "Free Play Rate Label", content, {1, 1}, {-305, -524}, {100, 34}, "Rate", 22, kLeft);
    PictureButton(engine, "Free Play Rate Down", content, {1, 1}, {-250, -524}, {44, 34}, art.Sprite("ui/button"), "-",
                  [menu = platform::Ref<menu::MenuV2>(menu)] {
                      if (menu::MenuV2* live = menu.Get()) live->Btn_FreePlayRate(-1);
                  });
    // The options panel has a second label for this same static rate. Whatever changes the rate
    // has to refresh both, or one screen shows an old value.
    part.rateText = &MakeLabel(engine, "Free Play Rate", content, {1, 1}, {-180, -524}, {90, 34},
                               menu::MusicRateText(menu::OptionsV2::musicRate), 22);
    PictureButton(engine, "Free Play Rate Up", content, {1, 1}, {-110, -524}, {44, 34}, art.Sprite("ui/button"), "+",
                  [menu = platform::Ref<menu::MenuV2>(menu)] {
                      if (menu::MenuV2* live = menu.Get()) live->Btn_FreePlayRate(1);
                  });
    PictureButton(engine, "Free Play Back", content, {1, 1}, {-125, -75}, {150, 60}, art.Sprite("ui/button"), "Back",
                  OnMenu(menu, &menu::MenuV2::Btn_ClosePlay));
    return part;
}

// The weeks scroll on the left, with the chosen week's name, character, tracks, score and
// difficulties on the right. The texts and pictures are built blank, and their pointers go into
// the returned parts to be filled when a week is chosen.
menu::StoryParts BuildStory(platform::Engine& engine, Transform& canvas, menu::MenuV2& menu) {
    menu::StoryParts part;
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Story Screen", canvas, false, "Story Play", "Story Back");
    part.StoryScreen = panel.object;
    part.StoryContent = panel.content;
    Transform& content = panel.items;
    RectTransform& back = MakeRect(engine, "Story Backdrop", content, {0.5f, 0.5f}, {0, -10}, {1250, 690});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), Image::Type::Sliced);

    RectTransform& list = MakeRect(engine, "Week List", content, {0, 0.5f}, {330, 0}, {600, 700});
    AddImage(list, nullptr, {1, 1, 1, 0});  // clear: there to be dragged
    auto& scroller = list.gameObject().AddComponent<platform::Scroller>();
    scroller.scrollSensitivity = 5.0f;
    // Stops at the first and last week and does not run past them or wrap round.
    scroller.movementType = platform::ScrollMovement::Clamped;
    // The arrows step the weeks; the outline frames the week in the middle.
    scroller.navigable = true;
    // Shares of the list's own size: 490 of 600 across and 130 of 700 down. Around a cell of 480
    // by 120 the outline leaves 5 on each side. Change them along with the list's or the cell's
    // size.
    scroller.selectionShare = {490.0f / 600.0f, 130.0f / 700.0f};
    auto& weekList = list.gameObject().AddComponent<menu::NewScrollView>();
    weekList.cellInterval = 0.22f;
    weekList.scroller = &scroller;
    part.newListWeek = &weekList;

    RectTransform& cell = MakeRect(engine, "Week Cell", list.transform(), {0.5f, 0.5f}, {}, {480, 120});
    AddImage(cell, nullptr);
    // The cell can still be pressed, but the arrows pass it by. They belong to the scroller, which
    // steps the weeks, and a cell that took the selection would compete with it.
    cell.gameObject().AddComponent<platform::Button>().navigable = false;
    auto& animator = cell.gameObject().AddComponent<platform::StateAnimator>();
    animator.stateMachine = WeekCellMotion();
    // Ties the clip's values to the cell's own Image and RectTransform, which are therefore put on
    // the object before the animator.
    animator.DrawInto<Image>();
    animator.PlaceBy<RectTransform>();
    cell.gameObject().AddComponent<menu::NewCell>();
    // This template is inactive itself, unlike the list entries under their hidden holder, so it
    // does not show as a stray week and a copy has to be switched on before it is seen.
    cell.gameObject().SetActive(false);
    weekList.cellTemplate = &cell.gameObject();

    part.StoryBundleName = &MakeLabel(engine, "Week Name", content, {1, 1}, {-450, -75}, {480, 56}, "", 40);
    RectTransform& character = MakeRect(engine, "Week Character", content, {1, 1}, {-480, -250}, {240, 240});
    Image& characterImage = AddImage(character, nullptr);
    characterImage.preserveAspect = true;
    characterImage.raycastTarget = false;
    part.StoryChar = &characterImage;
    Text& tracks = MakeLabel(engine, "Week Tracks", content, {1, 1}, {-210, -250}, {260, 260}, "", 24);
    tracks.alignment = {HorizontalAlign::Center, VerticalAlign::Top};
    part.StoryTracks = &tracks;

    // A box of its own, so the highlight and the three buttons share one set of coordinates and
    // the highlight can move to a button by taking its position.
    RectTransform& difficulties = MakeRect(engine, "Story Difficulties", content, {1, 0}, {-330, 250}, {380, 280});
    RectTransform& highlight = MakeRect(engine, "Story Difficulty Highlight", difficulties.transform(), {0.5f, 0.5f},
                                        {0, 0}, {350, 50});
    // Made before the buttons, so it draws behind their words. It starts at height 0, which is the
    // place of Normal.
    AddImage(highlight, art.Sprite("menu/storyHighlight"), Color::White(), Image::Type::Sliced).raycastTarget = false;
    part.DiffSelect = &highlight;
    // Names, labels and the number given to Btn_DiffSelect go by the same index: 0 easy, 1 normal,
    // 2 hard. Reordering one list alone would start the wrong difficulty.
    const std::array<const char*, 3> names{"Story Easy", "Story Normal", "Story Hard"};
    const std::array<const char*, 3> labels{"<color=#6BFF6B>EASY</color>", "<color=yellow>NORMAL</color>",
                                            "<color=#FF6B6B>HARD</color>"};
    for (int i = 0; i < 3; ++i) {
        RectTransform& rect = MakeRect(engine, names[static_cast<std::size_t>(i)], difficulties.transform(),
                                       {0.5f, 0.5f}, {0, 90.0f - 90.0f * static_cast<float>(i)}, {260, 46});
        // Clear, but needed: the label takes no pointer, so without this picture there would be
        // nothing to press. The buttons stand at heights 90, 0 and -90.
        AddImage(rect, nullptr, {1, 1, 1, 0});
        auto& button = rect.gameObject().AddComponent<platform::Button>();
        button.onClick.AddListener([menu = platform::Ref<menu::MenuV2>(menu), i] {
            if (menu::MenuV2* live = menu.Get()) live->Btn_DiffSelect(i);
        });
        RectTransform& text = MakeStretched(engine, "Label", rect.transform());
        AddLabel(text, labels[static_cast<std::size_t>(i)], 30, kCentre, Color::White(), true).raycastTarget = false;
    }
    // Under the character, clear of the ad banner along the bottom.
    Text& score = MakeLabel(engine, "Week Score", content, {1, 1}, {-540, -405}, {400, 40}, "", 26);
    score.wrap = false;  // a seven-digit score stays on the line
    part.StoryScore = score;
    part.storyPlayButton = &PictureButton(engine, "Story Play", content, {1, 0}, {-130, 95}, {170, 80},
                                          art.Sprite("menu/save"), "Play", OnMenu(menu, &menu::MenuV2::Btn_StoryPlay));
    PictureButton(engine, "Story Back", content, {1, 1}, {-125, -75}, {150, 60}, art.Sprite("ui/button"), "Back",
                  OnMenu(menu, &menu::MenuV2::Btn_StoryModeClose));
    return part;
}

// A row of the options panel: a caption and the control whose changes go to `handler`.
template <class Control, class Value>
struct OptionRow {
    // The object's name, and also what the focus links of the options panel refer to. Renaming a
    // row means looking through those links as well.
    const char* name;
    const char* label;
    // Address of the OptionsV2 member that receives the finished control, through which OptionsV2
    // can later set or read it.
    Control** slot;
    // Runs with the new value each time the control reports a change. Its parameter type has to be
    // the one the control sends: float for the sliders, bool for the toggles.
    void (menu::OptionsV2::*handler)(Value);
};

// A column of option rows, 68 apart from the top: each caption at `captionX`, the control that
// `make(name, y)` builds beside it.
template <class Control, class Value, std::size_t N, class Make>
void OptionColumn(platform::Engine& engine, Transform& content, menu::OptionsV2& options,
                  const std::array<OptionRow<Control, Value>, N>& rows, float captionX, float captionWidth, Make make) {
    for (std::size_t i = 0; i < N; ++i) {
        // Row 0 stands at 190, row 3 at 190 - 204 = -14 and row 4 at -82. A sixth row would come
        // out at -150, among the arrow layouts and the music rate.
        const float y = 190.0f - 68.0f * static_cast<float>(i);
        MakeLabel(engine, std::string(rows[i].name) + " Label", content, {0.5f, 0.5f}, {captionX, y},
                  {captionWidth, 36}, rows[i].label, 24, kLeft);
        Control& control = make(rows[i].name, y);
        // Copied out of the row because `rows` is a local array of the caller: the listener runs
        // long after it has gone. `options` is a scene component and can be held by reference.
        auto handler = rows[i].handler;
        control.onValueChanged.AddListener([&options, handler](Value value) { (options.*handler)(value); });
        *rows[i].slot = &control;
    }
}

// Fills two things at once: `options` gets the controls and value texts it keeps up to date,
// `part` gets the panel that MenuV2 slides in. Buttons that change a setting call `options`; those
// that open another screen or go back call `menu`.
void BuildOptions(platform::Engine& engine, Transform& canvas, menu::MenuV2& menu, menu::OptionsV2& options,
                  menu::OptionsParts& part) {
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Options Screen", canvas, false, "Instrumental Volume", "Options Back");
    // Controls and the first layout toggle stand over the rows' captions: straight down (or up)
    // from them would jump over every slider and the offset row. So would up from the music
    // rate to Online, over the toggles.
    panel.object.GetComponent<platform::FocusScope>()->links = {
        {"Controls", platform::NavAction::Down, "Instrumental Volume"},
        {"Layout 0", platform::NavAction::Up, "Audio Offset Down"},
        {"Music Rate Down", platform::NavAction::Up, "Show Ads"},
        {"Music Rate Up", platform::NavAction::Up, "Show Ads"},
        {"Online", platform::NavAction::Down, "Downscroll"},
        // The first slider's caption sits under Notes, its bar under Play options.
        {"Instrumental Volume", platform::NavAction::Up, "Notes And Meters"},
        {"Play Options", platform::NavAction::Down, "Instrumental Volume"},
    };
    part.Options = panel.object;
    part.OptionsContainer = panel.content;
    Transform& content = panel.items;
    RectTransform& back = MakeRect(engine, "Options Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), Image::Type::Sliced);
    // Right of centre: the row of buttons to other pages takes the left.
    MakeLabel(engine, "Options Title", content, {0.5f, 1}, {108, -85}, {220, 50}, "OPTIONS", 36);

    using Volume = OptionRow<platform::Slider, float>;
    // Top to bottom as shown. Each slider runs from 0 to 1, and the first is also the panel's
    // default selection.
    const std::array<Volume, 4> volumes{{
        {"Instrumental Volume", "Instrumental", &options.instVolSlider, &menu::OptionsV2::OnInstSliderChange},
        {"Vocals Volume", "Vocals", &options.voicesVolSlider, &menu::OptionsV2::OnVoicesSliderChange},
        {"Menu Music Volume", "Menu music", &options.menuVolSlider, &menu::OptionsV2::OnMenuSliderChange},
        {"Effects Volume", "Effects", &options.miscVolSlider, &menu::OptionsV2::OnMiscSliderChange},
    }};
    // The lambda captures by reference, which holds because OptionColumn calls it while this
    // function is still running and does not keep it.
    OptionColumn(engine, content, options, volumes, -430, 200, [&](const char* name, float y) -> platform::Slider& {
        return MakeSlider(engine, name, content, {-120, y}, {340, 28}, 0, 1);
    });

    using Flag = OptionRow<platform::Toggle, bool>;
    const std::array<Flag, 5> flags{{
        {"Downscroll", "Downscroll", &options.DownScrollToggle, &menu::OptionsV2::ToggleDownScroll},
        {"Hitbox", "Lane hitboxes", &options.HitboxToggle, &menu::OptionsV2::ToggleHitbox},
        {"Ghost Tapping", "Ghost tapping", &options.GhostTappingToggle, &menu::OptionsV2::ToggleGhostTapping},
        {"Bot Play", "Bot play", &options.BotPlayToggle, &menu::OptionsV2::ToggleBotPlay},
        {"Show Ads", "Show ads", &options.ShowAdsToggle, &menu::OptionsV2::ToggleShowAds},
    }};
    OptionColumn(engine, content, options, flags, 240, 240, [&](const char* name, float y) -> platform::Toggle& {
        return MakeToggle(engine, name, content, {440, y}, {96, 51}, art.Sprite("ui/toggle/off"),
                          art.Sprite("ui/toggle/on"));
    });

    MakeLabel(engine, "Arrow Layout Label", content, {0.5f, 0.5f}, {-290, -130}, {400, 36}, "Arrow layout", 24);
    for (int i = 0; i < 4; ++i) {
        platform::Toggle& toggle =
            MakeToggle(engine, "Layout " + std::to_string(i), content, {-455.0f + 110.0f * static_cast<float>(i), -205},
                       {104, 61}, art.Sprite("menu/arrowLayout/" + std::to_string(i)),
                       art.Sprite("menu/difficultyMarker"), Image::Type::Sliced);
        // The index in this vector is the layout's number, the one compared with arrowPosition
        // below and used in the picture's name.
        options.togglePos.push_back(&toggle);
    }
    // The layout toggles act as one group: one is on, and pressing it again keeps it on.
    for (std::size_t i = 0; i < options.togglePos.size(); ++i) {
        // Copied once the vector is complete, and then into each listener. Taken inside the loop
        // that builds the toggles, the early copies would miss the later ones.
        std::vector<platform::Toggle*> group = options.togglePos;
        options.togglePos[i]->onValueChanged.AddListener([group, i](bool on) {
            if (!on) {
                // Switching off is undone only when this layout is still the chosen one. With
                // layout 2 chosen, pressing toggle 2 again turns it straight back on.
                // arrowPosition is read here and not set.
                if (menu::OptionsV2::arrowPosition == static_cast<int>(i)) group[i]->SetIsOnWithoutNotify(true);
                return;
            }
            for (std::size_t other = 0; other < group.size(); ++other) {
                // Set without notice, so the other toggles do not report a change of their own and
                // set off their listeners in turn.
                if (other != i) group[other]->SetIsOnWithoutNotify(false);
            }
        });
    }
    PictureButton(engine, "Arrow Setting", content, {0.5f, 0.5f}, {340, -212}, {280, 60}, art.Sprite("ui/button"),
                  "Button layout", OnMenu(menu, &menu::MenuV2::Btn_ArrowSetting));
    // The music rate, under the toggles: a step of 0.05 either way.
    MakeLabel(engine, "Music Rate Label", content, {0.5f, 0.5f}, {295, -146}, {240, 36}, "Music rate", 24, kLeft);
    // The argument is a direction, -1 or 1, and not an amount; the size of the step is left to
    // OptionsV2.
    PictureButton(engine, "Music Rate Down", content, {0.5f, 0.5f}, {345, -146}, {48, 44}, art.Sprite("ui/button"), "-",
                  [&options] { options.StepMusicRate(-1); });
    options.musicRateText = &MakeLabel(engine, "Music Rate Value", content, {0.5f, 0.5f}, {420, -146}, {90, 36},
                                       menu::MusicRateText(menu::OptionsV2::musicRate), 24);
    PictureButton(engine, "Music Rate Up", content, {0.5f, 0.5f}, {495, -146}, {48, 44}, art.Sprite("ui/button"), "+",
                  [&options] { options.StepMusicRate(1); });

    // Where a song shows its judgement popups: off on the stage, on by the lanes. Between the
    // arrow layouts and the button layout, as it goes with both.
    MakeLabel(engine, "Judgement Place Label", content, {0.5f, 0.5f}, {50, -150}, {240, 36}, "Popups by lanes", 24);
    // Built by hand, as it stands outside the toggle column, so its listener and its member in
    // OptionsV2 are set here and not by OptionColumn.
    platform::Toggle& judgementPlace = MakeToggle(engine, "Judgement Place", content, {50, -205}, {96, 51},
                                                  art.Sprite("ui/toggle/off"), art.Sprite("ui/toggle/on"));
    judgementPlace.onValueChanged.AddListener([&options](bool byLanes) { options.ToggleJudgementPlace(byLanes); });
    options.JudgementPlaceToggle = &judgementPlace;

    // The audio offset: stepped by 5 ms here, measured on the calibration screen.
    MakeLabel(engine, "Audio Offset Label", content, {0.5f, 0.5f}, {-430, -70}, {200, 36}, "Audio offset", 24, kLeft);
    // Here the argument is an amount in milliseconds, unlike the music rate's and frame rate's
    // steps, which pass a direction.
    PictureButton(engine, "Audio Offset Down", content, {0.5f, 0.5f}, {-265, -70}, {56, 48}, art.Sprite("ui/button"), "-",
                  [&options] { options.StepAudioOffset(-5); });
    options.audioOffsetText = &MakeLabel(engine, "Audio Offset Value", content, {0.5f, 0.5f}, {-170, -70}, {130, 36},
                                         menu::AudioOffsetText(menu::OptionsV2::audioOffsetMs), 24);
    PictureButton(engine, "Audio Offset Up", content, {0.5f, 0.5f}, {-75, -70}, {56, 48}, art.Sprite("ui/button"), "+",
                  [&options] { options.StepAudioOffset(5); });
    PictureButton(engine, "Calibrate Offset", content, {0.5f, 0.5f}, {37, -70}, {140, 48}, art.Sprite("ui/button"),
                  "Calibrate", OnMenu(menu, &menu::MenuV2::Btn_Calibrate));
    // The visual offset, the frame rate and vsync, along the bottom.
    MakeLabel(engine, "Visual Offset Label", content, {0.5f, 0.5f}, {-430, -272}, {200, 36}, "Visual offset", 24, kLeft);
    PictureButton(engine, "Visual Offset Down", content, {0.5f, 0.5f}, {-265, -272}, {56, 48}, art.Sprite("ui/button"), "-",
                  [&options] { options.StepVisualOffset(-5); });
    // The calibration screen shows and steps the same static offset with a label of its own, so a
    // change made on either screen has to reach both texts.
    options.visualOffsetText = &MakeLabel(engine, "Visual Offset Value", content, {0.5f, 0.5f}, {-170, -272}, {130, 36},
                                          menu::AudioOffsetText(menu::OptionsV2::visualOffsetMs), 24);
    PictureButton(engine, "Visual Offset Up", content, {0.5f, 0.5f}, {-75, -272}, {56, 48}, art.Sprite("ui/button"), "+",
                  [&options] { options.StepVisualOffset(5); });
    MakeLabel(engine, "Frame Rate Label", content, {0.5f, 0.5f}, {45, -272}, {150, 36}, "Frame rate", 24, kLeft);
    PictureButton(engine, "Frame Rate Down", content, {0.5f, 0.5f}, {150, -272}, {48, 48}, art.Sprite("ui/button"), "-",
                  [&options] { options.StepMaxFps(-1); });
    options.maxFpsText = &MakeLabel(engine, "Frame Rate Value", content, {0.5f, 0.5f}, {250, -272}, {150, 36}, "", 20);
    PictureButton(engine, "Frame Rate Up", content, {0.5f, 0.5f}, {350, -272}, {48, 48}, art.Sprite("ui/button"), "+",
                  [&options] { options.StepMaxFps(1); });
    MakeLabel(engine, "Vsync Label", content, {0.5f, 0.5f}, {440, -272}, {80, 36}, "Vsync", 24, kLeft);
    options.VsyncToggle = &MakeToggle(engine, "Vsync", content, {522, -272}, {60, 32}, art.Sprite("ui/toggle/off"),
                                      art.Sprite("ui/toggle/on"));
    // The listener is added with no value set yet, so building the toggle does not report a change
    // of the setting.
    options.VsyncToggle->onValueChanged.AddListener([&options](bool on) { options.ToggleVsync(on); });
    // The top row is tight: Controls takes -530 to -370, Notes -360 to -220 and Play options -208
    // to -8, with the title from about there, then Online from 215 to 365 and Back from 375 to
    // 525. Widening one means moving its neighbours.
    PictureButton(engine, "Controls", content, {0.5f, 1}, {-450, -90}, {160, 60}, art.Sprite("ui/button"), "Controls",
                  OnMenu(menu, &menu::MenuV2::Btn_Controls));
    PictureButton(engine, "Notes And Meters", content, {0.5f, 1}, {-290, -90}, {140, 60}, art.Sprite("ui/button"), "Notes",
                  OnMenu(menu, &menu::MenuV2::Btn_NoteColors));
    PictureButton(engine, "Online", content, {0.5f, 1}, {290, -90}, {150, 60}, art.Sprite("ui/button"), "Online",
                  OnMenu(menu, &menu::MenuV2::Btn_Online));
    PictureButton(engine, "Play Options", content, {0.5f, 1}, {-108, -90}, {200, 60}, art.Sprite("ui/button"),
                  "Play options", OnMenu(menu, &menu::MenuV2::Btn_PlayOptions));
    PictureButton(engine, "Options Back", content, {0.5f, 1}, {450, -90}, {150, 60}, art.Sprite("ui/button"), "Back",
                  OnMenu(menu, &menu::MenuV2::Btn_CloseOptions));
}

// The play options: how the notes and the lanes look and how much the screen flashes, each a
// row of the settings table stepped with - and +.
void BuildPlayOptions(platform::Engine& engine, Transform& canvas, menu::MenuV2& menu, menu::OptionsParts& part) {
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Play Options Screen", canvas, false, "Play Option 0 Down", "Play Options Back");
    part.PlayOptions = panel.object;
    part.PlayOptionsContainer = panel.content;
    Transform& content = panel.items;
    RectTransform& back = MakeRect(engine, "Play Options Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), Image::Type::Sliced);
    MakeLabel(engine, "Play Options Title", content, {0.5f, 1}, {0, -85}, {500, 50}, "PLAY OPTIONS", 40);

    struct Row {
        // Key under which FindSetting looks the setting up. The caption shown comes from the entry
        // it finds, not from here.
        const char* setting;
        // How much one press of - or + changes the value, in the setting's own unit: the lane
        // cover moves by 5, the lane background by 0.1.
        double step;
        // Written after the value. It is a view, kept by the page's rows, so it has to point at
        // text that lasts, as these literals do.
        std::string_view suffix;
    };
    static constexpr Row kRows[] = {
        {"scrollSpeed", 1, ""}, {"laneCover", 5, "%"}, {"laneCoverSide", 1, ""}, {"laneBackground", 0.1, ""},
        {"reducedFlashing", 1, ""},
    };
    auto& page = panel.object.AddComponent<menu::SettingsPage>();
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const menu::SettingDescriptor* setting = menu::FindSetting(kRows[i].setting);
        if (!setting) continue;
        // Rows are 72 apart from 160 down to -128 for the fifth, which leaves the hint at -235
        // clear. A sixth would stand at -200, close above it.
        const float y = 160.0f - 72.0f * static_cast<float>(i);
        const std::string name = "Play Option " + std::to_string(i);
        MakeLabel(engine, name + " Label", content, {0.5f, 0.5f}, {-260, y}, {360, 40}, std::string(setting->label), 26, kLeft);
        PictureButton(engine, name + " Down", content, {0.5f, 0.5f}, {90, y}, {56, 48}, art.Sprite("ui/button"), "-",
                      [&page, i] { page.Step(i, -1); });
        platform::Text& value = MakeLabel(engine, name + " Value", content, {0.5f, 0.5f}, {235, y}, {210, 40}, "", 26);
        PictureButton(engine, name + " Up", content, {0.5f, 0.5f}, {380, y}, {56, 48}, art.Sprite("ui/button"), "+",
                      [&page, i] { page.Step(i, 1); });
        page.rows.push_back({setting, kRows[i].step, kRows[i].suffix, &value});
    }
    MakeLabel(engine, "Play Options Hint", content, {0.5f, 0.5f}, {0, -235}, {1000, 36},
              "Scroll speed: chart, x: times the chart's speed, c: ms from the lane's edge. In a song, Page Up and "
              "Page Down move the cover.",
              20);
    PictureButton(engine, "Play Options Back", content, {0.5f, 1}, {450, -90}, {150, 60}, art.Sprite("ui/button"), "Back",
                  OnMenu(menu, &menu::MenuV2::Btn_PlayOptionsClose));
}

// Unlike the other option screens here it gets no MenuV2: its buttons, Back included, go to the
// CalibrationPanel on the same object. The panel component is made first and then handed its texts
// and pictures as they are built.
void BuildCalibration(platform::Engine& engine, Transform& canvas, menu::OptionsParts& part) {
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Calibration Screen", canvas, false, "Calibration Start", "Calibration Back");
    part.Calibration = panel.object;
    part.CalibrationContainer = panel.content;
    Transform& content = panel.items;
    RectTransform& back = MakeRect(engine, "Calibration Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), Image::Type::Sliced);
    MakeLabel(engine, "Calibration Title", content, {0.5f, 1}, {0, -85}, {600, 50}, "CALIBRATE OFFSET", 40);

    auto& calibration = panel.object.AddComponent<menu::CalibrationPanel>();
    // A source of its own on this screen, so the beat does not share a source with the menu music.
    calibration.beatSource = &panel.object.AddComponent<platform::AudioSource>();
    calibration.progressText =
        &MakeLabel(engine, "Calibration Progress", content, {0.5f, 0.5f}, {0, 170}, {1000, 80}, "", 26);

    RectTransform& pad = MakeRect(engine, "Tap Pad", content, {0.5f, 0.5f}, {0, 30}, {560, 150});
    // This picture is what catches the tap. The word on it is kept out of raycasts, so a tap on
    // the letters counts as well.
    AddImage(pad, art.Sprite("ui/button"), {1, 1, 1, 0.85f}, Image::Type::Sliced);
    RectTransform& padLabel = MakeStretched(engine, "Label", pad.transform());
    AddLabel(padLabel, "TAP", 56, kCentre).raycastTarget = false;
    // Raw pointer events and not a Button, to get at the press itself. The time handed to Tap
    // comes with the event, so it does not depend on when the listener gets to run.
    auto& padEvents = pad.gameObject().AddComponent<platform::PointerEvents>();
    // On the press, not the release: a click would add the time the button is held.
    padEvents.onDown.AddListener([&calibration](const platform::PointerEventData& data) { calibration.Tap(data.timeSeconds); });

    // The beat marker, lit on each click; beside the pad, the visual offset to set against it.
    RectTransform& marker = MakeRect(engine, "Beat Marker", content, {0.5f, 0.5f}, {-400, 30}, {110, 110});
    // Faint at an opacity of 0.15 to begin with, so the marker's place can be seen before the
    // first beat lights it.
    calibration.beatMarker = &AddImage(marker, nullptr, {1.0f, 0.85f, 0.2f, 0.15f});
    calibration.beatMarker->raycastTarget = false;
    MakeLabel(engine, "Beat Marker Label", content, {0.5f, 0.5f}, {-400, -45}, {160, 30}, "Beat", 22);
    MakeLabel(engine, "Calibration Visual Offset Label", content, {0.5f, 0.5f}, {400, 85}, {200, 36}, "Visual offset", 24);
    // Starts from the stored offset. The buttons on either side step it by 5 through the
    // calibration panel, not through OptionsV2 as on the options screen.
    calibration.visualOffsetText = &MakeLabel(engine, "Calibration Visual Offset Value", content, {0.5f, 0.5f}, {400, 30},
                                              {100, 36}, menu::AudioOffsetText(menu::OptionsV2::visualOffsetMs), 24);
    PictureButton(engine, "Calibration Visual Offset Down", content, {0.5f, 0.5f}, {320, 30}, {50, 48}, art.Sprite("ui/button"),
                  "-", [&calibration] { calibration.StepVisualOffset(-5); });
    PictureButton(engine, "Calibration Visual Offset Up", content, {0.5f, 0.5f}, {480, 30}, {50, 48}, art.Sprite("ui/button"),
                  "+", [&calibration] { calibration.StepVisualOffset(5); });

    RectTransform& track = MakeRect(engine, "Calibration Progress Bar", content, {0.5f, 0.5f}, {0, -80}, {700, 24});
    AddImage(track, art.Sprite("ui/slider/back"), Color::White(), Image::Type::Sliced).raycastTarget = false;
    RectTransform& fill = MakeStretched(engine, "Fill", track.transform());
    // A filled picture over the whole track, whose visible part follows fillAmount from 0 to 1. It
    // starts at 0, an empty bar.
    Image& fillImage = AddImage(fill, art.Sprite("ui/slider/fill"), Color::White(), Image::Type::Filled);
    fillImage.raycastTarget = false;
    fillImage.fillAmount = 0;
    calibration.progressFill = &fillImage;

    calibration.resultText =
        &MakeLabel(engine, "Calibration Result", content, {0.5f, 0.5f}, {0, -150}, {1000, 80}, "", 28);
    platform::Button& start = PictureButton(engine, "Calibration Start", content, {0.5f, 0.5f}, {-170, -245}, {240, 76},
                                            art.Sprite("menu/save"), "Start", [&calibration] { calibration.Btn_Start(); });
    calibration.startButton = &start;
    // Found with inactive objects included, as this screen is inactive while it is built. The
    // label is kept so that the button's caption can be changed.
    calibration.startLabel = start.gameObject().GetComponentInChildren<Text>(true);
    calibration.confirmButton = &PictureButton(engine, "Calibration Confirm", content, {0.5f, 0.5f}, {170, -245}, {240, 76},
                                               art.Sprite("ui/button"), "Confirm", [&calibration] { calibration.Btn_Confirm(); });
    PictureButton(engine, "Calibration Back", content, {0.5f, 1}, {450, -90}, {150, 60}, art.Sprite("ui/button"), "Back",
                  [&calibration] { calibration.Btn_Back(); });
}

// The layout editor: four lane pictures to place, a size slider and the buttons to save, reset or
// leave. SetUpArrow on the panel holds the state. Save and Reset go to it, while Back goes to the
// menu without calling it.
void BuildArrowSetting(platform::Engine& engine, Transform& canvas, menu::MenuV2& menu, menu::OptionsParts& part) {
    AuthoredAssets& art = AuthoredAssets::Get();
    Panel panel = MakePanel(engine, "Arrow Setting Screen", canvas, false, "Save Layout", "Arrow Setting Back");
    part.ArrowSetting = panel.object;
    part.ArrowSettingContainer = panel.content;
    Transform& content = panel.items;
    RectTransform& back = MakeStretched(engine, "Arrow Setting Backdrop", content);
    AddImage(back, art.Sprite("menu/editorPanel"), Color::White(), Image::Type::Sliced);

    // The same placing as the song scene's buttons: a canvas-wide container, anchored bottom-left.
    RectTransform& buttons = MakeStretched(engine, "Editor Buttons", content);
    auto& editor = panel.object.AddComponent<menu::SetUpArrow>();
    // Lane order left, down, up, right. The pictures, the object names and the assignments to the
    // editor below go by the same index, so the arrays must be changed together.
    const std::array<const char*, 4> lanes{"left", "down", "up", "right"};
    const std::array<const char*, 4> names{"Editor Left", "Editor Down", "Editor Up", "Editor Right"};
    std::array<RectTransform*, 4> rects{};
    for (std::size_t lane = 0; lane < 4; ++lane) {
        // All four are made at the bottom left corner, on top of each other; the editor has to
        // place them before they are of use. With the same anchor as in the song scene, a position
        // set here means the same place there.
        RectTransform& rect = MakeRect(engine, names[lane], buttons.transform(), {0, 0}, {0, 0}, {175, 175});
        AddImage(rect, art.Sprite(std::string("ui/lane/") + lanes[lane]), {1, 1, 1, 0.8f});
        rect.gameObject().AddComponent<menu::ArrowElement>();
        rects[lane] = &rect;
    }
    editor.Left = rects[0];
    editor.Down = rects[1];
    editor.Up = rects[2];
    editor.Right = rects[3];

    MakeLabel(engine, "Button Size Label", content, {0.5f, 1}, {-250, -50}, {200, 36}, "Button size", 24);
    // The slider spans the setting's whole range, so opening and saving never changes a stored size.
    const menu::SettingDescriptor* sizeSetting = menu::FindSetting("buttonSize");
    // Without the setting's entry in the table the range falls back to 50 to 400, so the slider
    // still works.
    platform::Slider& size = MakeSlider(engine, "Button Size", content, {0, 0}, {320, 28},
                                        sizeSetting ? static_cast<float>(sizeSetting->minimum) : 50.0f,
                                        sizeSetting ? static_cast<float>(sizeSetting->maximum) : 400.0f);
    // MakeSlider anchors to the middle of its parent, and this slider belongs at the top edge. The
    // position is set after the anchor because it is measured from it: 50 below the top.
    if (auto* rect = size.gameObject().GetComponent<RectTransform>()) {
        rect->SetAnchors({0.5f, 1});
        rect->anchoredPosition = {0, -50};
    }
    size.onValueChanged.AddListener([&editor](float value) { editor.OnSizeChange(value); });
    editor.slideButtonSize = &size;
    auto& save = PictureButton(engine, "Save Layout", content, {1, 1}, {-110, -50}, {180, 70}, art.Sprite("menu/save"),
                               "Save", [&editor] { editor.SaveAndExitPos(); });
    auto& reset = PictureButton(engine, "Reset Layout", content, {1, 1}, {-300, -50}, {180, 70}, art.Sprite("menu/reset"),
                                "Reset", [&editor] { editor.Btn_Reset(); });
    auto& leave = PictureButton(engine, "Arrow Setting Back", content, {0, 1}, {95, -50}, {150, 60},
                                art.Sprite("ui/button"), "Back", OnMenu(menu, &menu::MenuV2::Btn_ArrowSettingClose));
    // The rects of the controls that the lane buttons should not be dropped on. The list is typed
    // as Component because it mixes buttons with a slider. A control added to this screen belongs
    // in it too.
    for (platform::Component* control : std::initializer_list<platform::Component*>{&save, &reset, &leave, &size}) {
        if (auto* rect = control->gameObject().GetComponent<RectTransform>()) editor.keepClear.push_back(rect);
    }
}

// The options panel and the arrow-setting and calibration screens that open from it.
menu::OptionsParts BuildOptionsPart(platform::Engine& engine, Transform& covering, menu::MenuV2& menu,
                                    menu::OptionsV2& options) {
    // One set of parts goes through four builders, each filling in its own screen. The order is
    // also the drawing order: the three screens opened from the options are made after them and so
    // lie above.
    menu::OptionsParts part;
    BuildOptions(engine, covering, menu, options, part);
    BuildArrowSetting(engine, covering, menu, part);
    BuildCalibration(engine, covering, part);
    BuildPlayOptions(engine, covering, menu, part);
    return part;
}

}  // namespace

// Builds from the bottom up: shared objects and art, the settings, the two canvases and the music,
// then the menu with its parts, and the notice last. The order matters, since later builders use
// objects and pointers from earlier ones.
void BuildMenuScene(platform::Engine& engine) {
    BuildPersistentObjects(engine);
    AuthoredAssets& art = AuthoredAssets::Get();
    // Decoded while the menu's catalogue loads below.
    art.Load(engine, ArtLifetime::Scene, {"menu/", "ui/button", "ui/slider/", "ui/toggle/", "ui/lane/", "tint/ui/lane/", "music/menu"});
    // Needed before any panel: BuildOptions stores its controls in it, and several labels print
    // its static values as they are built.
    auto& options = engine.CreateObject("Settings").AddComponent<menu::OptionsV2>();
    engine.CreateObject("Menu Catalogue").AddComponent<content::MenuAsyncData>();
    // There may be no ads manager, and the menu is then built without a banner.
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();

    GameObject& canvasObject = MakeCanvas(engine, "Menu Canvas", 0);
    Transform& canvas = canvasObject.transform;
    AddImage(MakeStretched(engine, "Background", canvas), art.Sprite("menu/background"));

    GameObject& musicObject = engine.CreateObject("Menu Music");
    auto& music = musicObject.AddComponent<platform::AudioSource>();
    // The clip is among the art requested above. The source is set up but not started here; MenuV2
    // gets it through the main menu's parts, and the song preview gets it below.
    music.clip = art.Clip("music/menu");
    music.loop = true;

    // The panels that cover the screen (options and what opens from them, a run's results, the
    // download pop-up) and the notices draw above the ad banner; the main menu, free play and
    // the story screen, laid out clear of it, below.
    GameObject& coveringObject = MakeCanvas(engine, "Menu Covering Canvas", platform::ads::AdLayer::kCoveringSortingOrder);
    Transform& covering = coveringObject.transform;

    // The menu's parts, each from its own builder, in the order they stack (the options part
    // takes the controls screen, built last).
    auto& menu = canvasObject.AddComponent<menu::MenuV2>();
    // First of the parts, because the free-play lists are given pointers to these entries.
    const ListTemplates templates = BuildTemplates(engine, canvas);
    menu.mainMenu = BuildMainMenu(engine, canvas, covering, menu, music);
    menu.freePlay = BuildFreePlay(engine, canvas, menu, templates);
    // Both are held through references that can be empty, hence the two checks. The preview needs
    // the menu's source at hand while it plays a song of its own.
    if (menu::SongSelect* select = menu.freePlay.songSelect.Get()) {
        if (menu::SongPreview* preview = select->preview.Get()) preview->menuMusic = music;
    }
    menu.story = BuildStory(engine, canvas, menu);
    // This assignment replaces the whole options part, so the builders below that add their own
    // screens to it must come after it.
    menu.options = BuildOptionsPart(engine, covering, menu, options);
    menu.results = BuildResultsScreen(engine, covering);
    // Passed as the menu's own member and not as a copy, so that the screen this builder adds is
    // seen by MenuV2. The same holds for the next two calls.
    BuildControlsScreen(engine, covering, menu.options);
    BuildNoteColorsScreen(engine, covering, menu, menu.options);
    BuildOnlineScreen(engine, covering, menu.options);
    // What the game recovered from (a settings store that refused a write...) shows here,
    // along the top, over every panel; a notice of two or three lines grows down from the top
    // edge instead of past it.
    RectTransform& notice = MakeRect(engine, "Notice", covering, {0.5f, 1}, {0, -6}, {1100, 90}, {0.5f, 1});
    // On the menu's canvas object, while its label lies on the covering canvas, so the text draws
    // above the panels of both.
    auto& banner = canvasObject.AddComponent<menu::NoticeBanner>();
    banner.label = &AddLabel(notice, "", 22, {HorizontalAlign::Center, VerticalAlign::Top}, {1, 0.85f, 0.4f, 1});
    // The notice lies across the top edge, 1100 wide and 90 high, where the panels have their Back
    // and page buttons; as a raycast target it would block them.
    banner.label->raycastTarget = false;
}

// Gathers the hidden originals that the scene makes its copies from, through the live menu and its
// parts. Without a menu, just the download panel can turn up. The bundle and song entries are
// added without a check, so a caller has to be ready for a null among the results.
std::vector<const platform::GameObject*> MenuSceneTemplates(platform::Engine& engine) {
    std::vector<const platform::GameObject*> templates;
    if (const menu::MenuV2* menu = menu::MenuV2::Instance.Get()) {
        templates.push_back(menu->freePlay.bundleButtonTemplate.Get());
        templates.push_back(menu->freePlay.songButtonTemplate.Get());
        if (const menu::SongSelect* select = menu->freePlay.songSelect.Get()) {
            // The search row is known to the list alone, so it is reached through SongSelect, and
            // each step on the way can be empty.
            if (const platform::VirtualList* results = select->resultsList.Get()) templates.push_back(results->rowTemplate.Get());
        }
        if (const menu::NewScrollView* weeks = menu->story.newListWeek.Get()) templates.push_back(weeks->cellTemplate);
    }
    // Found by object name, so this string has to stay the same as the one given to the button in
    // BuildMainMenu. The panel is read from the loader on that button.
    if (platform::GameObject* extras = engine.FindObject("Extras")) {
        if (const auto* loader = extras->GetComponent<content::SceneLoader>(); loader && loader->downloadPanelTemplate)
            templates.push_back(&loader->downloadPanelTemplate->gameObject());
    }
    return templates;
}

}  // namespace scenes
