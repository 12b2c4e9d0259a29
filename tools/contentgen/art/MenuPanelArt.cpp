/*
 * Paints the menu's panels, buttons, markers and layout thumbnails into a single sheet and
 * registers each under a "menu/" key. Slab supplies the common rounded shape, and the entries vary
 * its size, colours and opacity. Callbacks are queued by Add and run in the final Write, so new
 * entries belong before that call.
 */
#include "MenuPanelArt.h"

#include <string>

#include "Arrow.h"
#include "Canvas.h"
#include "Palette.h"
#include "Sheet.h"

namespace contentgen::art {
namespace {

void Slab(cairo_t* cr, double w, double h, double radius, const Color& top, const Color& bottom, const Color& rim) {
    RoundedRect(cr, 4, 4, w - 8, h - 8, radius);
    SetVerticalGradient(cr, 4, h - 4, top, bottom);
    // Filling before stroking keeps the whole 6 px rim visible. Centred on a path 4 px in, it
    // covers the span from 1 to 7 px from the region's edge.
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// A thumbnail of where the lanes stand: one or two groups of four small arrows.
void LayoutPicture(cairo_t* cr, int layout) {
    const double w = 240, h = 140;
    Slab(cr, w, h, 22, kPanelMid, kPanelDark, kPanelLight);
    auto group = [cr](double cx, bool player) {
        for (Lane lane : kLanes) {
            // Lane values 0 to 3 become offsets of -33, -11, 11 and 33 px, so a group is centred
            // on cx.
            const double x = cx + (static_cast<int>(lane) - 1.5) * 22;
            DrawArrow(cr, lane, x, 48, 20, player ? ArrowLook::Note : ArrowLook::Receptor);
        }
    };
    // Only layout 0 shows both sides, the other side as receptors on the left and the player's as
    // notes on the right. The centres 64 and 176 mirror each other about the middle, 120.
    if (layout == 0) {
        group(64, false);
        group(176, true);
    } else if (layout == 1) {
        group(64, true);
    } else if (layout == 2) {
        group(120, true);
    } else {
        group(176, true);
    }
    TextStyle label;
    label.sizePx = 24;
    label.outlinePx = 3;
    // layout must be 0 to 3, because it indexes this array directly; the last branch above would
    // accept other values.
    const char* names[4] = {"DUEL", "LEFT", "MIDDLE", "RIGHT"};
    DrawText(cr, names[layout], w / 2, h * 0.76, label);
}

}  // namespace

void WriteMenuPanelArt(const std::filesystem::path& contentRoot, ArtIndex& index) {
    Sheet sheet("art/menu/panels.png", 1600);
    // A border has to reach past the rounded corner, which is the 4 px inset plus the radius: 48
    // px here, within 60. Raising a radius means checking the border as well.
    index.AddSprite("menu/panel", sheet.Add({"panel", 200, 200, {}, Border{60, 60, 60, 60},
        [](cairo_t* cr) { Slab(cr, 200, 200, 44, Hex(0x3b2d66), Hex(0x231a3d), kGold); }}));
    // Dark faces under the difficulties' coloured names; the rim keeps them buttons.
    index.AddSprite("menu/difficulty", sheet.Add({"difficulty", 220, 90, {}, Border{40, 40, 40, 40},
        [](cairo_t* cr) { Slab(cr, 220, 90, 32, Hex(0x1f1838), Hex(0x140f26), Hex(0x9f8cff)); }}));
    index.AddSprite("menu/difficultyMarker", sheet.Add({"difficultyMarker", 240, 110, {}, Border{46, 46, 46, 46},
        [](cairo_t* cr) {
            // Only a ring, with the middle left transparent. The region is 10 px larger on each
            // side than the difficulty button and the line ends 9.5 px in, so at equal scale,
            // centred on the button, it surrounds the face without covering it.
            RoundedRect(cr, 5, 5, 230, 100, 40);
            SetColor(cr, kGold);
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
        }}));
    // Behind the chosen difficulty's coloured name: dark, ringed in gold.
    index.AddSprite("menu/storyHighlight", sheet.Add({"storyHighlight", 200, 60, {}, Border{28, 28, 28, 28},
        [](cairo_t* cr) { Slab(cr, 200, 60, 24, Hex(0x140f26, 0.9), Hex(0x0c0818, 0.9), kGold); }}));
    // The count has to match LayoutPicture's cases and names. The callback copies layout because
    // it runs after the loop has ended.
    for (int layout = 0; layout < 4; ++layout) {
        index.AddSprite("menu/arrowLayout/" + std::to_string(layout),
                        sheet.Add({"arrowLayout" + std::to_string(layout), 240, 140, {}, {},
                                   [layout](cairo_t* cr) { LayoutPicture(cr, layout); }}));
    }
    index.AddSprite("menu/editorPanel", sheet.Add({"editorPanel", 200, 200, {}, Border{60, 60, 60, 60},
        [](cairo_t* cr) { Slab(cr, 200, 200, 44, Hex(0x1b2b4d, 0.85), Hex(0x0f1830, 0.85), Hex(0x6ac8ff)); }}));
    index.AddSprite("menu/save", sheet.Add({"save", 220, 90, {}, Border{40, 40, 40, 40},
        [](cairo_t* cr) { Slab(cr, 220, 90, 32, Hex(0x1a7a3c), Hex(0x0f5528), kInk); }}));
    index.AddSprite("menu/reset", sheet.Add({"reset", 220, 90, {}, Border{40, 40, 40, 40},
        [](cairo_t* cr) { Slab(cr, 220, 90, 32, Hex(0xffa53c), Hex(0xc0601a), kInk); }}));
    index.AddSprite("menu/downloadPanel", sheet.Add({"downloadPanel", 200, 200, {}, Border{60, 60, 60, 60},
        [](cairo_t* cr) { Slab(cr, 200, 200, 44, Hex(0x14323a, 0.97), Hex(0x0a1a20, 0.97), Hex(0x5cdcc8)); }}));
    index.AddSprite("menu/notification", sheet.Add({"notification", 160, 80, {}, Border{36, 36, 36, 36},
        [](cairo_t* cr) { Slab(cr, 160, 80, 30, Hex(0xffffff), Hex(0xd8d8e8), kInk); }}));
    // Has no nine-slice border, unlike the panels, so the question mark is part of a fixed
    // picture.
    index.AddSprite("menu/creditPlaceholder", sheet.Add({"creditPlaceholder", 128, 128, {}, {},
        [](cairo_t* cr) {
            Slab(cr, 128, 128, 24, kPanelLight, kPanelDark, kInk);
            TextStyle mark;
            mark.sizePx = 64;
            mark.outlinePx = 4;
            DrawText(cr, "?", 64, 64, mark);
        }}));
    sheet.Write(contentRoot);
}

}  // namespace contentgen::art
