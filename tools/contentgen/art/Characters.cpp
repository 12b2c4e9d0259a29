/*
 * Gives each planned character a look, poses it for every animation frame and files the frames
 * under index keys. StylesFor must run first, over the whole plan, because its hair styles are
 * dealt out in order. WriteCharacterArt then turns lanes into directions relative to the
 * character's facing, builds a pose for each, adds it to a sheet as a drawing callback and records
 * the returned references. Girlfriends take a shorter path with a seated idle alone.
 * DrawCharacterStanding reuses the same figures and cell sizes outside the sheets.
 */
#include "Characters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Sheet.h"

namespace contentgen::art {

namespace {

// Forward and Back are relative to the way the character faces, not to the screen; LaneToDirection
// does the conversion.
enum class SingDirection { Forward, Back, Up, Down };
enum class Beat { Hit, Hold };  // the first strong pose of a sing, then the held pose

// Must be at least 2, since the idle phase divides by this count minus one.
constexpr int kIdleDrawings = 6;
// Frame cells are the same size within a character so every frame shares the feet pivot.
constexpr double kCellWidth = 440, kCellHeight = 460, kFootMarginPx = 10;
constexpr double kSitCellWidth = 300, kSitCellHeight = 440;

Pose IdlePose(int drawing) {
    // The cosine eases both ends of the movement: drawing 0 gives 0, drawing 1 about 0.095,
    // drawing 4 about 0.905 and drawing 5 gives 1.
    const double u = 0.5 - 0.5 * std::cos(M_PI * drawing / (kIdleDrawings - 1));  // 0 .. 1
    Pose p;
    p.crouch = 0.12 * u;
    p.bobPx = 4 * u;
    p.headTiltRad = 0.06 * u - 0.02;
    p.leanRad = 0.02 * u;
    p.micArm = {0.35 + 0.05 * u, 2.55 - 0.1 * u};
    p.freeArm = {-0.28 + 0.04 * u, -0.12};
    p.micAngleRad = 2.35 - 0.1 * u;
    p.eyes = Eyes::Open;
    p.mouth = Mouth::Smile;
    return p;
}

Pose SingPose(SingDirection dir, Beat beat) {
    const double k = beat == Beat::Hit ? 1.0 : 0.75;  // the hit overshoots, the hold settles
    Pose p;
    p.mouth = beat == Beat::Hit ? Mouth::Wide : Mouth::Open;
    p.eyes = Eyes::Determined;
    switch (dir) {
        case SingDirection::Forward:
            p.leanRad = 0.16 * k;
            p.micArm = {1.45 + 0.1 * k, 1.6};
            p.micAngleRad = 1.62;
            p.freeArm = {-0.6 * k, -1.1 * k};
            p.headTiltRad = 0.04;
            p.stance = 1.25;
            p.lookX = 1;
            break;
        case SingDirection::Back:
            p.leanRad = -0.2 * k;
            p.freeArm = {-1.5 - 0.1 * k, -1.65};
            p.micArm = {0.55, 2.75};
            p.micAngleRad = 2.9;
            p.headTiltRad = -0.06;
            p.stance = 1.25;
            p.lookX = -1;
            break;
        case SingDirection::Up:
            p.leanRad = -0.05;
            p.micArm = {2.85 + 0.1 * k, 3.05 + 0.05 * k};
            p.micAngleRad = 3.1;
            p.freeArm = {-0.9 * k, -0.45};
            p.headTiltRad = -0.22 * k;
            p.lookX = 0.4;
            p.lookY = -1;
            break;
        case SingDirection::Down:
            // The constant 0.1 keeps some crouch whatever the beat: 0.85 on the hit, 0.6625 on the
            // hold.
            p.crouch = 0.75 * k + 0.1;
            p.leanRad = 0.3 * k;
            p.micArm = {0.75, 0.35};
            p.micAngleRad = 0.25;
            p.freeArm = {-0.3, 0.7};
            p.headTiltRad = 0.18 * k;
            p.stance = 1.4;
            p.lookX = 0.6;
            p.lookY = 1;
            break;
    }
    return p;
}

Pose MissPose(SingDirection dir, Beat beat) {
    // Both beats start from the held sing pose, so a miss still hints at its direction; the beat
    // changes just the strength of the reaction through k.
    Pose p = SingPose(dir, Beat::Hold);
    const double k = beat == Beat::Hit ? 1.0 : 0.7;
    // Arms drop, the body flinches away and the face crumples.
    p.micArm.upper *= 0.55;
    // Follows the already lowered upper arm, so the order matters. For Up, the held 2.925 drops to
    // about 1.609, the forearm goes to 2.509 and the microphone to 2.209.
    p.micArm.fore = p.micArm.upper + 0.9;
    p.micAngleRad = p.micArm.fore - 0.3;
    p.freeArm = {-0.2, 0.6};
    // Reverses part of the sing lean and adds a backward flinch: Forward's held 0.12 becomes
    // -0.136 on the hit.
    p.leanRad = -p.leanRad * 0.3 - 0.1 * k;
    // Taking the larger value keeps the deep crouch of Down at 0.6625, while the other directions
    // dip to 0.25 on the hit.
    p.crouch = std::max(p.crouch, 0.25 * k);
    p.headTiltRad = 0.2 * k;
    p.eyes = beat == Beat::Hit ? Eyes::Squeezed : Eyes::Open;
    p.mouth = Mouth::Hurt;
    p.lookX = -0.5;
    p.lookY = 0.6;
    p.worried = true;
    p.sweat = true;
    p.hurtTint = true;
    return p;
}

// Screen direction of a lane for a character facing the given way.
SingDirection LaneToDirection(const std::string& lane, Facing facing) {
    // Up and down mean the same for either facing, so they are settled before the facing matters.
    if (lane == "up") return SingDirection::Up;
    if (lane == "down") return SingDirection::Down;
    // Any other name than "left" counts as right from here on. The lane that points the way the
    // character faces is Forward: "left" for a boyfriend, "right" for an opponent.
    const bool towardsLeft = lane == "left";
    const bool facesLeft = facing == Facing::Left;
    return towardsLeft == facesLeft ? SingDirection::Forward : SingDirection::Back;
}

const std::array<Color, 5> kSkins = {Hex(0xffdcc0), Hex(0xf4c49c), Hex(0xd9a274), Hex(0xa8704c),
                                     Hex(0x7c4f34)};
const std::array<Color, 5> kNaturalHair = {Hex(0x3a2a22), Hex(0x243456), Hex(0x6b3c20),
                                           Hex(0x2c2c34), Hex(0x1d6fa8)};

}  // namespace

Facing StageFacing(CharacterKind kind) {
    switch (kind) {
        case CharacterKind::Boyfriend: return Facing::Left;
        case CharacterKind::Opponent: return Facing::Right;
        case CharacterKind::Girlfriend: return Facing::Front;
    }
    // Reached just for a value outside the three enumerators.
    return Facing::Right;
}

std::vector<FigureStyle> StylesFor(const ContentPlan& plan) {
    // Styles are handed out in plan order so no two characters share a silhouette until the
    // list runs out; the name's hash only varies the smaller details.
    constexpr std::array<HairStyle, 10> kOthers = {HairStyle::Spiky, HairStyle::Mohawk,
        HairStyle::Horns, HairStyle::Beanie, HairStyle::Afro, HairStyle::Bun,
        HairStyle::Pigtails, HairStyle::Long, HairStyle::TopHat, HairStyle::Headphones};
    std::vector<FigureStyle> styles;
    // Advances only when a style is taken from the list, so girlfriends and the default boyfriend
    // use none up. The eleventh taker wraps round to Spiky.
    std::size_t next = 0;
    for (const CharacterPlan& c : plan.characters) {
        // Each detail below reads the hash from a different bit offset, so skin, second hair
        // colour, shoes and build do not all change in step. The same id gives the same details on
        // every run.
        const std::uint32_t h = HashName(c.id);
        FigureStyle s;
        s.shirt = FromPlan(c.body);
        s.hair = FromPlan(c.accent);
        s.hairSecond = kNaturalHair[(h >> 3) % kNaturalHair.size()];
        s.skin = kSkins[(h >> 7) % kSkins.size()];
        s.pants = Mix(Darker(s.shirt, 0.55), Hex(0x262a45), 0.55);
        s.shoes = (h >> 11) % 2 ? Hex(0xf2f2f7) : Darker(s.hair, 0.2);
        switch (c.kind) {
            case CharacterKind::Girlfriend:
                s.hairStyle = HairStyle::Long;
                s.dress = true;
                // Replaces the shoes picked from the hash above, so they match the dress.
                s.shoes = Darker(s.shirt, 0.4);
                break;
            case CharacterKind::Boyfriend:
                if (c.id == plan.defaultBoyfriendId) {
                    s.hairStyle = HairStyle::BackwardCap;
                } else {
                    s.hairStyle = kOthers[next++ % kOthers.size()];
                }
                s.buildWidth = 0.95;
                break;
            case CharacterKind::Opponent:
                s.hairStyle = kOthers[next++ % kOthers.size()];
                // Yields a width of 0.95, 1.05 or 1.15; the line below yields a height of 1.0,
                // 1.04 or 1.08.
                s.buildWidth = 0.95 + 0.1 * ((h >> 13) % 3);
                s.heightScale = 1.0 + 0.04 * ((h >> 17) % 3);
                s.shades = (h >> 19) % 4 == 0;
                break;
        }
        styles.push_back(s);
    }
    return styles;
}

void WriteCharacterArt(const CharacterPlan& character, const FigureStyle& style,
                       const std::filesystem::path& contentRoot, ArtIndex& index) {
    const std::string base = "char/" + character.id + "/";
    Sheet sheet("art/characters/" + character.id + ".png", 2700);

    if (character.kind == CharacterKind::Girlfriend) {
        const int w = static_cast<int>(std::ceil(kSitCellWidth * style.heightScale));
        const int h = static_cast<int>(std::ceil(kSitCellHeight * style.heightScale));
        std::vector<std::string> drawings;
        for (int i = 0; i < kIdleDrawings; ++i) {
            // Runs evenly from 0 to 1 in steps of 0.2.
            const double phase = static_cast<double>(i) / (kIdleDrawings - 1);
            drawings.push_back(sheet.Add({"idle_" + std::to_string(i), w, h,
                {0.5, kFootMarginPx / h}, {}, [style, phase, w, h](cairo_t* cr) {
                    DrawSittingFigure(cr, style, phase, w / 2.0, h - kFootMarginPx);
                }}));
        }
        std::vector<std::string> idle(drawings.begin(), drawings.end());
        // Walks back without repeating either end: 0 1 2 3 4 5 4 3 2 1, ten frames from six
        // drawings, so the loop does not linger at the turns.
        for (int i = kIdleDrawings - 2; i >= 1; --i) idle.push_back(drawings[i]);
        index.AddFrames(base + "idle", idle);
        sheet.Write(contentRoot);
        // Ends here for girlfriends, who get no sing, miss or icon pictures.
        return;
    }

    const Facing facing = StageFacing(character.kind);
    // Cells are whole pixels and are rounded up so that scaling never crops the figure's space: at
    // height scale 1.04 a width of 457.6 becomes 458.
    const int w = static_cast<int>(std::ceil(kCellWidth * style.heightScale));
    const int h = static_cast<int>(std::ceil(kCellHeight * style.heightScale));
    // The pivot is a fraction of the cell and marks the same spot the figure's feet are drawn at,
    // kFootMarginPx above the lower edge. Change both together, or the character will shift
    // against its pivot.
    const Pivot feet{0.5, kFootMarginPx / h};
    auto cell = [&](const std::string& name, const Pose& pose) {
        // The callback holds copies of the pose and sizes, so it does not depend on the caller's
        // temporaries.
        return sheet.Add({name, w, h, feet, {}, [style, pose, facing, w, h](cairo_t* cr) {
            DrawFigure(cr, style, pose, facing, w / 2.0, h - kFootMarginPx);
        }});
    };

    std::vector<std::string> drawings;
    for (int i = 0; i < kIdleDrawings; ++i) drawings.push_back(cell("idle_" + std::to_string(i), IdlePose(i)));
    // A ping-pong bounce: down and back up.
    std::vector<std::string> idle(drawings.begin(), drawings.end());
    for (int i = kIdleDrawings - 2; i >= 1; --i) idle.push_back(drawings[i]);
    index.AddFrames(base + "idle", idle);

    // Timing comes from repeating references, not from extra drawings: two frames of the hit, then
    // four of the held pose.
    auto hold = [](const std::string& hit, const std::string& held) {
        return std::vector<std::string>{hit, hit, held, held, held, held};
    };
    for (const char* lane : {"left", "down", "up", "right"}) {
        // The key keeps the screen's lane name while the pose depends on the facing, so "left" is
        // Forward for one side and Back for the other.
        const SingDirection dir = LaneToDirection(lane, facing);
        const std::string hit = cell(std::string(lane) + "_0", SingPose(dir, Beat::Hit));
        const std::string held = cell(std::string(lane) + "_1", SingPose(dir, Beat::Hold));
        index.AddFrames(base + lane, hold(hit, held));
    }
    // Opponents have no miss frames, so code that looks up the "Miss" keys can expect them for
    // boyfriends only.
    if (character.kind == CharacterKind::Boyfriend) {
        for (const char* lane : {"left", "down", "up", "right"}) {
            const SingDirection dir = LaneToDirection(lane, facing);
            const std::string hit = cell(std::string(lane) + "Miss_0", MissPose(dir, Beat::Hit));
            const std::string held = cell(std::string(lane) + "Miss_1", MissPose(dir, Beat::Hold));
            index.AddFrames(base + lane + "Miss", hold(hit, held));
        }
    }
    sheet.Write(contentRoot);

    Sheet icons("art/icons/" + character.id + ".png");
    constexpr int kIconPx = 150;
    index.AddSprite("icon/" + character.id, icons.Add({"normal", kIconPx, kIconPx, {}, {},
        [style, facing](cairo_t* cr) {
            DrawPortrait(cr, style, Portrait::Normal, facing, kIconPx / 2.0, kIconPx / 2.0, kIconPx);
        }}));
    index.AddSprite("iconDead/" + character.id, icons.Add({"dead", kIconPx, kIconPx, {}, {},
        [style, facing](cairo_t* cr) {
            DrawPortrait(cr, style, Portrait::Beaten, facing, kIconPx / 2.0, kIconPx / 2.0, kIconPx);
        }}));
    icons.Write(contentRoot);
}

void DrawCharacterStanding(cairo_t* cr, const CharacterPlan& character, const FigureStyle& style,
                           double x, double y, double widthPx, double heightPx) {
    if (character.kind == CharacterKind::Girlfriend) {
        // The smaller ratio wins, so the seated cell fits the box in both directions.
        const double scale = std::min(heightPx / (kSitCellHeight * style.heightScale),
                                      widthPx / (kSitCellWidth * style.heightScale));
        DrawSittingFigure(cr, style, 0.0, x + widthPx / 2, y + heightPx - 4, scale);
        return;
    }
    // In a 440 by 230 box at height scale 1 the ratios are 0.5 and 1.0, so the scale is 0.5 * 1.05
    // = 0.525. The extra 5 percent lets the cell run slightly past the box.
    const double scale = std::min(heightPx / (kCellHeight * style.heightScale),
                                  widthPx / (kCellWidth * style.heightScale)) * 1.05;
    DrawFigure(cr, style, IdlePose(0), StageFacing(character.kind), x + widthPx / 2,
               y + heightPx - 6, scale);
}

}  // namespace contentgen::art
