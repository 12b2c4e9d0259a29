/*
 * Builds a WeekRecord, the data behind a week's cutscenes, from its JSON record, and checks such a
 * record against the songs it is to serve. LoadWeekRecord reads the shared fields and then runs
 * four readers that fill the fields of the different controllers. They run whatever the week's
 * kind, so a malformed field can stop the load even if that kind has no use for it. WeekGaps works
 * on the finished record: it looks only at what the kind needs and returns shortfalls as text
 * instead of throwing.
 */
#include "content/WeekRecord.h"

#include <array>

#include "content/ContentLoader.h"
#include "content/RecordJson.h"
#include "content/SpriteRefs.h"
#include "platform/Log.h"

namespace content {

using platform::assets::LoadContext;
using platform::assets::LoadError;
using platform::assets::PathBase;

namespace {

// The position of a name is the number of its CutsceneKind, since the lookups below cast between
// the two. The order must therefore match the enum.
constexpr std::array<std::string_view, 8> kKindNames = {"kaldor", "vondra",  "brindle", "tavish",
                                                        "zorvik", "quillon", "ombrin",  "zanthor"};
// These stand in the order of CharType in the same way. ReadCharacterDialog spells the names out
// again in its error text, which has to be kept in step.
constexpr std::array<std::string_view, 5> kCharTypeNames = {"enemy", "girlfriend", "girlfriend2", "girlfriend3",
                                                            "boyfriend"};

// Sizes the scripts index, named once for the loader's report and the checker.
constexpr std::size_t kZorvikSlots = 3;
constexpr std::size_t kOmbrinSkins = 15;
constexpr std::size_t kOmbrinIcons = 6;
constexpr std::size_t kOmbrinColours = 3;
constexpr std::size_t kQuillonCharacters = 3;
// This is also the slot count for kaldor weeks, which share the portrait check in WeekGaps.
constexpr int kBrindleSlots = 3;

// A clip that is not given is allowed and yields null; one that is named but does not load is an
// error. Clip's error is passed on through Fail so that it names the field. Fail has to throw, as
// no value is returned after it.
AudioClipPtr ClipField(const RecordFields& fields, const char* key, LoadContext& context) {
    const auto* value = fields.Find(key);
    if (!value) return nullptr;
    if (!value->IsString()) fields.Fail(key, "must be a clip path or null");
    try {
        return context.Clip(value->GetString(), PathBase::Content);
    } catch (const LoadError& error) {
        fields.Fail(key, error.what());
    }
}

// The frames are copied into a list of its own, so a field without frames ends as an empty list
// and the callers need no null test.
std::vector<SpritePtr> SpriteList(const RecordFields& fields, const char* key, SpriteRefs& sprites) {
    std::vector<SpritePtr> list;
    const auto frames = sprites.FramesField(fields, key);
    if (frames) list.assign(frames->begin(), frames->end());
    return list;
}

std::vector<AudioClipPtr> ClipList(const RecordFields& fields, const char* key, LoadContext& context) {
    std::vector<AudioClipPtr> list;
    const auto* array = fields.Array(key);
    if (!array) return list;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const auto& value = (*array)[i];
        const std::string where = ElementWhere(fields.Where(key), i);
        if (value.IsNull()) {
            // A null entry keeps its place so that later clips keep their index: a clip, null and
            // another clip give three entries, with the last still at 2.
            list.push_back(nullptr);
            continue;
        }
        // The elements are plain values without RecordFields of their own, so the error is thrown
        // directly, with the element's position in front.
        if (!value.IsString()) throw LoadError(where + ": must be a clip path or null");
        try {
            list.push_back(context.Clip(value.GetString(), PathBase::Content));
        } catch (const LoadError& error) {
            throw LoadError(where + ": " + error.what());
        }
    }
    return list;
}

template <class F>
void EachObject(const RecordFields& fields, const char* key, F&& read) {
    // A missing array is treated like an empty one, so the caller's list just stays empty. The
    // fields handed to `read` carry the path so far, and nested calls add to it, so an error deep
    // inside names its full position.
    const auto* array = fields.Array(key);
    if (!array) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) read(ElementFields((*array)[i], fields.Where(key), i));
}

Anims ReadOneAnims(const RecordFields& entry, SpriteRefs& sprites) {
    Anims anims;
    anims.Offset = entry.Vec3("Offset", {});
    anims.anims = sprites.FramesField(entry, "anims");
    return anims;
}

std::vector<Anims> AnimsList(const RecordFields& fields, const char* key, SpriteRefs& sprites) {
    std::vector<Anims> list;
    EachObject(fields, key, [&](const RecordFields& entry) { list.push_back(ReadOneAnims(entry, sprites)); });
    return list;
}

void ReadPortraitDialogs(const RecordFields& top, SpriteRefs& sprites, WeekRecord& week) {
    EachObject(top, "sprites", [&](const RecordFields& entry) {
        // The position in this list is the portrait slot and the position within a slot is the
        // expression. The dialog lines below refer to both by number, so reordering either changes
        // what they show.
        week.sprites.push_back(PortraitSprite{SpriteList(entry, "sprites", sprites)});
    });
    week.portraits = SpriteList(top, "portraits", sprites);
    EachObject(top, "songDatas", [&](const RecordFields& entry) {
        KaldorSongData data;
        data.AssetName = entry.String("AssetName");
        EachObject(entry, "Dialogs", [&](const RecordFields& line) {
            // Here charType is a slot number, not a name as in ReadCharacterDialog. Neither number
            // is checked while loading; PortraitGaps reports an expression that its slot does not
            // have.
            data.Dialogs.push_back(Speech{line.Int("charType", 0), line.Int("index", 0), line.String("content")});
        });
        week.songDatas.push_back(std::move(data));
    });
    week.titleCard = sprites.Field(top, "titleCard");
    week.SubObjects = SpriteList(top, "SubObjects", sprites);
    week.OrvelleFrames = sprites.FramesField(top, "OrvelleFrames");
    // The current value goes in as the default, so a record without the field keeps what
    // WeekRecord starts with. Other fields here, such as timeDelay and textColour, are read the
    // same way.
    week.OrvelleFramesPerSecond = top.Float("OrvelleFramesPerSecond", week.OrvelleFramesPerSecond);
}

// Three levels nest here: songs, the steps of a song, and the dialog lines of a step. A song or
// step is filled completely and then moved into its parent, so the order of the record is kept.
// The songs carry no name, so WeekGaps can only compare their number with the week's.
void ReadVisualNovel(const RecordFields& top, LoadContext& context, SpriteRefs& sprites, WeekRecord& week) {
    EachObject(top, "songs", [&](const RecordFields& song) {
        SongVisual visual;
        EachObject(song, "visualNovels", [&](const RecordFields& step) {
            VisualNovel novel;
            novel.visualType = static_cast<VisualType>(step.Int("visualType", 0));
            novel.imageOnlysprite = sprites.Field(step, "imageOnlysprite");
            novel.timeShow = step.Float("timeShow", novel.timeShow);
            novel.enemyAvar = sprites.Field(step, "enemyAvar");
            novel.bfAvar = sprites.Field(step, "bfAvar");
            novel.dialogBox = sprites.Field(step, "dialogBox");
            novel.audioText = ClipField(step, "audioText", context);
            novel.colorText = step.Colour("colorText", novel.colorText);
            EachObject(step, "dialogDatas", [&](const RecordFields& line) {
                novel.dialogDatas.push_back(DialogData{line.String("content"), line.Bool("isBF", false)});
            });
            novel.animsprites = SpriteList(step, "animsprites", sprites);
            novel.audioAnim = ClipField(step, "audioAnim", context);
            visual.visualNovels.push_back(std::move(novel));
        });
        week.songs.push_back(std::move(visual));
    });
}

void ReadCharacterDialog(const RecordFields& top, LoadContext& context, SpriteRefs& sprites, WeekRecord& week) {
    week.audioClips = ClipList(top, "audioClips", context);
    week.ZorvikAvar = sprites.Field(top, "ZorvikAvar");
    week.BFAvar = sprites.Field(top, "BFAvar");
    week.GFSprite = SpriteList(top, "GFSprite", sprites);
    week.DialogSprite = SpriteList(top, "DialogSprite", sprites);
    EachObject(top, "DialogData", [&](const RecordFields& line) {
        // A missing charType counts as enemy, while a name that is given but unknown stops the
        // load. The match is exact: "girlfriend2" becomes the CharType with value 2, "Girlfriend2"
        // is refused.
        const std::string name = line.String("charType", "enemy");
        const auto type = CharTypeFromName(name);
        if (!type) line.Fail("charType", "must be one of enemy, girlfriend, girlfriend2, girlfriend3, boyfriend");
        week.DialogData.push_back(DialogDataZorvik{line.String("content"), *type});
    });
}

void ReadScriptedScenes(const RecordFields& top, LoadContext& context, SpriteRefs& sprites, WeekRecord& week) {
    week.SkinsBF = AnimsList(top, "SkinsBF", sprites);
    week.Portrait = sprites.Field(top, "Portrait");
    week.DeadPortrait = sprites.Field(top, "DeadPortrait");
    // This field is a single object, not a list, so it is wrapped by hand instead of through
    // EachObject. The path given to RecordFields makes errors inside it name this field.
    if (const auto* scared = top.Find("BFScaredAnim")) {
        if (!scared->IsObject()) top.Fail("BFScaredAnim", "must be an animation object");
        week.BFScaredAnim = ReadOneAnims(RecordFields(*scared, top.Where("BFScaredAnim")), sprites);
    }
    week.Light = sprites.Field(top, "Light");
    EachObject(top, "Characters", [&](const RecordFields& entry) {
        SceneAnims anim;
        anim.anims = sprites.FramesField(entry, "anims");
        anim.pos = entry.Vec3("pos", {});
        // The scale defaults to 1 on each axis, because a default of 0 would shrink an entry
        // without the field to nothing.
        anim.scale = entry.Vec3("scale", {1, 1, 1});
        anim.layer = entry.Int("layer", 0);
        week.Characters.push_back(std::move(anim));
    });
    week.BlueWalk = sprites.Field(top, "BlueWalk");
    week.Skins = AnimsList(top, "Skins", sprites);
    week.IconPortrait = SpriteList(top, "IconPortrait", sprites);
    // A colour is a list of four numbers, not an object, so EachObject does not fit and the array
    // is walked here. ElementWhere puts the index into the error text.
    if (const auto* colours = top.Array("HealthColors")) {
        for (rapidjson::SizeType i = 0; i < colours->Size(); ++i) {
            float channels[4];
            ReadNumbers((*colours)[i], 4, channels, ElementWhere(top.Where("HealthColors"), i));
            week.HealthColors.push_back(Color32{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                                                static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3])});
        }
    }
    week.Intro = ClipField(top, "Intro", context);
    week.image = sprites.Field(top, "image");
    week.imageColour = top.Colour("imageColour", week.imageColour);
}

// WeekGaps checks just these songs of a brindle week against SubObjects; the match is exact,
// letter case included.
bool IsBrindleSubScene(const std::string& name) {
    return name == "Brindle_tolvane" || name == "Brindle_keshmir" || name == "Brindle_orvelle";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// If slot 1 has four expressions, 0 to 3, a line with charType 1 and index 4 is a gap. A slot past
// the end of week.sprites counts as having 0, so whatever index a line asks of it is reported. The
// tests for negative numbers come before the casts, which would turn -1 into a huge position.
void PortraitGaps(const WeekRecord& week, const KaldorSongData& data, int slots, std::vector<std::string>& gaps) {
    for (std::size_t j = 0; j < data.Dialogs.size(); ++j) {
        const Speech& line = data.Dialogs[j];
        if (line.charType < 0 || line.charType >= slots) continue;  // hides every portrait: allowed
        const auto slot = static_cast<std::size_t>(line.charType);
        const std::size_t count = slot < week.sprites.size() ? week.sprites[slot].sprites.size() : 0;
        if (line.index < 0 || static_cast<std::size_t>(line.index) >= count) {
            gaps.push_back("line " + std::to_string(j) + " of " + Quoted(data.AssetName) + " shows expression " +
                           std::to_string(line.index) + " of portrait slot " + std::to_string(line.charType) +
                           ", which has " + std::to_string(count));
        }
    }
}

// Only a shortage counts and spare entries are accepted: with a need of 3, holding 2 is a gap and
// holding 4 is not.
void SizeGap(std::size_t have, std::size_t need, const char* field, std::vector<std::string>& gaps) {
    if (have < need)
        gaps.push_back(std::string(field) + " holds " + std::to_string(have) + " entries; the script uses " +
                       std::to_string(need));
}

}  // namespace

// at() throws std::out_of_range for a number past the list, where plain indexing would read beyond
// it.
std::string_view CutsceneKindName(CutsceneKind kind) { return kKindNames.at(static_cast<std::size_t>(kind)); }

std::optional<CutsceneKind> CutsceneKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return static_cast<CutsceneKind>(i);
    return std::nullopt;
}

std::optional<CharType> CharTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kCharTypeNames.size(); ++i)
        if (kCharTypeNames[i] == name) return static_cast<CharType>(i);
    return std::nullopt;
}

std::shared_ptr<WeekRecord> LoadWeekRecord(LoadContext& context) {
    const rapidjson::Document document = ParseRecord(context.ReadRecord(), context.RecordPath());
    const RecordFields top(document, "");
    SpriteRefs sprites(context);
    auto week = std::make_shared<WeekRecord>();
    // This is set before the other fields because the subtitles warning below names the week by
    // it.
    week->BundleName = context.Key();
    const std::string kindName = top.String("kind");
    const auto kind = CutsceneKindFromName(kindName);
    // Unlike the fields after it, the kind has no default. The code relies on Fail to throw, since
    // *kind is read right after.
    if (!kind) {
        top.Fail("kind", kindName.empty() ? "is missing: a week names its cutscene controller"
                                          : "names no cutscene controller: \"" + kindName + "\"");
    }
    week->kind = *kind;
    week->timeDelay = top.Float("timeDelay", week->timeDelay);
    week->panelBackground = sprites.Field(top, "panelBackground");
    week->speechBox = sprites.Field(top, "speechBox");
    week->typingSound = ClipField(top, "typingSound", context);
    week->textColour = top.Colour("textColour", week->textColour);
    week->video = top.String("video");
    if (const std::string path = top.String("subtitles"); !path.empty()) {
        // Subtitles are an extra: without them the video still plays.
        try {
            // Only this read is forgiven; a sound clip that is named but does not load still ends
            // the whole load.
            week->subtitles = context.ReadText(path, PathBase::Content);
        } catch (const LoadError& error) {
            platform::Log::Warning("Week \"" + week->BundleName + "\": its subtitles cannot be read (" + error.what() +
                                   "); the video plays without subtitles");
        }
    }
    week->OrvelleTransform = ClipField(top, "OrvelleTransform", context);
    // The four readers fill separate fields, so their order does not matter. Lists that the record
    // leaves out stay empty without an error, and whether the week's kind can do without them is
    // left to WeekGaps.
    ReadPortraitDialogs(top, sprites, *week);
    ReadVisualNovel(top, context, sprites, *week);
    ReadCharacterDialog(top, context, sprites, *week);
    ReadScriptedScenes(top, context, sprites, *week);
    return week;
}

// The order of assetNames matters, since a brindle week picks its opening picture by a song's
// position. A gap does not end the check, so one call can report several, and an empty result
// means that these checks found nothing lacking.
std::vector<std::string> WeekGaps(const WeekRecord& week, const std::vector<std::string>& assetNames,
                                  const std::function<bool(const std::string& file)>& videoExists) {
    std::vector<std::string> gaps;
    // If two entries share a name, the first one is used. The pointer aims into week.songDatas,
    // which does not change during the call.
    auto byName = [&](const std::string& name) -> const KaldorSongData* {
        for (const KaldorSongData& data : week.songDatas)
            if (data.AssetName == name) return &data;
        return nullptr;
    };
    switch (week.kind) {
        case CutsceneKind::Kaldor:
        case CutsceneKind::Brindle:
            // These two kinds find their dialogs by song name, so the order of songDatas and spare
            // entries in it make no difference.
            for (const std::string& name : assetNames) {
                const KaldorSongData* data = byName(name);
                if (!data) {
                    gaps.push_back("no dialog for the song " + Quoted(name));
                    continue;
                }
                PortraitGaps(week, *data, kBrindleSlots, gaps);
            }
            if (week.kind == CutsceneKind::Brindle) {
                // The three named songs open on sub-scene picture max(index - 1, 0).
                for (std::size_t i = 0; i < assetNames.size(); ++i) {
                    if (!IsBrindleSubScene(assetNames[i])) continue;
                    // The index is unsigned and would wrap below zero, so the first song is
                    // handled apart: songs 0 and 1 use picture 0, song 2 uses picture 1.
                    const std::size_t picture = i > 0 ? i - 1 : 0;
                    if (picture >= week.SubObjects.size())
                        gaps.push_back("the song " + Quoted(assetNames[i]) + " opens on sub-scene picture " +
                                       std::to_string(picture) + ", but SubObjects holds " +
                                       std::to_string(week.SubObjects.size()));
                }
                if (week.OrvelleFrames->empty()) gaps.push_back("OrvelleFrames is empty: the transformation shows nothing");
            }
            break;
        case CutsceneKind::Vondra:
            // No names are compared for this kind, only counts: three songs need three entries,
            // whatever their AssetName says.
            SizeGap(week.songDatas.size(), assetNames.size(), "songDatas", gaps);
            break;
        case CutsceneKind::Tavish:
            SizeGap(week.songs.size(), assetNames.size(), "songs", gaps);
            break;
        case CutsceneKind::Zorvik:
            SizeGap(week.audioClips.size(), kZorvikSlots, "audioClips", gaps);
            SizeGap(week.GFSprite.size(), kZorvikSlots, "GFSprite", gaps);
            SizeGap(week.DialogSprite.size(), kZorvikSlots, "DialogSprite", gaps);
            break;
        case CutsceneKind::Quillon:
            SizeGap(week.Characters.size(), kQuillonCharacters, "Characters", gaps);
            // This covers entries beyond the required three as well, so a spare one without frames
            // is reported too. Entries that are lacking altogether show up only in the SizeGap
            // line.
            for (std::size_t i = 0; i < week.Characters.size(); ++i)
                if (!week.Characters[i].anims || week.Characters[i].anims->empty())
                    gaps.push_back("Characters[" + std::to_string(i) + "] has no frames");
            if (week.SkinsBF.empty()) gaps.push_back("SkinsBF is empty: the close-up has no skin");
            if (week.BFScaredAnim.anims->empty()) gaps.push_back("BFScaredAnim has no frames");
            break;
        case CutsceneKind::Ombrin:
            SizeGap(week.Skins.size(), kOmbrinSkins, "Skins", gaps);
            SizeGap(week.IconPortrait.size(), kOmbrinIcons, "IconPortrait", gaps);
            SizeGap(week.HealthColors.size(), kOmbrinColours, "HealthColors", gaps);
            break;
        case CutsceneKind::Zanthor:
            // There are no lists to measure for this kind; its one check is for the video, below.
            break;
    }
    // An empty videoExists turns off both checks, so a caller that cannot look for files is not
    // told of an unset video either.
    if ((week.kind == CutsceneKind::Zorvik || week.kind == CutsceneKind::Zanthor) && videoExists) {
        if (week.video.empty()) {
            gaps.push_back("video is not set");
        } else if (!videoExists(week.video)) {
            gaps.push_back("the video " + Quoted(week.video) + " is missing");
        }
    }
    return gaps;
}

}  // namespace content
