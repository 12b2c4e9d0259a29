/*
 * Builds the small content folder that the loader tests run on. The constructor writes pictures,
 * clips, charts and records first, packs one song into "p", and then registers keys and labels
 * before writing the index. Some entries are broken on purpose, so the tests can see how failures
 * are reported. The full song record is assembled from a field table, which lets a test swap one
 * field and leave the rest valid.
 */
#include "ContentFolder.h"

#include <map>

namespace content_test {

// One opponent section with two notes: type 0 belongs to the opponent, type 6 is the player's lane
// 2. The same text is used for several charts, and the tests compare loaded charts with it
// character by character.
const char* ContentFolder::kChart =
    R"({"song":{"player2":"k","player1":"bf","speed":200,"needsVoices":true,"song":"One","notes":[)"
    R"({"mustHitSection":false,"typeOfSection":0,"lengthInSteps":16,"sectionNotes":[[2000,0,0],[2500,6,250]],"bpm":120}],)"
    R"("bpm":120}})";

namespace {

// The fields of K_one's record, in order.
const std::pair<const char*, const char*> kSongFields[] = {
    {"Charts", R"(["charts/K_one/easy.json", "charts/K_one/hard.json"])"},
    {"Inst", R"("audio/songs/K_one/Inst.wav")"},
    {"Voices", R"("audio/songs/K_one/Voices.wav")"},
    {"Potrait", R"("art/icon.png")"},
    {"DeadPotrait", R"("art/chars/k.png#idle_1")"},
    {"Background", "null"},
    {"BGPos", "[-2, 0.5]"},
    {"BGScale", "[2, 3]"},
    {"activeGF", "false"},
    {"haveSceneAnim", "true"},
    {"bfAnim", "true"},
    {"scale1", "0.8"},
    {"scale2", "1.25"},
    {"pos1Offset", "[1, 2, 3]"},
    {"pos2Offset", "[-1, -2, -3]"},
    {"camera1Offset", "[0, 0, -10]"},
    {"camera2Offset", "[-1, -1, -10]"},
    {"healthColor", "[10, 20, 30, 255]"},
    {"Animations", R"([{"Offset": [0.5, 0, 0], "anims": ["art/chars/k.png#idle_0", "art/chars/k.png#idle_1"]},
                       {"anims": ["art/chars/k.png#idle_1"]}])"},
    {"SceneAnims", R"([{"anims": ["art/chars/k.png#panel"], "pos": [1, 3, 0], "scale": [1, 1, 1], "layer": -3}])"},
    {"BFAnimations", "[]"},
    {"BF_Portrait", R"("art/chars/k.png#panel")"},
    {"BF_DeadPortrait", "null"},
};

}  // namespace

// Walks the field table and writes each value as it stands, putting json in place of the named
// field's value. Since json is pasted in unchecked, a test can give a field the wrong type while
// the rest stays valid: ("BGPos", "[1]") yields the full record with a one-number position.
std::string ContentFolder::SongRecordWith(const std::string& field, const std::string& json) {
    std::string record = "{";
    bool replaced = false;
    for (const auto& [name, value] : kSongFields) {
        // The text starts as a single brace, so a size above 1 means a field was already written
        // and a comma is due.
        record += record.size() > 1 ? ", " : "";
        record += std::string("\"") + name + "\": " + (name == field ? json : value);
        replaced = replaced || name == field;
    }
    // A name that is not in the table is added at the end. An empty name means no change and
    // returns the plain record.
    if (!replaced && !field.empty()) record += ", \"" + field + "\": " + json;
    return record + "}";
}

ContentFolder::ContentFolder() {
    // Wide enough for the three regions of the sidecar below: two of 16 pixels and one of 32 fill
    // the width of 64.
    WritePicture("art/chars/k.png", 64, 32, {200, 100, 50, 255});
    // Sets scale and pivot for the sheet, which idle_0 takes over. idle_1 has a pivot of its own
    // and panel adds borders, so both the shared values and the overrides can be tested.
    Write("art/chars/k.png.json", R"({"pixelsPerUnit": 50, "pivot": [0.5, 0], "sprites": {
        "idle_0": {"rect": [0, 0, 16, 32]},
        "idle_1": {"rect": [16, 0, 16, 32], "pivot": [0.25, 0.75]},
        "panel": {"rect": [32, 0, 32, 32], "border": [1, 2, 3, 4]}}})");
    WritePicture("art/icon.png", 8, 8, {0, 0, 255, 255});
    // Named K and P after the text inside the tags of the two bundle labels in the menu below.
    WritePicture("resources/WeekBG/K.png", 16, 9, {0, 0, 0, 255});
    WritePicture("resources/WeekBG/P.png", 16, 9, {0, 0, 0, 255});
    WriteClip("audio/songs/K_one/Inst.wav", 4410);
    WriteClip("audio/songs/K_one/Voices.wav", 4410);
    WriteClip("audio/sfx/click.wav", 100);
    Write("charts/K_one/easy.json", kChart);
    Write("charts/K_one/hard.json", kChart);
    Write("catalogue/songs/K_one.json", SongRecordWith("", ""));
    // An empty object is a valid record: every field has to fall back to its default.
    Write("catalogue/songs/K_defaults.json", "{}");
    Write("catalogue/weeks/Kweek.json", R"({"kind": "vondra", "songDatas": [{"AssetName": "K_one", "Dialogs": [{"charType": 1, "index": 0, "content": "Hi"}]}]})");
    Write("catalogue/scenes/Menu.json", R"({"name": "Menu", "buildIndex": 0, "catalogue": "catalogue/menu.json"})");
    // The second song leaves out Charts and has null for its pack and cover, while the first gives
    // all of them. The second bundle's song is the one stored in the pack.
    Write("catalogue/menu.json", R"({
      "bundleAsyncDatas": [
        {"BundleName": "<color=red>K</color>", "description": "The K bundle.", "songs": [
          {"packName": "", "assetName": "K_one", "Cover": "art/icon.png", "songName": "One", "charName": "Kay",
           "Charts": ["<color=yellow>Only</color>"]},
          {"packName": null, "assetName": "K_defaults", "Cover": null, "songName": "Defaults", "charName": "Kay"}]},
        {"BundleName": "<b>P</b>", "description": "Packed.", "songs": [
          {"packName": "p", "assetName": "P_two", "Cover": "art/chars/k.png#panel", "songName": "Two", "charName": "Pea"}]}],
      "storyMenus": [
        {"ButtonStory": "art/icon.png", "CharacterStory": "art/chars/k.png#idle_0", "BundleName": "Kweek",
         "SaveName": "weekK", "AssetNames": ["K_one", "K_defaults"], "SongNames": ["One", "Defaults"]}]})");
    // "bad" points at a region the sidecar does not define, so one entry fails next to entries
    // that load.
    Write("authored/art.json", R"({"sprites": {"icon/k": "art/icon.png", "bad": "art/chars/k.png#nope"},
                                   "frames": {"char/k/idle": ["art/chars/k.png#idle_0", "art/chars/k.png#idle_1"]}})");
    // none.wav is not written anywhere in this fixture, which makes "sfx/none" the one clip that
    // cannot load.
    Write("authored/sounds.json", R"({"clips": {"sfx/click": "audio/sfx/click.wav", "sfx/none": "audio/sfx/none.wav"}})");

    // A second fixture with its own folder, used to produce the bytes of a clip. The content
    // folder itself never holds this file, so a song that finds it must have read the pack.
    assets_test::FixtureContent packBytes;
    packBytes.WriteClip("Inst.wav", 2205);
    // The portrait is not among the packed files, so it has to come from the content folder. The
    // clip has 2205 frames against 4410 in K_one, which tells the two apart.
    WritePack("p", {{"catalogue/songs/P_two.json", R"({"Charts": ["charts/P_two/easy.json"],
                              "Inst": "audio/songs/P_two/Inst.wav", "Voices": "audio/songs/P_two/Inst.wav",
                              "Potrait": "art/icon.png", "Animations": []})"},
                          {"charts/P_two/easy.json", kChart},
                          {"audio/songs/P_two/Inst.wav", packBytes.Read("Inst.wav")}});

    AddKey("K_one", "song", "catalogue/songs/K_one.json");
    AddKey("K_defaults", "song", "catalogue/songs/K_defaults.json");
    // Registered without a file. The tests write the record themselves and then load it by this
    // key.
    AddKey("K_bad", "song", "catalogue/songs/K_bad.json");
    // The fourth argument ties the key to the pack, so the song cannot load until "p" is
    // installed.
    AddKey("P_two", "song", "catalogue/songs/P_two.json", "p");
    AddKey("Kweek", "week", "catalogue/weeks/Kweek.json");
    AddKey("Menu", "scene", "catalogue/scenes/Menu.json");
    AddLabel("default", {"K_defaults", "K_one", "Kweek", "Menu"});
    AddLabel("p", {"P_two"});
    // Comes last, once all keys and labels have been added.
    WriteIndex();
}

}  // namespace content_test
