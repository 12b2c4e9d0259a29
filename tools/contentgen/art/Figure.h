#pragma once

// Our cartoon singers: a round head on a small body with a microphone, drawn from a pose so the
// same figure can idle, sing in four directions and flinch on a miss.

#include <cairo.h>

#include <string>

#include "Canvas.h"

namespace contentgen::art {

enum class HairStyle { BackwardCap, Spiky, Long, Bun, Mohawk, Beanie, Pigtails, Horns, Afro, TopHat, Headphones };
enum class Facing { Left, Right, Front };
enum class Eyes { Open, Happy, Determined, Squeezed, Crossed };
enum class Mouth { Smile, Open, Wide, Hurt, Dazed };

struct FigureStyle {
    Color shirt;
    Color hair;         // the accent: hair, cap or hat
    Color hairSecond;   // hair under a cap or hat
    Color skin;
    Color pants;
    Color shoes;
    HairStyle hairStyle = HairStyle::Spiky;
    double buildWidth = 1.0;    // shoulders and hips
    double heightScale = 1.0;   // whole figure
    bool shades = false;
    bool dress = false;         // a flared skirt instead of trousers
};

// Arm angles are absolute, in radians: 0 hangs down, +pi/2 points forward (the way the figure
// faces), pi points up, -pi/2 points back.
struct ArmPose {
    double upper = 0;
    double fore = 0;
};

struct Pose {
    double leanRad = 0;      // upper body, + towards the facing side
    double crouch = 0;       // 0 standing .. 1 deep knee bend
    double bobPx = 0;        // extra sink of the body, for the idle bounce
    double headTiltRad = 0;  // + nods forward
    double stance = 1.0;     // feet spread
    ArmPose micArm{0.35, 2.6};   // the arm on the facing side holds the microphone
    ArmPose freeArm{-0.25, -0.1};
    double micAngleRad = 2.2;    // microphone direction, same convention as the arms
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    double lookX = 1, lookY = 0;  // pupils, -1 .. 1 (+x is the facing side)
    bool worried = false;    // brows up in the middle
    bool sweat = false;
    bool hurtTint = false;   // the blue wash of a missed note
};

// Draws the standing figure with its feet centred on (footX, footY) in the current context.
void DrawFigure(cairo_t* cr, const FigureStyle& style, const Pose& pose, Facing facing,
                double footX, double footY, double scale = 1.0);

// The companion sitting on a speaker, phase 0..1 of her idle bounce. The speaker's foot is at
// (footX, footY).
void DrawSittingFigure(cairo_t* cr, const FigureStyle& style, double phase, double footX,
                       double footY, double scale = 1.0);

enum class Portrait { Normal, Beaten };

// Head and shoulders for the health-bar icon, centred in a box of sizePx.
void DrawPortrait(cairo_t* cr, const FigureStyle& style, Portrait look, Facing facing,
                  double cx, double cy, double sizePx);

// The height of the figure above its feet in pixels at scale 1 (without raised arms).
double FigureHeightPx(const FigureStyle& style);

}  // namespace contentgen::art
