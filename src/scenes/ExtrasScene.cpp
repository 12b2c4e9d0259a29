// The "Extras" catalogue scene: the credits of the demo content, page by page, with pictures
// fetched from the addresses in its record. It ships in an asset pack, so the menu opens it
// through a scene loader and its download panel.
#include "scenes/ExtrasScene.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "content/DownloadPanel.h"
#include "content/LoadingTransition.h"
#include "menu/AudioMisc.h"
#include "menu/ImageDownloader.h"
#include "menu/NotificationObject.h"
#include "menu/ScreenTransition.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/FocusScope.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"

namespace scenes {
namespace {

using platform::Color;
using platform::RectTransform;
using platform::Transform;
using platform::Vector2;

// One card of the credits. LoadCredits leaves a field empty when the record lacks it or holds
// something other than a string there, so an entry with no name still becomes a card.
struct CreditEntry {
    std::string name;
    std::string role;
    std::string picture;  // a web address, or empty
};

// A heading with its entries in record order. Loading keeps every object in the list, but
// BuildExtrasScene draws cards for the first six alone, so a seventh entry is held here without
// being shown.
struct CreditPage {
    std::string heading;
    std::vector<CreditEntry> entries;
};

// What the catalogue hands back for the extras key. An empty title and an empty page list are both
// valid: the scene then falls back to the title "Credits" and builds no pages.
struct Credits {
    std::string title;
    std::vector<CreditPage> pages;
};

// Reads a missing member, or one of another type, as an empty string, so a name given as the
// number 5 does not fail the load. `object` must already be known to be a JSON object, because
// FindMember asserts on other values; the callers test IsObject first.
std::string StringOf(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// Strict about the record as a whole and lenient inside it: text that does not parse or a root
// that is not an object throws LoadError, while badly shaped pages and entries are left out and
// the rest still loads.
std::shared_ptr<Credits> LoadCredits(platform::assets::LoadContext& context) {
    rapidjson::Document document;
    const std::string text = context.ReadRecord();
    // The parser's message is joined straight onto "the credits record is ", so it has to read on
    // from those words.
    if (auto problem = platform::ParseJson(text, document)) throw platform::assets::LoadError("the credits record is " + *problem);
    if (!document.IsObject()) throw platform::assets::LoadError("the credits record is not a JSON object");
    auto credits = std::make_shared<Credits>();
    credits->title = StringOf(document, "title");
    auto pages = document.FindMember("pages");
    // A record without a page array still gives its title. The page buttons then do nothing, as
    // `turn` needs at least two pages.
    if (pages == document.MemberEnd() || !pages->value.IsArray()) return credits;
    for (const rapidjson::Value& page : pages->value.GetArray()) {
        // Skipped pages leave no gap: if the second of three is a plain string, the scene gets two
        // pages, numbered 0 and 1.
        if (!page.IsObject()) continue;
        CreditPage parsed{StringOf(page, "heading"), {}};
        auto entries = page.FindMember("entries");
        if (entries != page.MemberEnd() && entries->value.IsArray()) {
            for (const rapidjson::Value& entry : entries->value.GetArray()) {
                if (entry.IsObject())
                    parsed.entries.push_back({StringOf(entry, "name"), StringOf(entry, "role"), StringOf(entry, "picture")});
            }
        }
        credits->pages.push_back(std::move(parsed));
    }
    return credits;
}

// Starts the load and waits for it at once, so the scene is built in one pass with its credits in
// hand. A failed load is logged and comes back as null, which the caller has to allow for.
std::shared_ptr<Credits> ReadCredits() {
    auto& catalogue = platform::assets::Catalogue::Current();
    // Checked first because this runs on each visit to the scene, and the loader needs registering
    // just once per catalogue.
    if (!catalogue.HasLoader<Credits>()) catalogue.RegisterLoader<Credits>("scene", LoadCredits);
    auto handle = catalogue.LoadAsync<Credits>(kExtrasSceneKey);
    handle->Wait();
    auto credits = handle->Result();
    if (!credits) platform::Log::Warning("The credits could not be read: " + handle->Error());
    return credits;
}

// Builds the sliced picture, the Button on the same object and a stretched label over it. The font
// follows the height: a button 70 high gets text of 29.4.
platform::Button& Button(platform::Engine& engine, const std::string& name, Transform& parent, Vector2 anchor,
                         Vector2 position, Vector2 size, const std::string& sprite, std::string label,
                         std::function<void()> onClick) {
    RectTransform& rect = MakeRect(engine, name, parent, anchor, position, size);
    AddImage(rect, AuthoredAssets::Get().Sprite(sprite), Color::White(), platform::Image::Type::Sliced);
    auto& button = rect.gameObject().AddComponent<platform::Button>();
    // An empty std::function throws when it is called, so it is not added. The download panel's
    // three buttons come this way, without an action.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    RectTransform& text = MakeStretched(engine, "Label", rect.transform());
    AddLabel(text, std::move(label), size.y * 0.42f).raycastTarget = false;
    return button;
}

}  // namespace

// The banner is anchored to the middle of the canvas's top edge. Neither it nor its text takes
// part in raycasts on the picture, so the banner does not block what lies under it.
void ShowNotification(platform::Engine& engine, Transform& canvas, const std::string& text, Color background) {
    RectTransform& rect = MakeRect(engine, "Notification", canvas, {0.5f, 1}, {0, -60}, {640, 80});
    platform::Image& image =
        AddImage(rect, AuthoredAssets::Get().Sprite("menu/notification"), background, platform::Image::Type::Sliced);
    image.raycastTarget = false;
    RectTransform& label = MakeStretched(engine, "Text", rect.transform());
    label.sizeDelta = {-48, -12};  // clear of the banner's rounded ends
    // A long reason shrinks to stay on the banner.
    AddLabel(label, text, 24, kCentre, {0.1f, 0.08f, 0.2f, 1}, true).minFontSize = 12;
    auto& notification = rect.gameObject().AddComponent<menu::NotificationObject>();
    notification.refreshableRects = {&rect};
}

content::DownloadPanel* BuildDownloadPanelTemplate(platform::Engine& engine, Transform& canvas) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& shade = MakeStretched(engine, "Download Panel", canvas);
    AddImage(shade, nullptr, {0, 0, 0, 0.6f});
    RectTransform& box = MakeRect(engine, "Box", shade.transform(), {0.5f, 0.5f}, {0, 0}, {640, 340});
    AddImage(box, art.Sprite("menu/downloadPanel"), Color::White(), platform::Image::Type::Sliced);
    MakeLabel(engine, "Title", box.transform(), {0.5f, 1}, {0, -55}, {560, 50}, "Downloading the extras", 30);
    // The space between the title and the buttons; a long failure reason shrinks to stay in it.
    MakeLabel(engine, "Percent", shade.transform(), {0.5f, 0.5f}, {0, 6}, {580, 150}, "", 30).minFontSize = 14;
    // Continue reaches from -110 to 110 across, over both Retry (-240 to -20) and Cancel (20 to
    // 240) on the same row, so it has to be hidden while those two are shown.
    Button(engine, "Continue", shade.transform(), {0.5f, 0.5f}, {0, -110}, {220, 70}, "menu/save", "Continue", {});
    Button(engine, "Retry", shade.transform(), {0.5f, 0.5f}, {-130, -110}, {220, 70}, "menu/reset", "Retry", {});
    Button(engine, "Cancel", shade.transform(), {0.5f, 0.5f}, {130, -110}, {220, 70}, "ui/button", "Cancel", {});
    auto& scope = shade.gameObject().AddComponent<platform::FocusScope>();
    // The scope finds its buttons by object name, so these two strings must change together with
    // the names given to the buttons above.
    scope.defaultSelection = "Continue";
    scope.backButton = "Cancel";
    auto& panel = shade.gameObject().AddComponent<content::DownloadPanel>();
    // Plain pointers, captured by value in the callback below: the canvas and the engine must
    // outlive the panel and its callback.
    Transform* where = &canvas;
    platform::Engine* game = &engine;
    // The notification goes on the canvas itself and not under the panel, so hiding the panel does
    // not take the message with it. Success gives a green banner, failure a pink one.
    panel.onFinished = [game, where](bool installed, const std::string& message) {
        ShowNotification(*game, *where, message,
                         installed ? Color{0.75f, 1.0f, 0.8f, 1} : Color{1.0f, 0.75f, 0.75f, 1});
    };
    shade.gameObject().SetActive(false);
    return &panel;
}

void BuildExtrasScene(platform::Engine& engine) {
    BuildPersistentObjects(engine);
    AuthoredAssets& art = AuthoredAssets::Get();
    art.Load(engine, ArtLifetime::Scene, {"menu/", "ui/button"});
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();

    platform::GameObject& canvasObject = MakeCanvas(engine, "Extras Canvas", 0);
    Transform& canvas = canvasObject.transform;
    AddImage(MakeStretched(engine, "Background", canvas), art.Sprite("menu/background"));
    auto& downloader = canvasObject.AddComponent<menu::ImageDownloader>();
    auto& transitionComponent = canvasObject.AddComponent<menu::ScreenTransition>();
    auto& scope = canvasObject.AddComponent<platform::FocusScope>();
    scope.defaultSelection = "Next Page";
    scope.backButton = "Extras Back";

    // Can be null after a failed load. The title and the page count below both test for that,
    // which leaves a scene with a title, the page buttons and a way back.
    const std::shared_ptr<Credits> credits = ReadCredits();
    MakeLabel(engine, "Credits Title", canvas, {0.5f, 1}, {0, -60}, {800, 60},
              credits && !credits->title.empty() ? credits->title : "Credits", 44);

    std::vector<platform::GameObject*> pages;
    const std::size_t pageCount = credits ? credits->pages.size() : 0;
    for (std::size_t p = 0; p < pageCount; ++p) {
        const CreditPage& page = credits->pages[p];
        RectTransform& pageRect = MakeStretched(engine, "Credits Page " + std::to_string(p), canvas);
        MakeLabel(engine, "Heading", pageRect.transform(), {0.5f, 1}, {0, -130}, {800, 44}, page.heading, 32, kCentre,
                  {1.0f, 0.85f, 0.4f, 1});
        for (std::size_t e = 0; e < page.entries.size() && e < 6; ++e) {
            const CreditEntry& entry = page.entries[e];
            const float x = e % 2 == 0 ? -300.0f : 300.0f;
            // Integer division picks the row and the remainder picks the column. Entry 3 gives x =
            // 300 and y = 150 - 150 * 1 = 0, so its card is centred at (300, -40); the three rows
            // stand at 110, -40 and -190.
            const float y = 150.0f - 150.0f * static_cast<float>(e / 2);
            RectTransform& card = MakeRect(engine, "Credit " + std::to_string(e), pageRect.transform(), {0.5f, 0.5f},
                                           {x, y - 40}, {520, 130});
            AddImage(card, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
            // The placeholder stays when the picture cannot be fetched.
            RectTransform& picture = MakeRect(engine, "Picture", card.transform(), {0, 0.5f}, {70, 0}, {100, 100});
            platform::Image& image = AddImage(picture, art.Sprite("menu/creditPlaceholder"));
            image.preserveAspect = true;
            MakeLabel(engine, "Name", card.transform(), {0, 0.5f}, {320, 18}, {360, 40}, entry.name, 28, kLeft);
            MakeLabel(engine, "Role", card.transform(), {0, 0.5f}, {320, -22}, {360, 32}, entry.role, 20, kLeft,
                      {0.85f, 0.85f, 0.95f, 1});
            if (!entry.picture.empty()) downloader.DownloadImgFromUrl(entry.picture, &image);
        }
        // The first page alone starts visible; the others wait inactive until a turn brings them
        // in.
        pageRect.gameObject().SetActive(p == 0);
        pages.push_back(&pageRect.gameObject());
    }

    // Shared, because `turn` is copied into both page buttons: with a plain number each button
    // would count pages on its own.
    auto current = std::make_shared<std::size_t>(0);
    menu::ScreenTransition* swap = &transitionComponent;
    auto turn = [pages, current, swap](int step) {
        // A press during a running transition is dropped, so its two screens are not replaced
        // halfway through.
        if (pages.size() < 2 || swap->Running()) return;
        // Adding size - 1 steps back without going below zero in an unsigned type. With three
        // pages, back from page 0 gives (0 + 2) % 3 = 2, and forward from page 2 gives 3 % 3 = 0.
        const std::size_t next = (*current + (step > 0 ? 1 : pages.size() - 1)) % pages.size();
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::Click);
        swap->SetFromScreen(pages[*current]);
        swap->SetToScreen(pages[next]);
        *current = next;
        swap->StartTransition();
    };
    Button(engine, "Previous Page", canvas, {0, 0}, {130, 60}, {200, 70}, "ui/button", "Previous", [turn] { turn(-1); });
    Button(engine, "Next Page", canvas, {1, 0}, {-130, 60}, {200, 70}, "ui/button", "Next", [turn] { turn(1); });
    // Top left, clear of the ad banner along the bottom.
    Button(engine, "Extras Back", canvas, {0, 1}, {100, -50}, {160, 64}, "ui/button", "Back", [&engine] {
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::CancelMenu);
        content::LoadingTransition::LoadScene(engine, content::SceneId::Menu, content::HeldSong::Keep);
    });
    // Made last, so it covers everything while it fades.
    RectTransform& cover = MakeStretched(engine, "Transition Cover", canvas);
    platform::Image& coverImage = AddImage(cover, nullptr, {0, 0, 0, 0});
    // The cover spans the whole canvas even while it is fully clear, and would otherwise catch the
    // presses meant for the buttons under it.
    coverImage.raycastTarget = false;
    transitionComponent.transitionImage = &coverImage;
}

}  // namespace scenes
