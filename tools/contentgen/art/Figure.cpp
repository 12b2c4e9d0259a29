/*
 * Draws cartoon performers with cairo by painting simple outlined shapes from back to front.
 * DrawFigure turns a pose into joint positions with Solve and hands those joints to the limb,
 * torso and head painters; DrawSittingFigure and DrawPortrait place their few points by hand and
 * reuse the same painters. Shapes are built facing +x with y growing downwards, and facing left is
 * a mirrored x axis. Each of the three paints into a pushed cairo group, so a tint can cover the
 * finished figure without touching the background, and the group must be popped before the outer
 * restore. The painters share the cairo context's current path, source and line settings, so their
 * call order decides both layering and colour.
 */
#include "Figure.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace contentgen::art {

namespace {

// Body measures in pixels at scale 1 (about 4 units tall at 100 pixels per unit).
constexpr double kLegPart = 72;       // thigh and shin
// In the torso's own frame the hip is the origin and up is negative y, so the shoulder line
// appears below as -kTorso.
constexpr double kTorso = 108;        // hip to shoulder line
constexpr double kNeck = 8;
constexpr double kHeadRadius = 60;
constexpr double kArmPart = 56;       // upper arm and forearm
// The arm's width; DrawArm makes the sleeve 10 wider so it wraps around the skin.
constexpr double kLimbWidth = 22;
constexpr double kLegWidth = 28;
constexpr double kOutline = 5;

// Serves both as a point and as an offset. In a standing figure y = 0 is the ground and the body
// lies at negative y.
struct V {
    double x = 0, y = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double k) { return {a.x * k, a.y * k}; }
double Length(V a) { return std::hypot(a.x, a.y); }
// With y pointing down, a positive angle tips an upward vector towards +x: {0, -1} becomes {sin,
// -cos}. A positive lean or head tilt therefore goes forward, to the facing side.
V Rotate(V a, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
// Direction of an absolute limb angle: 0 down, +pi/2 forward, pi up.
V Dir(double angle) { return {std::sin(angle), std::cos(angle)}; }

// Joint positions in figure units, before the scale and mirroring that the cairo matrix applies.
// Solve fills every joint; DrawSittingFigure fills only hip, neck, head and the two angles, which
// is enough because DrawTorso reads just hip and bodyAngle.
struct Skeleton {
    V hip, neck, head;
    double bodyAngle = 0, headAngle = 0;
    V micShoulder, micElbow, micHand;
    V freeShoulder, freeElbow, freeHand;
    V frontHip, frontKnee, frontFoot;
    V backHip, backKnee, backFoot;
};

// Knee of a two-part leg from hip to foot, bending towards the facing side.
V Knee(V hip, V foot) {
    const V d = foot - hip;
    const double len = Length(d);
    const V mid = hip + d * 0.5;
    // At full reach the two parts form a straight line, so the midpoint is the knee. This also
    // keeps the square root below from going negative when the foot lies beyond 144 units; the leg
    // is then simply drawn longer.
    if (len >= 2 * kLegPart - 0.01) return mid;
    // Half the hip-foot line and this height form a right triangle with a leg part as its longest
    // side. For hip {14, -140} and foot {30, -6}, len is about 135 and h about 25, which puts the
    // knee near {47, -76}.
    const double h = std::sqrt(kLegPart * kLegPart - (len / 2) * (len / 2));
    V n{-d.y / len, d.x / len};
    // Of the two perpendiculars, take the one pointing to +x, so both knees bend forward whichever
    // way the leg slants.
    if (n.x < 0) n = n * -1.0;
    return mid + n * h;
}

// Works outwards from the hip: the lean carries neck, head and shoulders, the arms hang from the
// shoulders, and the feet are set on the ground independently. The knees come last because they
// need both ends of each leg.
Skeleton Solve(const FigureStyle& style, const Pose& pose) {
    Skeleton s;
    const double w = style.buildWidth;
    // Crouching lowers the hip and moves it back: crouch 1 gives {-16, -94} instead of {0, -140}.
    // A positive bob also lowers it. The feet do not follow, so the knees absorb the change.
    s.hip = {-16 * pose.crouch, -140 + 46 * pose.crouch + pose.bobPx};
    s.bodyAngle = pose.leanRad;
    s.headAngle = pose.leanRad + pose.headTiltRad;
    // Maps a point from the upright torso to figure space by turning it around the hip, the same
    // transform DrawTorso sets up in cairo. The two must agree or the arms come away from the
    // shirt.
    auto body = [&](double x, double y) { return s.hip + Rotate({x, y}, s.bodyAngle); };
    s.neck = body(0, -kTorso - kNeck);
    // The head centre sits 54 above the neck point, 6 less than the radius, so the chin overlaps
    // the neck. The offset turns with headAngle, which already includes the lean.
    s.head = s.neck + Rotate({0, -kHeadRadius + 6}, s.headAngle);
    const double shoulder = 36 * w;
    s.micShoulder = body(shoulder, -kTorso + 12);
    s.freeShoulder = body(-shoulder, -kTorso + 12);
    // Arm angles are absolute, not relative to the lean or to the upper arm. Leaning moves the
    // shoulder but leaves the directions of both arm parts as the pose gives them.
    s.micElbow = s.micShoulder + Dir(pose.micArm.upper) * kArmPart;
    s.micHand = s.micElbow + Dir(pose.micArm.fore) * kArmPart;
    s.freeElbow = s.freeShoulder + Dir(pose.freeArm.upper) * kArmPart;
    s.freeHand = s.freeElbow + Dir(pose.freeArm.fore) * kArmPart;
    // The hip joints are spread horizontally without the lean, so tilting the torso does not shift
    // the legs.
    s.frontHip = s.hip + V{14 * w, 0};
    s.backHip = s.hip + V{-14 * w, 0};
    // The feet stay at y = 0 whatever the crouch or bob, which keeps the figure planted; stance
    // only spreads them along x.
    s.frontFoot = {26 * pose.stance + 4, 0};
    s.backFoot = {-24 * pose.stance, 0};
    // The knee is solved for an ankle 6 above the ground. From the resting hip that is 134 units
    // down against a reach of 144, so a neutral leg keeps a slight bend.
    s.frontKnee = Knee(s.frontHip, s.frontFoot + V{0, -6});
    s.backKnee = Knee(s.backHip, s.backFoot + V{0, -6});
    return s;
}

// Replaces the current path with an open line and leaves it there; nothing shows until the caller
// strokes it.
void Polyline(cairo_t* cr, std::initializer_list<V> points) {
    cairo_new_path(cr);
    bool first = true;
    for (V p : points) {
        if (first) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
        first = false;
    }
}

// Clearing the path first matters because cairo_arc would otherwise draw a line from the old
// current point to the start of the circle.
void Circle(cairo_t* cr, V c, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
}

// Builds a unit circle under a scaled matrix and restores the matrix before anyone strokes. The
// path keeps its shape while the pen stays round and of even width. Both radii must be non-zero,
// as cairo cannot use a matrix it cannot invert.
void Ellipse(cairo_t* cr, V c, double rx, double ry, double angle = 0) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The foot point is on the ground under the ankle: the shoe rises 20 above it and reaches 30
// towards +x but only 18 back, so the toe shows the facing side.
void DrawShoe(cairo_t* cr, const FigureStyle& style, V foot) {
    cairo_new_path(cr);
    RoundedRect(cr, foot.x - 18, foot.y - 20, 48, 20, 9);
    FillOutlined(cr, style.shoes, kOutline);
    Polyline(cr, {{foot.x - 14, foot.y - 5}, {foot.x + 25, foot.y - 5}});
    SetColor(cr, Lighter(style.shoes, 0.6));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

void DrawLeg(cairo_t* cr, const FigureStyle& style, V hip, V knee, V foot) {
    // The line stops 10 above the ground, in the middle of the shoe, and the shoe painted
    // afterwards hides its end.
    Polyline(cr, {hip, knee, foot + V{0, -10}});
    StrokeOutlined(cr, style.pants, kLegWidth, kOutline);
    DrawShoe(cr, style, foot);
}

// Leaves the hand to DrawHand, so that DrawFigure can put the microphone between the arm and the
// hand.
void DrawArm(cairo_t* cr, const FigureStyle& style, V shoulder, V elbow, V hand) {
    Polyline(cr, {shoulder, elbow, hand});
    StrokeOutlined(cr, style.skin, kLimbWidth, kOutline);
    // Short sleeve over the upper arm.
    Polyline(cr, {shoulder, shoulder + (elbow - shoulder) * 0.55});
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    StrokeOutlined(cr, style.shirt, kLimbWidth + 10, kOutline);
}

void DrawHand(cairo_t* cr, const FigureStyle& style, V hand) {
    Circle(cr, hand, 14);
    FillOutlined(cr, style.skin, kOutline - 1);
}

// The angle is absolute, in the sense of Dir. The handle runs from 14 behind the hand to 26 ahead;
// the ball's near edge is at 38 - 15 = 23, so the two overlap by 3 and show no gap.
void DrawMic(cairo_t* cr, V hand, double angle) {
    const V d = Dir(angle);
    Polyline(cr, {hand - d * 14, hand + d * 26});
    StrokeOutlined(cr, Hex(0x3a3d4a), 12, 4);
    const V head = hand + d * 38;
    Circle(cr, head, 15);
    cairo_pattern_t* p = cairo_pattern_create_radial(head.x - 5, head.y - 5, 2, head.x, head.y, 15);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.52, 0.55, 0.64);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern once it is the source, so this only drops
    // ours.
    cairo_pattern_destroy(p);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.3, 0.6);
    // Three lines each way form the grille. The outermost ends are at {6, 12}, about 13.4 from the
    // centre, so they stay within the ball's radius of 15 without a clip. The grid does not turn
    // with the microphone.
    for (int i = -1; i <= 1; ++i) {
        Polyline(cr, {head + V{i * 6.0, -12}, head + V{i * 6.0, 12}});
        cairo_stroke(cr);
        Polyline(cr, {head + V{-12, i * 6.0}, head + V{12, i * 6.0}});
        cairo_stroke(cr);
    }
}

// Works in a frame with the hip at the origin, turned by the body angle. The skirt or seat goes
// first and the shirt covers its upper edge. Only widths follow buildWidth; heights are fixed so
// that the shoulder and neck joints still fit.
void DrawTorso(cairo_t* cr, const FigureStyle& style, const Skeleton& s) {
    const double w = style.buildWidth;
    const double sh = 42 * w, hh = 32 * w;
    cairo_save(cr);
    cairo_translate(cr, s.hip.x, s.hip.y);
    cairo_rotate(cr, s.bodyAngle);
    if (style.dress) {
        // Flared skirt over the hips.
        cairo_new_path(cr);
        cairo_move_to(cr, -hh, -26);
        cairo_line_to(cr, hh, -26);
        cairo_curve_to(cr, hh + 20, 10, hh + 32, 34, hh + 34, 44);
        cairo_curve_to(cr, 10, 54, -10, 54, -hh - 34, 44);
        cairo_curve_to(cr, -hh - 32, 34, -hh - 20, 10, -hh, -26);
        cairo_close_path(cr);
        FillOutlined(cr, Darker(style.shirt, 0.12), kOutline);
    } else {
        // Trousers' seat, so the legs join the body.
        cairo_new_path(cr);
        // The seat reaches 12 below the hip and is painted over the tops of the legs, hiding where
        // they start.
        RoundedRect(cr, -hh - 2, -22, 2 * hh + 4, 34, 12);
        FillOutlined(cr, style.pants, kOutline);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, -hh, -6);
    cairo_line_to(cr, hh, -6);
    cairo_curve_to(cr, hh + 4, -50, sh + 6, -kTorso + 30, sh, -kTorso + 8);
    cairo_curve_to(cr, sh - 6, -kTorso - 4, -sh + 6, -kTorso - 4, -sh, -kTorso + 8);
    cairo_curve_to(cr, -sh - 6, -kTorso + 30, -hh - 4, -50, -hh, -6);
    cairo_close_path(cr);
    SetVerticalGradient(cr, -kTorso, 0, Lighter(style.shirt, 0.18), Darker(style.shirt, 0.12));
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // Collar.
    cairo_new_path(cr);
    cairo_move_to(cr, -16, -kTorso + 1);
    cairo_line_to(cr, 0, -kTorso + 20);
    cairo_line_to(cr, 16, -kTorso + 1);
    cairo_close_path(cr);
    FillOutlined(cr, style.skin, 3.5);
    // Chest badge in the accent colour.
    cairo_new_path(cr);
    const double bx = 10, by = -kTorso * 0.5;
    // Ten points 36 degrees apart, starting straight up, alternate between radius 14 and 6.5,
    // which gives a five-pointed star. It sits 10 off the middle towards the facing side and
    // halfway up the torso.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? 14 : 6.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0) cairo_move_to(cr, bx + r * std::cos(a), by + r * std::sin(a));
        else cairo_line_to(cr, bx + r * std::cos(a), by + r * std::sin(a));
    }
    cairo_close_path(cr);
    FillOutlined(cr, style.hair, 3);
    cairo_restore(cr);
}

// Where the face sits on the head: shifted towards the facing side for a three-quarter view.
struct Face {
    // DrawHead adds this to the x of the facial features. It also tests the value: above 0 it
    // draws the turned head, and exactly 0 brings the second cheek.
    double shift = 22;  // 0 for a frontal face
};

// Squash scales only the widths, for the far eye of a turned head. Open and Determined share one
// eye shape; the difference between them is made by DrawBrow.
void DrawEye(cairo_t* cr, V c, double squash, const Pose& pose, bool towardCentreIsPlusX) {
    switch (pose.eyes) {
        case Eyes::Open:
        case Eyes::Determined: {
            Ellipse(cr, c, 9.5 * squash, 13);
            FillOutlined(cr, kWhite, 3.5);
            // With lookX at 1 the pupil of a full-width eye moves 3.5 and, being 5.8 in radius,
            // reaches 9.3 of the 9.5 half-width. Larger values would carry it over the edge, since
            // nothing clips it.
            const V pupil = c + V{pose.lookX * 3.5 * squash, pose.lookY * 5.0};
            Circle(cr, pupil, 5.8);
            SetColor(cr, kInk);
            cairo_fill(cr);
            Circle(cr, pupil + V{-1.8, -2.2}, 1.9);
            SetColor(cr, kWhite);
            cairo_fill(cr);
            break;
        }
        case Eyes::Happy:
            cairo_new_path(cr);
            // In cairo 1.5 pi points up when y grows downwards, so this arc is the upper part of a
            // circle: a closed, smiling eye.
            cairo_arc(cr, c.x, c.y + 4, 8 * squash, M_PI * 1.1, M_PI * 1.9);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Eyes::Squeezed: {
            // Turns the chevron so that its tip points to the middle of the face, giving > on one
            // eye and < on the other.
            const double k = towardCentreIsPlusX ? 1 : -1;
            Polyline(cr, {c + V{-7 * k * squash, -8}, c + V{6 * k * squash, 0}, c + V{-7 * k * squash, 8}});
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        }
        case Eyes::Crossed:
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 5);
            Polyline(cr, {c + V{-7 * squash, -8}, c + V{7 * squash, 8}});
            cairo_stroke(cr);
            Polyline(cr, {c + V{7 * squash, -8}, c + V{-7 * squash, 8}});
            cairo_stroke(cr);
            break;
    }
}

void DrawBrow(cairo_t* cr, V c, double squash, double innerSign, const Pose& pose, const Color& color) {
    // innerSign: +1 when the face's centre lies towards +x of this eye.
    double innerLift = 0;
    if (pose.eyes == Eyes::Determined) innerLift = -6;
    // Tested after Determined, so worry wins when a pose has both.
    if (pose.worried) innerLift = 7;
    // A positive lift raises the inner end. Determined gives inner -15 and outer about -25, a
    // frown; worried gives inner -28 and outer about -21, a pleading slope. At rest the ends are
    // at -21 and -23.
    const V inner = c + V{innerSign * 9 * squash, -21 - innerLift};
    const V outer = c + V{-innerSign * 9 * squash, -23 + innerLift * 0.3};
    Polyline(cr, {outer, inner});
    SetColor(cr, color);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void DrawMouth(cairo_t* cr, V c, const Pose& pose) {
    const Color inside = Hex(0x5b1630);
    const Color tongue = Hex(0xf07a8c);
    switch (pose.mouth) {
        case Mouth::Smile:
            cairo_new_path(cr);
            cairo_move_to(cr, c.x - 11, c.y - 4);
            cairo_curve_to(cr, c.x - 6, c.y + 6, c.x + 6, c.y + 6, c.x + 11, c.y - 4);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 4.5);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
        case Mouth::Wide: {
            const bool wide = pose.mouth == Mouth::Wide;
            const double rx = wide ? 14 : 10.5, ry = wide ? 17 : 12.5;
            Ellipse(cr, c + V{0, 3}, rx, ry);
            SetColor(cr, inside);
            cairo_fill_preserve(cr);
            cairo_save(cr);
            // Tongue and teeth are kept inside the lips by the clip. In a wide mouth the tongue
            // reaches about 26 below c while the mouth ends at 20, so the rest is cut off. The
            // restore after them lifts the clip again.
            cairo_clip_preserve(cr);
            Ellipse(cr, c + V{0, 3 + ry * 0.85}, rx * 0.8, ry * 0.5);
            SetColor(cr, tongue);
            cairo_fill(cr);
            if (wide) {
                // A strip along the upper edge for the teeth; the clip gives it the curve of the
                // mouth.
                cairo_rectangle(cr, c.x - rx, c.y + 3 - ry, 2 * rx, ry * 0.35);
                SetColor(cr, kWhite);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            // The ellipse has to be built again because the tongue replaced the path. Stroking it
            // last, outside the clip, keeps the full outline width and covers the edges of what
            // lies inside.
            Ellipse(cr, c + V{0, 3}, rx, ry);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        }
        case Mouth::Hurt: {
            cairo_new_path(cr);
            RoundedRect(cr, c.x - 14, c.y - 2, 28, 15, 6);
            SetColor(cr, inside);
            cairo_fill_preserve(cr);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            cairo_rectangle(cr, c.x - 14, c.y + 2, 28, 6);
            SetColor(cr, kWhite);
            cairo_fill(cr);
            cairo_restore(cr);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        }
        case Mouth::Dazed: {
            cairo_new_path(cr);
            cairo_move_to(cr, c.x - 12, c.y + 2);
            cairo_curve_to(cr, c.x - 6, c.y - 4, c.x - 2, c.y + 8, c.x + 3, c.y + 2);
            cairo_curve_to(cr, c.x + 7, c.y - 4, c.x + 10, c.y + 6, c.x + 13, c.y + 1);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, 4.5);
            cairo_stroke(cr);
            Ellipse(cr, c + V{6, 10}, 6, 8);
            FillOutlined(cr, tongue, 3.5);
            break;
        }
    }
}

// Expects the origin at the head centre, already turned by the head angle. It is separate from
// DrawHairFront because this part goes behind the head, and in whole figures behind the body as
// well.
void DrawHairBack(cairo_t* cr, const FigureStyle& style) {
    const Color hair = style.hair;
    switch (style.hairStyle) {
        case HairStyle::Long:
            cairo_new_path(cr);
            cairo_move_to(cr, -66, -10);
            cairo_curve_to(cr, -80, -90, 70, -100, 62, -10);
            cairo_curve_to(cr, 66, 40, 56, 80, 40, 92);
            cairo_curve_to(cr, 10, 100, -40, 104, -70, 88);
            cairo_curve_to(cr, -84, 60, -78, 20, -66, -10);
            cairo_close_path(cr);
            FillOutlined(cr, Darker(hair, 0.12), kOutline);
            break;
        case HairStyle::Bun:
            Circle(cr, {-30, -64}, 26);
            FillOutlined(cr, hair, kOutline);
            break;
        case HairStyle::Pigtails:
            Ellipse(cr, {-64, 14}, 24, 34, 0.4);
            FillOutlined(cr, hair, kOutline);
            Ellipse(cr, {-44, 54}, 20, 30, 0.2);
            FillOutlined(cr, Darker(hair, 0.1), kOutline);
            break;
        case HairStyle::Afro:
            cairo_new_path(cr);
            for (int i = 0; i < 9; ++i) {
                const double a = i * 2 * M_PI / 9;
                // Starts each lobe on its own; without it the arcs would be joined by straight
                // lines.
                cairo_new_sub_path(cr);
                cairo_arc(cr, -6 + 62 * std::cos(a), -22 + 58 * std::sin(a), 30, 0, 2 * M_PI);
            }
            // Neighbouring lobes overlap, and the winding rule fills the overlaps. An even-odd
            // rule would leave holes there.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            SetColor(cr, kInk);
            // The outline is stroked at double width before the fill. The fill then covers its
            // inner half and the lines where lobes cross, leaving a single 5 unit rim round the
            // whole cloud.
            cairo_set_line_width(cr, kOutline * 2);
            cairo_stroke_preserve(cr);
            SetColor(cr, hair);
            cairo_fill(cr);
            // The ring of lobes leaves its middle open, so a disc in the same colour closes it.
            Circle(cr, {-6, -22}, 64);
            cairo_fill(cr);
            break;
        // The remaining styles have nothing hanging behind the head; DrawHairFront draws them
        // completely.
        default:
            break;
    }
}

// A cap of hair over the crown with a ragged fringe above the brows.
void HairCap(cairo_t* cr, const Color& color, double fringeY) {
    cairo_new_path(cr);
    // Runs from the back of the head over the top to the front, 3 outside the skull so no skin
    // shows. The zigzag then returns from front to back at heights relative to fringeY; a less
    // negative value brings the fringe lower.
    cairo_arc(cr, 0, 0, kHeadRadius + 3, M_PI * 0.98, M_PI * 2.02);
    cairo_line_to(cr, 62, fringeY + 12);
    cairo_line_to(cr, 48, fringeY);
    cairo_line_to(cr, 38, fringeY + 12);
    cairo_line_to(cr, 24, fringeY - 2);
    cairo_line_to(cr, 12, fringeY + 8);
    cairo_line_to(cr, -4, fringeY - 6);
    cairo_line_to(cr, -30, fringeY - 2);
    cairo_line_to(cr, -50, fringeY + 20);
    cairo_line_to(cr, -64, fringeY + 26);
    cairo_close_path(cr);
    FillOutlined(cr, color, kOutline);
}

// Painted after the face, so fringes and brims lie over it. For BackwardCap, Beanie and TopHat,
// style.hair colours the headwear and hairSecond the hair under it; the other styles use
// style.hair for the hair itself.
void DrawHairFront(cairo_t* cr, const FigureStyle& style) {
    const Color hair = style.hair;
    switch (style.hairStyle) {
        case HairStyle::BackwardCap: {
            // Tufts of hair under the cap, then the cap with its brim at the back.
            cairo_new_path(cr);
            cairo_move_to(cr, 20, -40);
            cairo_line_to(cr, 58, -34);
            cairo_line_to(cr, 44, -22);
            cairo_line_to(cr, 60, -14);
            cairo_line_to(cr, 30, -16);
            cairo_close_path(cr);
            FillOutlined(cr, style.hairSecond, 4);
            cairo_new_path(cr);
            cairo_arc(cr, -2, -6, kHeadRadius + 6, M_PI * 1.02, M_PI * 1.98);
            cairo_curve_to(cr, 50, -40, -50, -40, -68, -8);
            cairo_close_path(cr);
            SetVerticalGradient(cr, -74, -10, Lighter(hair, 0.2), Darker(hair, 0.1));
            cairo_fill_preserve(cr);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, kOutline);
            cairo_stroke(cr);
            Ellipse(cr, {-76, -18}, 30, 11, -0.15);
            FillOutlined(cr, Darker(hair, 0.25), kOutline);
            Circle(cr, {-2, -72}, 6);
            FillOutlined(cr, Darker(hair, 0.2), 3);
            break;
        }
        case HairStyle::Spiky: {
            cairo_new_path(cr);
            const int spikes = 6;
            for (int i = 0; i <= spikes; ++i) {
                // Seven base points span 0.92 pi to 2.08 pi, from just below the back of the head
                // over the top to the front, with a tip halfway between each pair. The first base
                // is near {-60, 11} and the first tip near {-112, -15}.
                const double a0 = M_PI * (0.92 + 1.16 * i / spikes);
                const V base{std::cos(a0) * 62, std::sin(a0) * 62 - 4};
                if (i == 0) cairo_move_to(cr, base.x, base.y);
                else cairo_line_to(cr, base.x, base.y);
                if (i < spikes) {
                    const double am = M_PI * (0.92 + 1.16 * (i + 0.5) / spikes);
                    // The -16 shifts every tip backwards, so the spikes look swept away from the
                    // face.
                    const V tip{std::cos(am) * 96 - 16, std::sin(am) * 92 - 10};
                    cairo_line_to(cr, tip.x, tip.y);
                }
            }
            cairo_line_to(cr, 58, -22);
            cairo_line_to(cr, 40, -34);
            cairo_line_to(cr, 26, -22);
            cairo_line_to(cr, 6, -36);
            cairo_line_to(cr, -20, -28);
            cairo_line_to(cr, -56, -10);
            cairo_close_path(cr);
            FillOutlined(cr, hair, kOutline);
            break;
        }
        case HairStyle::Long:
            HairCap(cr, hair, -30);
            break;
        case HairStyle::Bun:
        case HairStyle::Pigtails:
            HairCap(cr, hair, -34);
            break;
        case HairStyle::Mohawk: {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, kHeadRadius + 1, M_PI * 1.2, M_PI * 1.8);
            cairo_close_path(cr);
            SetColor(cr, WithAlpha(Darker(hair, 0.35), 0.35));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, -44, -40);
            const double tips[5][2] = {{-54, -96}, {-26, -116}, {4, -124}, {30, -112}, {52, -84}};
            const double bases[4][2] = {{-30, -66}, {-6, -74}, {18, -72}, {36, -62}};
            for (int i = 0; i < 5; ++i) {
                cairo_line_to(cr, tips[i][0], tips[i][1]);
                // Five tips have only four valleys between them; the last tip goes straight to the
                // front edge of the strip.
                if (i < 4) cairo_line_to(cr, bases[i][0], bases[i][1]);
            }
            cairo_line_to(cr, 46, -42);
            cairo_curve_to(cr, 20, -58, -20, -58, -44, -40);
            cairo_close_path(cr);
            FillOutlined(cr, hair, kOutline);
            break;
        }
        case HairStyle::Beanie: {
            cairo_new_path(cr);
            cairo_move_to(cr, 34, -30);
            cairo_line_to(cr, 60, -22);
            cairo_line_to(cr, 50, -6);
            cairo_close_path(cr);
            FillOutlined(cr, style.hairSecond, 4);
            cairo_new_path(cr);
            cairo_arc(cr, 0, -14, kHeadRadius + 6, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            FillOutlined(cr, hair, kOutline);
            SetColor(cr, WithAlpha(Darker(hair, 0.3), 0.7));
            cairo_set_line_width(cr, 3);
            // The ribs lean together towards the crown, from 16 apart to 13. Their lower ends run
            // below the top of the band, which is painted next and hides them.
            for (int i = -3; i <= 3; ++i) {
                Polyline(cr, {{i * 16.0, -26}, {i * 13.0, -64}});
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            RoundedRect(cr, -70, -32, 140, 24, 10);
            FillOutlined(cr, Darker(hair, 0.15), kOutline);
            Circle(cr, {0, -84}, 17);
            FillOutlined(cr, Lighter(hair, 0.5), kOutline);
            break;
        }
        case HairStyle::Horns: {
            for (int side = -1; side <= 1; side += 2) {
                const double x = side * 30 + 4;
                cairo_new_path(cr);
                cairo_move_to(cr, x - 14, -46);
                cairo_curve_to(cr, x - 10, -80, x + side * 20, -96, x + side * 34, -112);
                cairo_curve_to(cr, x + side * 14, -84, x + 20, -70, x + 14, -44);
                cairo_close_path(cr);
                SetVerticalGradient(cr, -112, -44, Hex(0xfff6e0), Hex(0xcfc0a0));
                cairo_fill_preserve(cr);
                SetColor(cr, kInk);
                cairo_set_line_width(cr, kOutline);
                cairo_stroke(cr);
            }
            // Goes on after the horns so that the hair covers their roots.
            HairCap(cr, hair, -36);
            break;
        }
        case HairStyle::TopHat: {
            HairCap(cr, style.hairSecond, -30);
            cairo_save(cr);
            // A negative turn tips the hat towards the back. It applies to crown, ribbon and brim
            // together, while the hair drawn before it stays level.
            cairo_rotate(cr, -0.12);
            cairo_new_path(cr);
            RoundedRect(cr, -44, -150, 88, 104, 8);
            SetVerticalGradient(cr, -150, -46, Lighter(hair, 0.15), Darker(hair, 0.2));
            cairo_fill_preserve(cr);
            SetColor(cr, kInk);
            cairo_set_line_width(cr, kOutline);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, -44, -72, 88, 16);
            FillOutlined(cr, style.shirt, 4);
            cairo_new_path(cr);
            RoundedRect(cr, -74, -56, 148, 16, 8);
            FillOutlined(cr, Darker(hair, 0.1), kOutline);
            cairo_restore(cr);
            break;
        }
        case HairStyle::Headphones: {
            HairCap(cr, hair, -32);
            cairo_new_path(cr);
            cairo_arc(cr, 0, -4, kHeadRadius + 10, M_PI * 1.02, M_PI * 1.98);
            SetColor(cr, kInk);
            // A wide dark stroke under a 9 wide one on the same path leaves 4.5 of outline on each
            // side of the headband.
            cairo_set_line_width(cr, 18);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0x3a3d4a));
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            // The ear cup on the back side of a turned head.
            cairo_new_path(cr);
            RoundedRect(cr, -84, -26, 34, 56, 14);
            FillOutlined(cr, style.shirt, kOutline);
            cairo_new_path(cr);
            RoundedRect(cr, -76, -16, 18, 36, 8);
            SetColor(cr, Lighter(style.shirt, 0.4));
            cairo_fill(cr);
            break;
        }
        case HairStyle::Afro:
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, kHeadRadius + 2, M_PI * 1.05, M_PI * 1.95);
            cairo_curve_to(cr, 40, -36, -30, -40, -58, -24);
            cairo_close_path(cr);
            FillOutlined(cr, Darker(style.hair, 0.08), kOutline);
            break;
    }
}

void DrawShades(cairo_t* cr, double shift) {
    cairo_new_path(cr);
    RoundedRect(cr, shift - 30, -16, 26, 18, 6);
    RoundedRect(cr, shift - 2, -17, 26, 18, 6);
    FillOutlined(cr, Hex(0x1d1f33), 3.5);
    Polyline(cr, {{shift - 4, -10}, {shift - 2, -10}});
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    Polyline(cr, {{shift - 24, -12}, {shift - 16, -4}});
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Tells DrawHead whether the caller has painted the back hair already. Full figures paint it
// before the body, and doing it again with the head would bring it in front of the shoulders.
enum class BackHair { Draw, AlreadyDrawn };

// Draws the head centred on the origin, facing +x (or the viewer when the face shift is 0).
void DrawHead(cairo_t* cr, const FigureStyle& style, const Pose& pose, Face face, BackHair backHair) {
    if (backHair == BackHair::Draw) DrawHairBack(cr, style);
    const double f = face.shift;
    // Ears: one at the back of a turned head, two on a frontal one.
    if (f > 0) {
        Circle(cr, {-f * 0.7 - 10, 4}, 13);
        FillOutlined(cr, style.skin, 4);
    } else {
        // An ear centred at 58 with radius 12 reaches out to 70. The head disc of radius 60 is
        // painted over it, so about 10 units stay visible.
        for (int side = -1; side <= 1; side += 2) {
            Circle(cr, {side * 58.0, 6}, 12);
            FillOutlined(cr, style.skin, 4);
        }
    }
    Circle(cr, {0, 0}, kHeadRadius);
    cairo_pattern_t* p = cairo_pattern_create_radial(-14, -20, 10, 0, 0, kHeadRadius);
    const Color lit = Lighter(style.skin, 0.12), shade = Darker(style.skin, 0.08);
    cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(p, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);

    // Cheeks.
    const Color blush = WithAlpha(Hex(0xff6f8a), 0.35);
    Ellipse(cr, {f + 28, 20}, 10, 6);
    SetColor(cr, blush);
    cairo_fill(cr);
    // Filling clears the path but keeps the source, so this cheek gets the same blush. A turned
    // head shows only the cheek on the facing side.
    if (f == 0) {
        Ellipse(cr, {-28, 20}, 10, 6);
        cairo_fill(cr);
    }

    // The far eye of a turned head is narrower.
    const V nearEye{f - 14, -4}, farEye{f + 14, -4};
    const double farSquash = f > 0 ? 0.82 : 1.0;
    // A cap or beanie is painted in style.hair, so there the brows follow the real hair in
    // hairSecond.
    const Color browColor = Darker(style.hairStyle == HairStyle::BackwardCap ||
                                   style.hairStyle == HairStyle::Beanie ? style.hairSecond : style.hair, 0.35);
    // Crossed eyes replace the shades, so a knocked-out face can still be read. The brows are
    // drawn in either case.
    if (style.shades && pose.eyes != Eyes::Crossed) {
        DrawShades(cr, f);
    } else {
        DrawEye(cr, nearEye, 1.0, pose, true);
        DrawEye(cr, farEye, farSquash, pose, false);
    }
    DrawBrow(cr, nearEye, 1.0, +1, pose, browColor);
    DrawBrow(cr, farEye, farSquash, -1, pose, browColor);
    DrawMouth(cr, {f + 2, 30}, pose);
    if (f > 0) {
        // Nose.
        cairo_new_path(cr);
        cairo_arc(cr, f + 24, 12, 5, -M_PI * 0.6, M_PI * 0.5);
        SetColor(cr, Darker(style.skin, 0.3));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
    DrawHairFront(cr, style);
    // The drop comes last, so it lies over the hair near the back of the forehead.
    if (pose.sweat) {
        cairo_new_path(cr);
        cairo_move_to(cr, -40, -52);
        cairo_curve_to(cr, -30, -36, -28, -28, -36, -24);
        cairo_curve_to(cr, -44, -22, -50, -30, -40, -52);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0x9fe3ff), 3);
    }
}

// Paints a cool blue wash over everything drawn since the group was pushed.
void PopWithHurtTint(cairo_t* cr, bool tint) {
    if (tint) {
        // ATOP colours only pixels the group already covers, in proportion to their opacity, so
        // the background stays clean. It therefore has to happen before the pop, while the group
        // is still the target.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0.25, 0.35, 0.95, 0.42);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // Needs a matching cairo_push_group in the caller. The pop also brings back the matrix and
    // line settings from before the push, so the painted result is not scaled or mirrored a second
    // time.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace

// In a neutral pose the bare head ends 140 + 116 + 54 + 60 = 370 above the feet, so 400 leaves
// some room for hair. The scale passed to DrawFigure is not included.
double FigureHeightPx(const FigureStyle& style) { return 400 * style.heightScale; }

// The point {footX, footY} is the ground between the feet, and everything grows upwards from it.
// Both scale and heightScale enlarge the outlines along with the body.
void DrawFigure(cairo_t* cr, const FigureStyle& style, const Pose& pose, Facing facing,
                double footX, double footY, double scale) {
    // Popping the group leaves it set as the source in the caller's state; this outer save and its
    // restore put the old source back.
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_translate(cr, footX, footY);
    cairo_scale(cr, scale * style.heightScale, scale * style.heightScale);
    // Comes after the translate, so the figure flips about footX and stays in place. Facing Front
    // keeps the same body pose and changes only the face.
    if (facing == Facing::Left) cairo_scale(cr, -1, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    const Skeleton s = Solve(style, pose);
    const Face face{facing == Facing::Front ? 0.0 : 22.0};

    // Back hair first: it hangs behind the body.
    cairo_save(cr);
    cairo_translate(cr, s.head.x, s.head.y);
    cairo_rotate(cr, s.headAngle);
    DrawHairBack(cr, style);
    cairo_restore(cr);

    // The order gives depth: free arm, back leg, front leg, torso, then the microphone arm and the
    // head. The free arm thus passes behind the body and the other one in front.
    DrawArm(cr, style, s.freeShoulder, s.freeElbow, s.freeHand);
    DrawHand(cr, style, s.freeHand);
    DrawLeg(cr, style, s.backHip, s.backKnee, s.backFoot);
    DrawLeg(cr, style, s.frontHip, s.frontKnee, s.frontFoot);
    DrawTorso(cr, style, s);

    DrawArm(cr, style, s.micShoulder, s.micElbow, s.micHand);
    DrawMic(cr, s.micHand, pose.micAngleRad);
    // Painted after the microphone so that the fist closes over the handle.
    DrawHand(cr, style, s.micHand);

    cairo_save(cr);
    cairo_translate(cr, s.head.x, s.head.y);
    cairo_rotate(cr, s.headAngle);
    DrawHead(cr, style, pose, face, BackHair::AlreadyDrawn);
    cairo_restore(cr);

    PopWithHurtTint(cr, pose.hurtTint);
    cairo_restore(cr);
}

// Here {footX, footY} is the middle of the speaker's base, not the figure's feet. A phase running
// from 0 to 1 is one bounce, and positions and angles match at both ends, so it can repeat without
// a jump.
void DrawSittingFigure(cairo_t* cr, const FigureStyle& style, double phase, double footX,
                       double footY, double scale) {
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_translate(cr, footX, footY);
    cairo_scale(cr, scale * style.heightScale, scale * style.heightScale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double beat = std::sin(phase * M_PI);  // 0 .. 1 .. 0 over the bounce

    // The speaker.
    const double sw = 250, sh = 170;
    cairo_new_path(cr);
    RoundedRect(cr, -sw / 2, -sh, sw, sh, 14);
    SetVerticalGradient(cr, -sh, 0, Hex(0x3d3b52), Hex(0x232233));
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    cairo_new_path(cr);
    RoundedRect(cr, -sw / 2 + 10, -sh + 10, sw - 20, 12, 6);
    SetColor(cr, style.hair);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        const V c{side * 58.0, -sh * 0.45};
        Circle(cr, c, 48);
        FillOutlined(cr, Hex(0x15141f), 4);
        // The cones swell with the same beat that moves the body: 34 to 37 for the large one and
        // 12 to 14 for the centre.
        Circle(cr, c, 34 + 3 * beat);
        SetColor(cr, Hex(0x4a4860));
        cairo_fill(cr);
        Circle(cr, c, 12 + 2 * beat);
        FillOutlined(cr, Hex(0x2a2938), 3);
    }
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        RoundedRect(cr, side * 100.0 - 16, -8, 32, 12, 4);
        FillOutlined(cr, Hex(0x15141f), 3);
    }

    // Legs dangling over the front, kicking in turn.
    const double hipY = -sh + 2;
    for (int side = -1; side <= 1; side += 2) {
        // The swing carries the sign of its side, so the feet part and close as mirror images: x
        // is about ±42 at phase 0.25, ±36 at 0.5 and ±30 at 0.75.
        const double swing = side * 6 * std::sin(phase * 2 * M_PI);
        const V hip{side * 18.0, hipY};
        // Knees and feet are placed directly rather than through Knee, which bends to +x only and
        // would send both legs the same way.
        const V knee{side * 34.0, -sh + 14};
        const V foot{side * 36.0 + swing, -sh + 92};
        Polyline(cr, {hip, knee, foot});
        StrokeOutlined(cr, style.skin, 24, kOutline);
        cairo_new_path(cr);
        RoundedRect(cr, foot.x - 16, foot.y - 6, 32, 22, 9);
        FillOutlined(cr, style.shoes, kOutline);
    }

    // Body, bouncing with the beat.
    const double bob = 5 * beat;
    // The hip sinks by only 0.3 of the bob, while neck and shoulders add all of it. At mid-bounce
    // the hip is 1.5 lower and the neck 6.5, so the figure squashes instead of sliding down.
    const V hip{0, hipY + bob * 0.3};
    Skeleton s;
    s.hip = hip;
    s.bodyAngle = 0.03 * std::sin(phase * 2 * M_PI);
    // The head nods around the body's angle, from -0.035 at either end of the bounce to +0.035 in
    // the middle.
    s.headAngle = s.bodyAngle + 0.07 * (beat - 0.5);
    auto at = [&](double x, double y) { return s.hip + Rotate({x, y}, s.bodyAngle); };
    s.neck = at(0, -kTorso - kNeck + bob);
    s.head = s.neck + Rotate({0, -kHeadRadius + 6}, s.headAngle);

    cairo_save(cr);
    cairo_translate(cr, s.head.x, s.head.y);
    cairo_rotate(cr, s.headAngle);
    DrawHairBack(cr, style);
    cairo_restore(cr);

    // Hands rest on the speaker's top edge.
    for (int side = -1; side <= 1; side += 2) {
        const V shoulder = at(side * 34.0, -kTorso + 14 + bob);
        const V hand{side * 84.0, -sh + 2};
        // The elbow is set halfway between shoulder and hand, slightly lower and pushed outwards.
        // The arm parts stretch a little as the shoulder moves, so the hands can stay still on the
        // speaker.
        const V elbow{side * 70.0, (shoulder.y + hand.y) / 2 + 6};
        DrawArm(cr, style, shoulder, elbow, hand);
        DrawHand(cr, style, hand);
    }
    DrawTorso(cr, style, s);

    Pose face;
    // The eyes close into a smile for the last fifth of each bounce.
    face.eyes = phase > 0.8 ? Eyes::Happy : Eyes::Open;
    face.mouth = Mouth::Smile;
    face.lookX = 0;
    cairo_save(cr);
    cairo_translate(cr, s.head.x, s.head.y);
    cairo_rotate(cr, s.headAngle);
    DrawHead(cr, style, face, Face{0}, BackHair::AlreadyDrawn);
    cairo_restore(cr);

    // No tint is wanted here; the call just composites the group.
    PopWithHurtTint(cr, false);
    cairo_restore(cr);
}

// Centres the icon on {cx, cy}. The style's heightScale is ignored, so tall and short characters
// get heads of equal size.
void DrawPortrait(cairo_t* cr, const FigureStyle& style, Portrait look, Facing facing,
                  double cx, double cy, double sizePx) {
    cairo_save(cr);
    cairo_push_group(cr);
    // The icon is laid out on a field 225 units wide: a sizePx of 450 doubles everything, and a 5
    // unit outline becomes 10 pixels.
    const double k = sizePx / 225.0;
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    if (facing == Facing::Left) cairo_scale(cr, -1, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    const bool beaten = look == Portrait::Beaten;
    const double tilt = beaten ? 0.28 : -0.05;
    const V head{0, beaten ? 10.0 : 6.0};

    // Shoulders peeking in at the bottom.
    cairo_new_path(cr);
    // Starts 2 above the chin at head.y + 60, so the head painted later overlaps it. The shoulders
    // stay level while the head tilts.
    RoundedRect(cr, -60, head.y + 58, 120, 60, 26);
    FillOutlined(cr, style.shirt, kOutline);

    Pose pose;
    if (beaten) {
        pose.eyes = Eyes::Crossed;
        pose.mouth = Mouth::Dazed;
        pose.worried = true;
        pose.sweat = true;
    } else {
        pose.eyes = Eyes::Determined;
        pose.mouth = Mouth::Open;
        pose.lookX = 1;
    }
    cairo_save(cr);
    cairo_translate(cr, head.x, head.y);
    cairo_rotate(cr, tilt);
    // The back hair is drawn here, after the shoulders, so long hair falls over them; no body has
    // to go in front of it.
    DrawHead(cr, style, pose, Face{facing == Facing::Front ? 0.0 : 22.0}, BackHair::Draw);
    if (beaten) {
        // A plaster on the forehead.
        cairo_save(cr);
        // Still inside the head's transform, so the plaster tilts with the head, and after
        // DrawHead, so it lies over the fringe.
        cairo_translate(cr, 6, -40);
        cairo_rotate(cr, -0.5);
        cairo_new_path(cr);
        RoundedRect(cr, -20, -7, 40, 14, 6);
        FillOutlined(cr, Hex(0xf5d7b0), 3);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (beaten) {
        // Washed out: the beaten icon reads at a glance.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0.35, 0.38, 0.55, 0.45);
        // Runs before the pop, so the wash covers the head, shoulders and plaster but leaves the
        // area around the icon transparent.
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace contentgen::art
