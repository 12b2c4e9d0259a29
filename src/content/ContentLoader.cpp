/*
 * Turns JSON records into the content structs and registers their loaders with a catalogue. A
 * loader parses its record, wraps the document in RecordFields and reads field by field; pictures
 * go through a SpriteRefs made for that load, clips through the context. Songs, scenes and menus
 * fail as a whole with a LoadError, while authored art and sounds note a bad entry in a problems
 * list and keep the rest. RegisterContentLoaders has to run on a catalogue before these types can
 * be loaded from it.
 */
#include "content/ChartHashes.h"
#include "content/ContentLoader.h"

#include "content/SongDetails.h"

#include "content/RecordJson.h"
#include "content/SpriteRefs.h"
#include "content/UserSongs.h"

namespace content {

using platform::assets::LoadContext;
using platform::assets::LoadError;
using platform::assets::PathBase;

namespace {

// A list that fields.Array does not find gives an empty result and not an error, so checks on the
// length are left to others.
std::vector<Anims> ReadAnims(const RecordFields& fields, const char* key, SpriteRefs& sprites) {
    std::vector<Anims> list;
    const auto* array = fields.Array(key);
    if (!array) return list;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        // The element's fields are given the list's place and the index, so that an error inside
        // an entry can say which entry it is.
        const RecordFields entry = ElementFields((*array)[i], fields.Where(key), i);
        Anims anims;
        anims.Offset = entry.Vec3("Offset", {});
        anims.anims = sprites.FramesField(entry, "anims");
        list.push_back(std::move(anims));
    }
    return list;
}

// Gives a null pointer when the field has no value, so a song without music or vocals still loads.
// A value of another type is an error.
AudioClipPtr ReadClip(const RecordFields& fields, const char* key, LoadContext& context) {
    const auto* value = fields.Find(key);
    if (!value) return nullptr;
    if (!value->IsString()) fields.Fail(key, "must be a clip path or null");
    try {
        return context.Clip(value->GetString(), PathBase::Record);
    } catch (const LoadError& error) {
        // Passing the message through Fail adds the field's name to the reason. The function
        // relies on Fail throwing, as nothing is returned after it.
        fields.Fail(key, error.what());
    }
}

SongMenuAsyncData ReadSongEntry(const RecordFields& fields, SpriteRefs& sprites) {
    SongMenuAsyncData song;
    song.packName = fields.String("packName");
    song.assetName = fields.String("assetName");
    song.Cover = sprites.Field(fields, "Cover");
    song.songName = fields.String("songName");
    song.charName = fields.String("charName");
    song.artist = fields.String("artist");
    song.charter = fields.String("charter");
    // The new struct's own list is the fallback, so an entry without Charts keeps the default that
    // SongMenuAsyncData sets.
    song.Charts = fields.Strings("Charts", song.Charts);
    return song;
}

// BundleName is the catalogue key of the week's own record. AssetNames and SongNames are read as
// separate lists, and their lengths are not compared here.
StoryMenu ReadWeek(const RecordFields& fields, SpriteRefs& sprites) {
    StoryMenu week;
    week.ButtonStory = sprites.Field(fields, "ButtonStory");
    week.CharacterStory = sprites.Field(fields, "CharacterStory");
    week.BundleName = fields.String("BundleName");
    week.SaveName = fields.String("SaveName");
    week.AssetNames = fields.Strings("AssetNames", {});
    week.SongNames = fields.Strings("SongNames", {});
    return week;
}

// Either list may be missing, which leaves it empty, so an empty object loads as an empty menu.
// Order is kept, and with it the indexes that messages refer to.
MenuCatalogue ReadMenu(const rapidjson::Document& document, SpriteRefs& sprites) {
    MenuCatalogue menu;
    const RecordFields top(document, "");
    if (const auto* bundles = top.Array("bundleAsyncDatas")) {
        for (rapidjson::SizeType i = 0; i < bundles->Size(); ++i) {
            const RecordFields fields = ElementFields((*bundles)[i], "bundleAsyncDatas", i);
            BundleAsyncData bundle;
            bundle.BundleName = fields.String("BundleName");
            bundle.description = fields.String("description");
            if (const auto* songs = fields.Array("songs")) {
                // fields.Where puts the bundle's place in front, so an error in a song names both
                // the bundle and the song.
                for (rapidjson::SizeType j = 0; j < songs->Size(); ++j)
                    bundle.songs.push_back(ReadSongEntry(ElementFields((*songs)[j], fields.Where("songs"), j), sprites));
            }
            menu.bundleAsyncDatas.push_back(std::move(bundle));
        }
    }
    if (const auto* weeks = top.Array("storyMenus")) {
        for (rapidjson::SizeType i = 0; i < weeks->Size(); ++i)
            menu.storyMenus.push_back(ReadWeek(ElementFields((*weeks)[i], "storyMenus", i), sprites));
    }
    return menu;
}

// Runs `read` and puts the file in front of any error that does not already name it.
template <class F>
auto InFile(const std::string& file, F&& read) {
    // With the file "m.json", "bad value" becomes "m.json: bad value", while a message that
    // already starts with "m.json:" is rethrown as it is, so the name does not appear twice.
    try {
        return read();
    } catch (const LoadError& error) {
        const std::string message = error.what();
        if (message.rfind(file + ":", 0) == 0) throw;
        throw LoadError(file + ": " + message);
    }
}

}  // namespace

// Everything of a song record but its charts and clips.
void ReadSongStage(const RecordFields& fields, SpriteRefs& sprites, SongAsyncData& songRecord);

// Reads the charts and clips itself and leaves the other fields to ReadSongStage, which
// LoadSongStage shares.
std::shared_ptr<SongAsyncData> LoadSongAsyncData(LoadContext& context) {
    const rapidjson::Document document = ParseRecord(context.ReadRecord(), context.RecordPath());
    SpriteRefs sprites(context);
    const RecordFields fields(document, "");
    auto song = std::make_shared<SongAsyncData>();

    if (const auto* charts = fields.Array("Charts")) {
        for (rapidjson::SizeType i = 0; i < charts->Size(); ++i) {
            const auto& path = (*charts)[i];
            const std::string where = ElementWhere("Charts", i);
            if (!path.IsString()) throw LoadError(where + ": must be a chart path");
            try {
                // The text is stored as read and not parsed, so a malformed chart does not fail
                // the record here; CheckContent finds it when it builds a VyxSong from the text. A
                // file that cannot be read does fail the whole song, with the chart's index in the
                // message.
                song->Charts.push_back(TextAsset{path.GetString(), context.ReadText(path.GetString(), PathBase::Record)});
            } catch (const LoadError& error) {
                throw LoadError(where + ": " + error.what());
            }
        }
    }
    song->Inst = ReadClip(fields, "Inst", context);
    song->Voices = ReadClip(fields, "Voices", context);
    ReadSongStage(fields, sprites, *song);
    return song;
}

// Fills the record in place. Most simple fields pass their current value as the fallback, so what
// the record leaves out keeps the default of SongAsyncData, and a default changed there takes
// effect without a change here.
void ReadSongStage(const RecordFields& fields, SpriteRefs& sprites, SongAsyncData& songRecord) {
    SongAsyncData* song = &songRecord;
    song->Potrait = sprites.Field(fields, "Potrait");
    song->DeadPotrait = sprites.Field(fields, "DeadPotrait");
    song->Background = sprites.Field(fields, "Background");
    song->BGPos = fields.Vec2("BGPos", song->BGPos);
    song->BGScale = fields.Vec2("BGScale", song->BGScale);
    song->activeGF = fields.Bool("activeGF", song->activeGF);
    song->haveSceneAnim = fields.Bool("haveSceneAnim", song->haveSceneAnim);
    song->bfAnim = fields.Bool("bfAnim", song->bfAnim);
    song->scale1 = fields.Float("scale1", song->scale1);
    song->scale2 = fields.Float("scale2", song->scale2);
    song->pos1Offset = fields.Vec3("pos1Offset", song->pos1Offset);
    song->pos2Offset = fields.Vec3("pos2Offset", song->pos2Offset);
    song->camera1Offset = fields.Vec3("camera1Offset", song->camera1Offset);
    song->camera2Offset = fields.Vec3("camera2Offset", song->camera2Offset);
    song->healthColor = fields.Colour("healthColor", song->healthColor);
    song->Animations = ReadAnims(fields, "Animations", sprites);
    if (const auto* sceneAnims = fields.Array("SceneAnims")) {
        for (rapidjson::SizeType i = 0; i < sceneAnims->Size(); ++i) {
            const RecordFields entry = ElementFields((*sceneAnims)[i], "SceneAnims", i);
            // Here the fallbacks are written out as {} and 0, so a default set in SceneAnims
            // itself would have no effect on these fields.
            SceneAnims anim;
            anim.anims = sprites.FramesField(entry, "anims");
            anim.pos = entry.Vec3("pos", {});
            anim.scale = entry.Vec3("scale", {});
            anim.layer = entry.Int("layer", 0);
            song->SceneAnims.push_back(std::move(anim));
        }
    }
    song->BFAnimations = ReadAnims(fields, "BFAnimations", sprites);
    song->BF_Portrait = sprites.Field(fields, "BF_Portrait");
    song->BF_DeadPortrait = sprites.Field(fields, "BF_DeadPortrait");
}

// Reads a song record at a path the caller gives, counted from the content root and not from the
// record being loaded. Charts, Inst and Voices are left as the new struct has them.
std::shared_ptr<SongAsyncData> LoadSongStage(LoadContext& context, const std::string& recordPath) {
    const rapidjson::Document document = ParseRecord(context.ReadText(recordPath, PathBase::Content), recordPath);
    SpriteRefs sprites(context);
    auto song = std::make_shared<SongAsyncData>();
    // The context belongs to another record, so errors have to be given this file's name
    // explicitly.
    InFile(recordPath, [&] {
        ReadSongStage(RecordFields(document, ""), sprites, *song);
        return 0;
    });
    return song;
}

// No field is required: the name falls back to the key and buildIndex to -1. An empty catalogue
// means that the scene has no menu.
std::shared_ptr<SceneRecord> LoadSceneRecord(LoadContext& context) {
    const rapidjson::Document document = ParseRecord(context.ReadRecord(), context.RecordPath());
    const RecordFields fields(document, "");
    auto scene = std::make_shared<SceneRecord>();
    scene->name = fields.String("name", context.Key());
    scene->buildIndex = fields.Int("buildIndex", -1);
    scene->catalogue = fields.String("catalogue");
    return scene;
}

// Works in two steps: the key's own record is a scene, and its catalogue field gives the menu
// file, found relative to that record. A scene without one cannot be loaded as a menu and throws.
std::shared_ptr<MenuCatalogue> LoadMenuCatalogue(LoadContext& context) {
    const auto scene = LoadSceneRecord(context);
    if (scene->catalogue.empty()) throw LoadError("the scene names no menu catalogue (\"catalogue\")");
    // This refers into scene, so scene has to stay alive until InFile returns.
    const std::string& file = scene->catalogue;
    return InFile(file, [&] {
        const rapidjson::Document document = ParseRecord(context.ReadText(file, PathBase::Record), file);
        SpriteRefs sprites(context);
        return std::make_shared<MenuCatalogue>(ReadMenu(document, sprites));
    });
}

// An empty list takes every key. A name that ends in '/' is a prefix: "ui/" takes "ui/a" but not
// "ui", while "ui/a" takes only itself.
bool AuthoredKeys::Takes(std::string_view key) const {
    if (names.empty()) return true;
    for (const std::string& name : names) {
        // The length test comes first because back() needs a character. An empty name falls to the
        // plain comparison and matches only an empty key.
        if (!name.empty() && name.back() == '/' ? key.starts_with(name) : key == name) return true;
    }
    return false;
}

// A bad entry costs only itself: its error goes to problems and the others still load. A file that
// does not parse, or a "sprites" or "frames" that is not an object, still fails the load. Keys
// that `only` does not take are skipped before they are resolved, so they report nothing.
std::shared_ptr<AuthoredArt> LoadAuthoredArt(LoadContext& context, const AuthoredKeys& only) {
    const rapidjson::Document document = ParseRecord(context.ReadRecord(), context.RecordPath());
    const RecordFields top(document, "");
    SpriteRefs sprites(context);
    auto art = std::make_shared<AuthoredArt>();
    auto problem = [&](const std::string& where, const char* what) {
        art->problems.push_back(context.RecordPath() + ": " + where + ": " + what);
    };
    if (const auto* list = top.Find("sprites")) {
        if (!list->IsObject()) top.Fail("sprites", "must be an object");
        for (const auto& member : list->GetObject()) {
            const std::string key = member.name.GetString();
            if (!only.Takes(key)) continue;
            const std::string where = "sprites.\"" + key + "\"";
            try {
                if (!member.value.IsString()) throw LoadError("must be a sprite reference");
                // The right side runs before the key is inserted, so an entry that throws leaves
                // no null sprite behind.
                art->sprites[key] = sprites.Sprite(member.value.GetString());
            } catch (const LoadError& error) {
                problem(where, error.what());
            }
        }
    }
    if (const auto* list = top.Find("frames")) {
        if (!list->IsObject()) top.Fail("frames", "must be an object");
        for (const auto& member : list->GetObject()) {
            const std::string key = member.name.GetString();
            if (!only.Takes(key)) continue;
            const std::string where = "frames.\"" + key + "\"";
            try {
                // Frames is given the place for its own messages, so the catch adds only the
                // record's path.
                art->frames[key] = sprites.Frames(member.value, where);
            } catch (const LoadError& error) {
                art->problems.push_back(context.RecordPath() + ": " + error.what());
            }
        }
    }
    return art;
}

// Handles entries as LoadAuthoredArt does. Clip paths count from the content root here, unlike a
// song's, which are relative to its record.
std::shared_ptr<AuthoredSounds> LoadAuthoredSounds(LoadContext& context, const AuthoredKeys& only) {
    const rapidjson::Document document = ParseRecord(context.ReadRecord(), context.RecordPath());
    const RecordFields top(document, "");
    auto sounds = std::make_shared<AuthoredSounds>();
    if (const auto* list = top.Find("clips")) {
        if (!list->IsObject()) top.Fail("clips", "must be an object");
        for (const auto& member : list->GetObject()) {
            const std::string key = member.name.GetString();
            if (!only.Takes(key)) continue;
            try {
                if (!member.value.IsString()) throw LoadError("must be a clip path");
                sounds->clips[key] = context.Clip(member.value.GetString(), PathBase::Content);
            } catch (const LoadError& error) {
                sounds->problems.push_back(context.RecordPath() + ": clips.\"" + key + "\": " + error.what());
            }
        }
    }
    return sounds;
}

void RegisterContentLoaders(platform::assets::Catalogue& catalogue) {
    // One type stands for them all: if its loader is there, the others are taken to be as well,
    // and a second call does nothing.
    if (catalogue.HasLoader<SongAsyncData>()) return;
    // The player's own songs share the demo songs' key kind and record type.
    catalogue.RegisterLoader<SongAsyncData>(kSongKind, [&catalogue](LoadContext& context) {
        // The lambda holds a reference to the catalogue it is registered in, so that catalogue
        // must stay at the same address while its loaders are in use.
        return IsUserSongKey(context.Key()) ? LoadUserSongAsyncData(context, catalogue) : LoadSongAsyncData(context);
    });
    RegisterUserSongs(catalogue);
    RegisterSongDetails(catalogue);
    // One kind can serve several types: a song key loads as SongAsyncData or ChartHashes and a
    // scene key as SceneRecord or MenuCatalogue, by the type the caller asks for.
    catalogue.RegisterLoader<WeekRecord>(kWeekKind, LoadWeekRecord);
    catalogue.RegisterLoader<ChartHashes>(kSongKind, LoadChartHashes);
    catalogue.RegisterLoader<SceneRecord>(kSceneKind, LoadSceneRecord);
    catalogue.RegisterLoader<MenuCatalogue>(kSceneKind, LoadMenuCatalogue);
    // A default argument is lost when a function is passed as a value, so these two need a lambda
    // that calls them with the context alone.
    catalogue.RegisterLoader<AuthoredArt>("authored", [](LoadContext& context) { return LoadAuthoredArt(context); });
    catalogue.RegisterLoader<AuthoredSounds>("authored", [](LoadContext& context) { return LoadAuthoredSounds(context); });
}

// Can be called again with another folder: the root changes and the registration is skipped.
void UseContentFolder(const std::filesystem::path& folder, platform::assets::Catalogue& catalogue) {
    catalogue.SetContentRoot(folder);
    RegisterContentLoaders(catalogue);
}

// Takes the text between the first '>' and the last '<'. In "<b>Week 1</b>" these are at 2 and 9,
// which gives the six characters "Week 1". A label without such a pair gives no value, while
// "<b></b>" gives an empty string, so callers have to test for both.
std::optional<std::string> BundlePictureName(std::string_view bundleLabel) {
    const std::size_t open = bundleLabel.find('>');
    const std::size_t close = bundleLabel.rfind('<');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return std::nullopt;
    return std::string(bundleLabel.substr(open + 1, close - open - 1));
}

}  // namespace content
