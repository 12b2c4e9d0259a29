/*
 * Builds the JSON record of one demo week's cutscene by joining the texts and settings written out
 * here with sprite references looked up by key. WeekRecordJson picks a function by bundle name and
 * hands it a Builder, which turns character ids and key prefixes into arrays through the two
 * WeekArt callbacks. Much of the output is positional: a dialog line names its speaker and face by
 * number, so the order of the arrays around it is part of the data. Nothing is kept between calls
 * or written to disk; the caller gets the finished record.
 */
#include "WeekRecords.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "art/StoryArt.h"

namespace contentgen {
namespace {

using Json = nlohmann::ordered_json;

// One spoken line as the authored tables spell it. slot is the position of the speaker's set in
// the record's sprites array and expression the position of the face within that set, so both have
// to stay inside what ExpressionSets was given. The tables fill it in declaration order, so
// swapping the two ints would still compile and show the wrong speaker.
struct Line {
    int slot;
    int expression;
    const char* text;
};

// Keeps the order of the table, since the lines carry no number of their own. In Kaldor, {2, 1,
// ...} becomes charType 2 and index 1, which leads to the third set and its second picture,
// story/portrait/gf/1. Json copies the text into a string of its own.
Json Lines(std::initializer_list<Line> lines) {
    Json out = Json::array();
    for (const Line& line : lines) out.push_back({{"charType", line.slot}, {"index", line.expression}, {"content", line.text}});
    return out;
}

// Turns float channels into 0 to 255 integers, with a fixed opaque alpha as the fourth entry. The
// clamp comes before the scaling, so 1.2 gives 255 and not 306; 0.5 scales to 127.5 and rounds to
// 128.
Json Colour(const Rgb& rgb) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Json::array({channel(rgb.r), channel(rgb.g), channel(rgb.b), 255});
}

// Holds references only, so the plan and the callbacks must outlive it; WeekRecordJson keeps it as
// a local for a single record. Every picture key in the records goes through its sprite or frames
// lookup, while audio and video paths are written as plain strings.
class Builder {
public:
    Builder(const ContentPlan& plan, const WeekArt& art) : plan_(plan), art_(art) {}

    // The list position is the expression number used in the dialog tables, so a lookup that
    // yields null still takes its place and the later faces do not shift.
    Json Portraits(const std::string& id) const {
        Json list = Json::array();
        for (int e = 0; e < art::kPortraitExpressions; ++e) list.push_back(art_.sprite("story/portrait/" + id + "/" + std::to_string(e)));
        return list;
    }
    // The order of the ids defines the speaker slots: with {"vondra", "bf"} a line of slot 1
    // belongs to bf. Reordering them means renumbering every line of that week.
    Json ExpressionSets(std::initializer_list<const char*> ids) const {
        Json sets = Json::array();
        for (const char* id : ids) sets.push_back({{"sprites", Portraits(id)}});
        return sets;
    }
    Json Sprite(const std::string& key) const { return art_.sprite(key); }
    Json Frames(const std::string& key) const { return art_.frames(key); }
    // Appends 0 to count - 1 directly to the prefix, so the prefix has to bring its own trailing
    // slash: "story/tavish/anim/" gives "story/tavish/anim/0" first. A count of zero gives an
    // empty array.
    Json Numbered(const std::string& prefix, int count) const {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) list.push_back(Sprite(prefix + std::to_string(i)));
        return list;
    }
    // The five opponent places of a character: idle and the four sing poses.
    void AddOpponentSkin(Json& list, const std::string& id) const {
        // Entries are appended flat, with no mark of where a character starts, so a reader can
        // only find them by this order and the fixed count of five. The second character added to
        // an empty list takes entries 5 to 9, and its "down" is entry 7.
        for (const char* place : {"idle", "left", "down", "up", "right"})
            list.push_back({{"Offset", Json::array({0, 0, 0})}, {"anims", Frames("char/" + id + "/" + place)}});
    }
    // An id the plan does not know yields a default Rgb instead of an error, so a misspelt id
    // shows up only as a wrong colour in the record.
    Rgb BodyOf(const std::string& id) const {
        const CharacterPlan* character = plan_.FindCharacter(id);
        return character ? character->body : Rgb{};
    }

    // Dialog look shared by the dialog weeks.
    void DialogLook(Json& record, double timeDelay, const char* box = "default") const {
        // ordered_json writes keys in the order they were first set, so calling this right after
        // "kind" puts the shared fields at the head of each dialog record. Setting one of these
        // keys again later replaces its value but keeps its place.
        record["timeDelay"] = timeDelay;
        // The key is written with an explicit JSON null, so it is present in the record although
        // no picture is set.
        record["panelBackground"] = nullptr;
        record["speechBox"] = Sprite(std::string("story/box/") + box);
        record["typingSound"] = "audio/sfx/textClick.ogg";
        record["textColour"] = Json::array({255, 255, 255, 255});
    }

private:
    const ContentPlan& plan_;
    const WeekArt& art_;
};

Json Kaldor(const Builder& b) {
    // The double braces matter: a list of key and value pairs becomes an object, while {"kind",
    // "kaldor"} alone would become an array of two strings.
    Json record = {{"kind", "kaldor"}};
    b.DialogLook(record, 0.05);
    // Slots: 0 Kaldor on the left, 1 the boyfriend on the right, 2 the girlfriend in the middle.
    record["sprites"] = b.ExpressionSets({"kaldor", "bf", "gf"});
    record["titleCard"] = b.Sprite("story/titleCard");
    record["songDatas"] = Json::array({
        {{"AssetName", "Kaldor_bramble"},
         {"Dialogs", Lines({{0, 0, "So you're the one who keeps winning at the boardwalk."},
                            {1, 1, "Beep! Bop!"},
                            {0, 2, "Then let's see if you can keep up with me."},
                            {2, 1, "Don't go easy on him, Kaldor."}})}},
        {{"AssetName", "Kaldor_cinder"},
         {"Dialogs", Lines({{0, 3, "Lucky round. That's all it was."},
                            {1, 2, "Bap?"},
                            {0, 2, "Again. Faster this time."}})}},
        {{"AssetName", "Kaldor_sigmaroad"},
         {"Dialogs", Lines({{0, 0, "I trained. Every night, by the old road."},
                            {2, 0, "He really did. It was a little scary."},
                            {1, 1, "Skee-dah!"},
                            {0, 2, "One last song. Winner takes the road."}})}},
    });
    return record;
}

// Only two speakers here, so slots stop at 1. Each line uses expression 0, the same pictures that
// the separate portraits array names.
Json Vondra(const Builder& b) {
    Json record = {{"kind", "vondra"}};
    b.DialogLook(record, 0.05);
    // Json::array states the type outright, so the result is an array whatever the lookups return;
    // a bare brace list is turned into an object when its elements look like key and value pairs.
    record["portraits"] = Json::array({b.Sprite("story/portrait/vondra/0"), b.Sprite("story/portrait/bf/0")});
    record["sprites"] = b.ExpressionSets({"vondra", "bf"});
    record["songDatas"] = Json::array({
        {{"AssetName", "Vondra_lumen"},
         {"Dialogs", Lines({{0, 0, "The lights in here only answer to me, and tonight every one of them follows my voice."}, {1, 0, "Beep?"}, {0, 0, "Sing, and we'll see."}})}},
        {{"AssetName", "Vondra_quartz"},
         {"Dialogs", Lines({{0, 0, "Quartz rings true. Do you?"}, {1, 0, "Bop bop!"}})}},
        {{"AssetName", "Vondra_solace"},
         {"Dialogs", Lines({{0, 0, "Last one. Make it quiet, make it count."}, {1, 0, "Shoop."}, {0, 0, "Good."}})}},
    });
    return record;
}

Json Brindle(const Builder& b) {
    Json record = {{"kind", "brindle"}};
    b.DialogLook(record, 0.05);
    record["sprites"] = b.ExpressionSets({"brindle", "bf", "gf"});
    record["SubObjects"] = Json::array({b.Sprite("story/brindle/sub/0"), b.Sprite("story/brindle/sub/1"),
                                        b.Sprite("story/brindle/sub/2")});
    // The frame count comes from the art constant, so the record follows the art when frames are
    // added. The playing time then changes too: at 3 frames per second, six frames last two
    // seconds.
    record["OrvelleFrames"] = b.Numbered("story/brindle/orvelle/", art::kOrvelleFrames);
    record["OrvelleFramesPerSecond"] = 3;
    record["OrvelleTransform"] = "audio/story/transformation.ogg";
    // The scene changes noted below are tied to a line's position, and the record holds no field
    // for them. Adding or removing a line ahead of such a point therefore moves the change to a
    // different sentence.
    record["songDatas"] = Json::array({
        {{"AssetName", "Brindle_varrow"},
         {"Dialogs", Lines({{0, 0, "Welcome to the harbour. Mind the ropes."}, {1, 1, "Beep!"},
                            {0, 1, "I like you already. Let's sing."}})}},
        // Breaks away from the pier at line 11.
        {{"AssetName", "Brindle_tolvane"},
         {"Dialogs", Lines({{0, 0, "This pier is where I learned to sing."},
                            {2, 0, "It's so pretty at dusk."},
                            {0, 1, "My grandmother sang to the boats."},
                            {1, 0, "Bop?"},
                            {0, 0, "They always came home."},
                            {2, 1, "Every single one?"},
                            {0, 2, "Every single one."},
                            {1, 1, "Skee!"},
                            {0, 3, "Except the last."},
                            {2, 3, "Oh..."},
                            {0, 0, "But that's a story for later."},
                            {0, 2, "Now. Show me what you've got."},
                            {1, 2, "Beep bop!"}})}},
        // Breaks away from the garden at line 7.
        {{"AssetName", "Brindle_keshmir"},
         {"Dialogs", Lines({{0, 0, "Keshmir kept this garden for years."},
                            {2, 0, "Who was Keshmir?"},
                            {0, 1, "A friend. A rival. Both."},
                            {1, 0, "Bap?"},
                            {0, 3, "We sang here every spring."},
                            {0, 2, "And I never once won."},
                            {2, 2, "Then win now!"},
                            {0, 2, "That's the plan."},
                            {1, 1, "Beep!"}})}},
        // The transformation before line 10.
        {{"AssetName", "Brindle_orvelle"},
         {"Dialogs", Lines({{0, 0, "The observatory. The top of the town."},
                            {2, 0, "You can see the whole harbour."},
                            {0, 3, "You've beaten me three times."},
                            {1, 1, "Bop!"},
                            {0, 3, "I don't like losing."},
                            {2, 3, "Brindle? Are you okay?"},
                            {0, 2, "I'm better than okay."},
                            {0, 2, "I kept one song back."},
                            {1, 3, "Beep...?"},
                            {0, 2, "Watch."},
                            {0, 1, "Orvelle. My true voice."},
                            {2, 3, "Whoa."},
                            {1, 2, "Skee-bop!"}})}},
    });
    return record;
}

// The first of three step kinds, told apart by visualType: 0 is a picture shown for a time in
// seconds, 1 a conversation, 2 a frame animation. Each kind has its own set of fields.
Json ImageStep(const Builder& b, const std::string& picture, double seconds) {
    return {{"visualType", 0}, {"imageOnlysprite", b.Sprite(picture)}, {"timeShow", seconds}};
}

// The bool of each pair is true when the boyfriend speaks. Both portraits are fixed, so only the
// box, sound, colour and lines differ between steps. colour is taken by value and moved into the
// result, which lets Tavish pass the same warm colour to several steps.
Json SpeechStep(const Builder& b, const char* box, std::vector<std::pair<bool, const char*>> lines,
                const char* sound, Json colour) {
    Json dialog = Json::array();
    for (const auto& [isBF, text] : lines) dialog.push_back({{"content", text}, {"isBF", isBF}});
    return {{"visualType", 1},
            {"enemyAvar", b.Sprite("story/portrait/tavish/0")},
            {"bfAvar", b.Sprite("story/portrait/bf/1")},
            {"dialogBox", b.Sprite(std::string("story/box/") + box)},
            {"audioText", sound},
            {"colorText", std::move(colour)},
            {"dialogDatas", dialog}};
}

Json AnimationStep(const Builder& b, bool withSound) {
    Json step = {{"visualType", 2}, {"animsprites", b.Numbered("story/tavish/anim/", art::kTavishAnimFrames)}};
    // Both arms are wrapped in Json so that silence becomes a JSON null. Left bare, the literal
    // and nullptr would share the type const char*, and a null character pointer cannot be made
    // into a string.
    step["audioAnim"] = withSound ? Json("audio/story/animationTune.ogg") : Json(nullptr);
    return step;
}

// The entries under "songs" carry no song name, unlike the songDatas of other weeks, so only their
// position tells them apart. Steps run in array order within an entry. The second entry ends on
// the animation with its tune, and the third opens on the same frames without sound.
Json Tavish(const Builder& b) {
    Json record = {{"kind", "tavish"}};
    b.DialogLook(record, 0.04, "meadow");
    const Json warm = Json::array({255, 236, 200, 255});
    const Json cool = Json::array({200, 230, 255, 255});
    record["songs"] = Json::array({
        {{"visualNovels",
          Json::array({ImageStep(b, "story/tavish/picture/0", 2.0),
                       SpeechStep(b, "meadow",
                                  {{false, "Morning! You're early for the fair."}, {true, "Beep!"},
                                   {false, "Warm up with me, then."}},
                                  "audio/story/typeEnemy.ogg", warm)})}},
        {{"visualNovels",
          Json::array({SpeechStep(b, "meadow", {{false, "Watch the pond. I made you something."}, {true, "Bop?"}},
                                  "audio/story/typeEnemy.ogg", warm),
                       AnimationStep(b, true)})}},
        {{"visualNovels",
          Json::array({AnimationStep(b, false),
                       SpeechStep(b, "player", {{true, "Beep bop!"}, {false, "You're getting good at this."}},
                                  "audio/story/typePlayer.ogg", cool)})}},
        {{"visualNovels",
          Json::array({ImageStep(b, "story/tavish/picture/2", 1.5),
                       SpeechStep(b, "meadow",
                                  {{false, "The last song of the fair."}, {true, "Skee?"},
                                   {false, "When it ends, I'll slip away. That's how fairs go."}},
                                  "audio/story/typeEnemy.ogg", warm),
                       ImageStep(b, "story/tavish/picture/1", 1.5)})}},
    });
    return record;
}

// Speakers are named by words here instead of slot numbers, so this week builds its lines itself
// and does not use Lines. The sound clips and the dialog boxes follow one order, enemy, companion,
// player, and should be changed together.
Json Zorvik(const Builder& b) {
    Json record = {{"kind", "zorvik"}};
    b.DialogLook(record, 0.045);
    record["video"] = "apple.mp4";
    record["subtitles"] = "videos/apple.srt";
    record["audioClips"] = Json::array({"audio/story/typeEnemy.ogg", "audio/story/typeCompanion.ogg", "audio/story/typePlayer.ogg"});
    record["ZorvikAvar"] = b.Sprite("story/portrait/zorvik/2");
    record["BFAvar"] = b.Sprite("story/portrait/bf/1");
    record["GFSprite"] = Json::array({b.Sprite("story/portrait/gf/0"), b.Sprite("story/portrait/gf/1"),
                                      b.Sprite("story/portrait/gf/3")});
    record["DialogSprite"] = Json::array({b.Sprite("story/box/enemy"), b.Sprite("story/box/companion"),
                                          b.Sprite("story/box/player")});
    // The arguments are speaker first, text second, while the record has the text first. Both are
    // const char*, so swapping them compiles without complaint.
    auto line = [](const char* type, const char* text) { return Json{{"content", text}, {"charType", type}}; };
    record["DialogData"] = Json::array({
        line("enemy", "Static on every channel. And then you two."),
        line("girlfriend", "We just came up for the view!"),
        line("boyfriend", "Beep!"),
        line("girlfriend2", "...and maybe a little duel."),
        line("enemy", "Up here the wind keeps time. Try not to fall behind."),
        line("girlfriend3", "He always says that."),
        line("boyfriend", "Bop bop!"),
    });
    return record;
}

// This week replaces the player's look, which needs nine places: the five an opponent has, then
// the four misses in the same left, down, up, right order. AddOpponentSkin would leave the misses
// out.
Json Quillon(const Builder& b) {
    Json record = {{"kind", "quillon"}};
    Json skin = Json::array();
    for (const char* place : {"idle", "left", "down", "up", "right", "leftMiss", "downMiss", "upMiss", "rightMiss"})
        skin.push_back({{"Offset", Json::array({0, 0, 0})}, {"anims", b.Frames(std::string("char/bfneon/") + place)}});
    record["SkinsBF"] = skin;
    record["Portrait"] = b.Sprite("icon/bfneon");
    record["DeadPortrait"] = b.Sprite("iconDead/bfneon");
    // Reuses the frames of the missed down note, in the same Offset and anims shape as one skin
    // entry, so no extra art is needed for the scare.
    record["BFScaredAnim"] = {{"Offset", Json::array({0, 0, 0})}, {"anims", b.Frames("char/bfneon/downMiss")}};
    record["Light"] = b.Sprite("story/light");
    record["BlueWalk"] = b.Sprite("story/walker");
    // Three figures step out of the snow and stand watching behind the singers: one between the
    // opponent and the companion, one behind the player, the smallest far back in the middle.
    // A position is where the figure's feet stand (its frames' pivot); the singers stand at
    // y -3.9, so a figure a little further back stands a little higher on the snow.
    record["Characters"] = Json::array({
        {{"anims", b.Frames("char/zorvik/idle")}, {"pos", Json::array({-2.9, -3.05, 0})}, {"scale", Json::array({0.8, 0.8, 1})}, {"layer", -2}},
        {{"anims", b.Frames("char/zanthor/idle")}, {"pos", Json::array({5.6, -3.05, 0})}, {"scale", Json::array({0.8, 0.8, 1})}, {"layer", -2}},
        {{"anims", b.Frames("char/ombrin/idle")}, {"pos", Json::array({1.4, -3.2, 0})}, {"scale", Json::array({0.55, 0.55, 1})}, {"layer", -3}},
    });
    return record;
}

Json Ombrin(const Builder& b) {
    Json record = {{"kind", "ombrin"}};
    Json skins = Json::array();
    Json icons = Json::array();
    Json colours = Json::array();
    // One pass fills three parallel arrays, which keeps them in step. Character n owns skins 5n to
    // 5n + 4, icons 2n (normal) and 2n + 1 (dead), and colour n; vondra, n = 1, has skins 5 to 9,
    // icons 2 and 3, and colour 1.
    for (const char* id : {"kaldor", "vondra", "zanthor"}) {
        b.AddOpponentSkin(skins, id);
        icons.push_back(b.Sprite(std::string("icon/") + id));
        icons.push_back(b.Sprite(std::string("iconDead/") + id));
        colours.push_back(Colour(b.BodyOf(id)));
    }
    record["Skins"] = skins;
    record["IconPortrait"] = icons;
    record["HealthColors"] = colours;
    return record;
}

// A week without dialog, so DialogLook is not called and the record has no text speed, speech box
// or typing sound.
Json Zanthor(const Builder& b) {
    Json record = {{"kind", "zanthor"}};
    record["video"] = "rushcut.mp4";
    record["subtitles"] = "videos/rushcut.srt";
    record["Intro"] = "audio/story/intro.ogg";
    record["image"] = b.Sprite("story/flash");
    record["imageColour"] = Json::array({255, 250, 220, 255});
    return record;
}

}  // namespace

Json WeekRecordJson(const ContentPlan& plan, const WeekPlan& week, const WeekArt& art) {
    const Builder builder(plan, art);
    // The match is exact and case-sensitive. A new week needs its own function above and a line
    // here; until then it ends in the throw below, which names the week instead of returning an
    // empty record.
    const std::string& name = week.bundleName;
    if (name == "Kaldor") return Kaldor(builder);
    if (name == "Vondra") return Vondra(builder);
    if (name == "Brindle") return Brindle(builder);
    if (name == "Tavish") return Tavish(builder);
    if (name == "Zorvik") return Zorvik(builder);
    if (name == "Quillon") return Quillon(builder);
    if (name == "Ombrin") return Ombrin(builder);
    if (name == "Zanthor") return Zanthor(builder);
    throw std::runtime_error("no cutscene record for the week " + name);
}

}  // namespace contentgen
