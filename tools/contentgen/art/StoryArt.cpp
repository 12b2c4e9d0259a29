/*
 * Paints the story pictures in code with cairo and packs them into three sheets: portraits, boxes
 * with light effects, and wide scenes. Each picture is handed to a sheet as a name, a size and a
 * drawing callback, and what the sheet returns is registered in the art index under a "story/..."
 * key. A sheet is written once, after its last picture has been added. Singers are looked up by id
 * in the plan, and the position found there also picks their figure style, so the styles must be
 * in the same order as the plan's characters.
 */
#include "art/StoryArt.h"

#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/Figure.h"
#include "art/Sheet.h"

namespace contentgen::art {
namespace {

// The expressions every story portrait has, in index order.
struct Expression {
    Eyes eyes;
    Mouth mouth;
    // Sets both the worried look and the sweat in DrawBust.
    bool worried;
};
// The row number becomes the last part of the portrait's key, so reordering rows changes which
// face a key shows. Raising kPortraitExpressions without adding rows still compiles and leaves the
// new rows zero-filled.
constexpr Expression kExpressions[kPortraitExpressions] = {
    {Eyes::Open, Mouth::Smile, false},
    {Eyes::Happy, Mouth::Wide, false},
    {Eyes::Determined, Mouth::Open, false},
    {Eyes::Open, Mouth::Hurt, true},
};

// Returns the position of the first character with this id, or -1 if the plan has none. Callers
// must test for -1 before they use it as an index.
int FindStyle(const ContentPlan& plan, const std::string& id) {
    for (std::size_t i = 0; i < plan.characters.size(); ++i)
        if (plan.characters[i].id == id) return static_cast<int>(i);
    return -1;
}

// Head and shoulders of a singer on a soft disc, facing the middle of the dialog.
void DrawBust(cairo_t* cr, const FigureStyle& style, const Expression& expression, Facing facing, double size,
              const Color& glow) {
    cairo_save(cr);
    cairo_arc(cr, size / 2, size * 0.55, size * 0.42, 0, 2 * M_PI);
    SetColor(cr, WithAlpha(glow, 0.45));
    cairo_fill(cr);
    Pose pose;
    pose.eyes = expression.eyes;
    pose.mouth = expression.mouth;
    pose.worried = expression.worried;
    pose.sweat = expression.worried;
    // Scaled so that the head and the upper body fill the box, the legs below it.
    const double scale = size / FigureHeightPx(style) * 1.22;
    // With size 320 the figure is about 390 px tall and stands at y = 409.6, so its top is near y
    // = 19 and roughly the lowest 90 px fall below the picture.
    DrawFigure(cr, style, pose, facing, size / 2, size * 1.28, scale);
    cairo_restore(cr);
}

void DrawBox(cairo_t* cr, double w, double h, const Color& fill) {
    // The inset of 6 px leaves room for the 5 px outline inside the picture. The corners end 28 px
    // from the edge (6 + 22), within the 32 px border given when the boxes are added.
    RoundedRect(cr, 6, 6, w - 12, h - 12, 22);
    FillOutlined(cr, fill, 5);
}

// A wide scene: a gradient sky, hills and a caption.
void DrawScene(cairo_t* cr, double w, double h, const Color& top, const Color& bottom, const std::string& caption,
               std::uint32_t seed) {
    SetVerticalGradient(cr, 0, h, top, bottom);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    Scatter scatter(seed);
    // The dots stay in the sky: at h = 270 their centres reach down to y = 135 at most, while the
    // highest ridge can rise only to about y = 154.
    for (int i = 0; i < 40; ++i) {
        cairo_arc(cr, scatter.Range(0, w), scatter.Range(0, h * 0.5), scatter.Range(1, 3), 0, 2 * M_PI);
        SetColor(cr, {1, 1, 1, scatter.Range(0.3, 0.9)});
        cairo_fill(cr);
    }
    // Goes from the back ridge to the front one, each lower and darker, so later layers paint over
    // earlier ones. Ridges lie around 0.62, 0.72 and 0.82 of the height and swing by 0.05, so they
    // don't cross. The seed shifts the wave, which gives each scene its own outline.
    for (int layer = 0; layer < 3; ++layer) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= 16; ++x) {
            const double px = w * x / 16.0;
            cairo_line_to(cr, px, h * (0.62 + 0.1 * layer) + std::sin(x * 0.9 + layer * 2 + seed) * h * 0.05);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        SetColor(cr, Darker(bottom, 0.25 + 0.2 * layer));
        cairo_fill(cr);
    }
    TextStyle text;
    text.sizePx = h * 0.08;
    text.outlinePx = 4;
    text.shadowPx = 3;
    DrawText(cr, caption, w / 2, h * 0.12, text);
}

// A glow that grows around the singer while the colours shift: the transformation.
void DrawTransformation(cairo_t* cr, const FigureStyle& base, int frame, int frames, double size) {
    // Runs from 0 on the first frame to 1 on the last. A single frame counts as finished, which
    // also avoids dividing by zero.
    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
    SetColor(cr, {0.05, 0.02, 0.1, 1});
    cairo_rectangle(cr, 0, 0, size * 16 / 9, size);
    cairo_fill(cr);
    const double cx = size * 8 / 9;
    // At size 270 the radius grows from 54 to 189 px. The outer stop is fully transparent, so
    // painting the whole picture leaves the dark backdrop untouched beyond the glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, size * 0.55, 0, cx, size * 0.55, size * (0.2 + 0.5 * t));
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.6, 0.1, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    FigureStyle style = base;
    style.shirt = Mix(base.shirt, Hex(0x9B2BE0), t);
    style.hair = Mix(base.hair, Hex(0xFFD23D), t);
    style.heightScale = base.heightScale * (1.0 + 0.25 * t);
    Pose pose;
    // Face and mouth switch at once, past the halfway point: with 12 frames, frame 5 (t = 0.45)
    // still strains and frame 6 (t = 0.55) is determined.
    pose.eyes = t > 0.5 ? Eyes::Determined : Eyes::Squeezed;
    pose.mouth = t > 0.5 ? Mouth::Wide : Mouth::Hurt;
    pose.micArm = {2.6 * t, 2.9 * t};
    pose.freeArm = {-2.6 * t, -2.9 * t};
    // The scale is measured from the base style, not the growing one, so it is the same in every
    // frame and the extra height shows instead of being scaled away.
    DrawFigure(cr, style, pose, Facing::Front, cx, size * 0.95, size / FigureHeightPx(base) * 0.7);
}

}  // namespace

void WriteStoryArt(const ContentPlan& plan, const std::vector<FigureStyle>& styles,
                   const std::filesystem::path& contentRoot, ArtIndex& index) {
    Sheet portraits("art/story/portraits.png", 2048);
    constexpr int kPortraitPx = 320;
    for (const char* id : kStoryPortraits) {
        const int who = FindStyle(plan, id);
        // A speaker absent from the plan gets no portraits and no index entries.
        if (who < 0) continue;
        const CharacterPlan& character = plan.characters[static_cast<std::size_t>(who)];
        const bool player = character.id == "bf" || character.id == "gf";
        const Facing facing = player ? Facing::Left : Facing::Right;
        const Color glow = FromPlan(character.accent);
        for (int e = 0; e < kPortraitExpressions; ++e) {
            // The callback keeps a reference to this style. It points into the caller's list, so
            // it stays valid until the sheet is written.
            const FigureStyle& style = styles[static_cast<std::size_t>(who)];
            const Expression expression = kExpressions[e];
            index.AddSprite("story/portrait/" + character.id + "/" + std::to_string(e),
                            portraits.Add({character.id + "_" + std::to_string(e), kPortraitPx, kPortraitPx, {}, {},
                                           [&style, expression, facing, glow](cairo_t* cr) {
                                               DrawBust(cr, style, expression, facing, kPortraitPx, glow);
                                           }}));
        }
    }
    portraits.Write(contentRoot);

    Sheet boxes("art/story/boxes.png", 1024);
    const std::pair<const char*, std::uint32_t> boxColours[] = {
        {"default", 0x1B1B2E}, {"enemy", 0x3A1633}, {"companion", 0x4A1B25}, {"player", 0x14284A}, {"meadow", 0x1E3A24}};
    for (const auto& [name, colour] : boxColours) {
        const Color fill = Hex(colour, 0.94);
        index.AddSprite(std::string("story/box/") + name,
                        boxes.Add({name, 240, 120, {}, Border{32, 32, 32, 32},
                                   [fill](cairo_t* cr) { DrawBox(cr, 240, 120, fill); }}));
    }
    index.AddSprite("story/flash", boxes.Add({"flash", 128, 128, {}, {}, [](cairo_t* cr) {
                        // The radius of 90 about reaches the corners, 90.5 px from the centre, so
                        // the flash fades only to 0.85 and covers the whole square.
                        cairo_pattern_t* p = cairo_pattern_create_radial(64, 64, 0, 64, 64, 90);
                        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
                        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0.85);
                        cairo_set_source(cr, p);
                        cairo_paint(cr);
                        cairo_pattern_destroy(p);
                    }}));
    index.AddSprite("story/light", boxes.Add({"light", 300, 300, {}, {}, [](cairo_t* cr) {
                        // Here the radius equals half the side, so the light has faded to nothing
                        // at the edges and the corners stay clear.
                        cairo_pattern_t* p = cairo_pattern_create_radial(150, 150, 0, 150, 150, 150);
                        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.75, 0.8);
                        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.6, 0);
                        cairo_set_source(cr, p);
                        cairo_paint(cr);
                        cairo_pattern_destroy(p);
                    }}));
    const int walkerStyle = FindStyle(plan, "bf");
    if (walkerStyle >= 0) {
        // Works on a copy, so the recolouring doesn't reach the portraits. The callback below
        // copies it again, since this variable is gone before the sheet is written.
        FigureStyle blue = styles[static_cast<std::size_t>(walkerStyle)];
        blue.shirt = Hex(0x2B5BD6);
        blue.pants = Hex(0x1A2E6B);
        blue.hair = Hex(0x5FA8FF);
        index.AddSprite("story/walker", boxes.Add({"walker", 200, 320, {}, {}, [blue](cairo_t* cr) {
                            Pose pose;
                            pose.leanRad = 0.15;
                            DrawFigure(cr, blue, pose, Facing::Left, 100, 312, 300 / FigureHeightPx(blue));
                        }}));
    }
    boxes.Write(contentRoot);

    // Full pictures: the title card, the sub-scenes, the visual novel's pictures and frames,
    // the transformation.
    Sheet scenes("art/story/scenes.png", 2048);
    constexpr int kW = 480, kH = 270;
    index.AddSprite("story/titleCard", scenes.Add({"titleCard", kW, kH, {}, {}, [](cairo_t* cr) {
                        SetVerticalGradient(cr, 0, kH, Hex(0x0B0B1A), Hex(0x1E1038));
                        cairo_paint(cr);
                    }}));
    const struct {
        const char* key;
        std::uint32_t top, bottom;
        const char* caption;
    } pictures[] = {
        {"brindle/sub/0", 0x2B3A67, 0xE08E45, "The pier at dusk"},
        {"brindle/sub/1", 0x1D4E4A, 0x7BC47F, "Keshmir's garden"},
        {"brindle/sub/2", 0x2A0E3D, 0xB23A48, "The old observatory"},
        {"tavish/picture/0", 0x3E6B48, 0xC7E8A8, "Fernhollow, morning"},
        {"tavish/picture/1", 0x4D3B6B, 0xF2B5D4, "A note on the door"},
        {"tavish/picture/2", 0x6B2F1D, 0xF2A541, "Emberfall"},
    };
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const auto& p = pictures[i];
        // Seeds run from 1 to 6, so adding or moving a row changes the dots and hills of the rows
        // after it.
        const std::uint32_t seed = static_cast<std::uint32_t>(i + 1);
        index.AddSprite(std::string("story/") + p.key, scenes.Add({p.key, kW, kH, {}, {}, [p, seed](cairo_t* cr) {
                            DrawScene(cr, kW, kH, Hex(p.top), Hex(p.bottom), p.caption, seed);
                        }}));
    }
    // The visual novel's animation: a paper boat crossing a pond, ten frames.
    for (int f = 0; f < kTavishAnimFrames; ++f) {
        index.AddSprite("story/tavish/anim/" + std::to_string(f),
                        scenes.Add({"tavishAnim_" + std::to_string(f), kW, kH, {}, {}, [f](cairo_t* cr) {
                            // The fixed seed keeps sky and hills identical in all frames, so only
                            // the boat moves.
                            DrawScene(cr, kW, kH, Hex(0x6FB7E8), Hex(0x2B6F9E), "", 77);
                            // Moves from x = 40 on frame 0 to x = 440 on frame 9. The hull reaches
                            // 34 px to each side, so it stays inside the 480 px picture.
                            const double x = 40 + f * (kW - 80) / (kTavishAnimFrames - 1.0);
                            const double y = kH * 0.72 + std::sin(f * 1.3) * 6;
                            cairo_move_to(cr, x - 34, y);
                            cairo_line_to(cr, x + 34, y);
                            cairo_line_to(cr, x + 20, y + 18);
                            cairo_line_to(cr, x - 20, y + 18);
                            cairo_close_path(cr);
                            FillOutlined(cr, Hex(0xFFFFFF), 3);
                            cairo_move_to(cr, x, y);
                            cairo_line_to(cr, x, y - 40);
                            cairo_line_to(cr, x + 26, y - 6);
                            cairo_close_path(cr);
                            FillOutlined(cr, Hex(0xF25C54), 3);
                        }}));
    }
    const int brindle = FindStyle(plan, "brindle");
    // Without this character the transformation frames are left out, and the sheet is still
    // written with the other scenes.
    if (brindle >= 0) {
        const FigureStyle& style = styles[static_cast<std::size_t>(brindle)];
        for (int f = 0; f < kOrvelleFrames; ++f) {
            index.AddSprite("story/brindle/orvelle/" + std::to_string(f),
                            scenes.Add({"orvelle_" + std::to_string(f), kW, kH, {}, {}, [&style, f](cairo_t* cr) {
                                DrawTransformation(cr, style, f, kOrvelleFrames, kH);
                            }}));
        }
    }
    scenes.Write(contentRoot);
}

}  // namespace contentgen::art
