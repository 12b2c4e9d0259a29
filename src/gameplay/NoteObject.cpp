/*
 * Moves a note or hold piece along its lane and settles it when its time comes. Each frame it
 * takes its receptor's height and colour, works out its own height from the draw clock, and then,
 * only while music plays, compares its time with the chart clock. The player's notes are missed
 * here, while bot and opponent notes are hit here; the player's own presses are judged in Player.
 */
#include "gameplay/NoteObject.h"

#include "gameplay/CameraMovement.h"
#include "gameplay/PlayHeight.h"
#include "gameplay/Song.h"
#include "menu/ButtonLayout.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace gameplay {

NoteObject::NoteObject(const NoteObject& other)
    : Component(other),
      _scrollSpeed(other._scrollSpeed),
      _song(other._song),
      strumTime(other.strumTime),
      mustHit(other.mustHit),
      susNote(other.susNote),
      lastSusNote(other.lastSusNote),
      type(other.type),
      dummyNote(other.dummyNote),
      layer(other.layer),
      isShow(other.isShow),
      oldPos(other.oldPos),
      yPos(other.yPos),
      color(other.color) {}

void NoteObject::OnEnable() {
    _sprite = gameObject().GetComponentInChildren<platform::SpriteRenderer>(true);
    _song = Song::instance.Get();
}

void NoteObject::OnFirstActive() {
    isShow = menu::ArrowPositionInPlay(_song ? _song->settings.arrowLayout : 0) == 0;
}

// The length follows step time and speed. With stepCrochet 100, _scrollSpeed -0.02, scale 1 and no
// speedDifference it is 1 * 1.84 * -2 = -3.68, so a middle piece gets a y scale of about 2.06.
void NoteObject::GenerateHold() {
    if (!_sprite) return;
    _sprite->flipY = _song && _song->settings.downscroll;
    const float scale = _song ? _song->noteTravel.scale : 1.0f;
    const double scroll = static_cast<double>(_scrollSpeed * scale) * 100.0;
    const double difference = static_cast<double>(_song ? _song->speedDifference : 0.0f) * 100.0;
    const float length =
        static_cast<float>((static_cast<double>(_song ? _song->stepCrochet : 0.0f) / 100.0) * 1.84 * (scroll + difference));
    // The last piece takes its length from the sliced size under an even scale, so its end is not
    // stretched; the others are simply scaled in y.
    if (lastSusNote) {
        _sprite->drawMode = platform::SpriteDrawMode::Sliced;
        transform().localScale = {0.56f, 0.56f, 1};
        _sprite->size = {0.5f, length * -0.44f};
    } else {
        _sprite->drawMode = platform::SpriteDrawMode::Simple;
        transform().localScale = {0.56f, length * -0.56f, 1};
    }
}

void NoteObject::OnFrame() {
    if (dummyNote || !_song) return;
    Song& song = *_song;
    platform::SpriteRenderer* sprite = _sprite;
    // When isShow is false the opponent's notes are not drawn, but they still move and get hit
    // below.
    if (sprite && !isShow) sprite->SetEnabled(mustHit);

    platform::GameObject& object = gameObject();
    platform::Transform& own = object.transform;
    const Song::NoteFrame& frame = song.NoteFrameValues(own.Parent(), object.engine().FrameCount());
    const auto lane = static_cast<std::size_t>(type);
    const platform::SpriteRenderer* receptor = (mustHit ? frame.player1Receptors : frame.player2Receptors).at(lane);
    yPos = (mustHit ? frame.player1ReceptorY : frame.player2ReceptorY)[lane];
    color = receptor->GetColor();
    if (susNote) color.a = 0.75f;
    if (sprite) sprite->SetColor(color);

    const float clock = frame.clockMs;
    // With _scrollSpeed -0.02, scale 1 and no speedDifference, a note 1000 ms ahead stands 9 units
    // below its receptor. For a receptor at 4.45 that is -4.55, which downscroll mirrors to 13.45.
    float y = yPos + (frame.drawClockMs - strumTime) * ((_scrollSpeed * song.noteTravel.scale + song.speedDifference) * -0.45f);
    y = PlayHeight(y, song.settings.downscroll);
    // The shortcut solves world = parent position + local * parent scale for y, so it holds only
    // for a parent where that is the whole transform.
    if (frame.parentPlain) {
        // Only the height moves: x and z stay where the spawn put them.
        platform::Vector3& local = own.localPosition;
        local.y = (y - frame.parentPosition.y) / frame.parentScale.y;
        oldPos = {frame.parentPosition.x + local.x * frame.parentScale.x, y,
                  frame.parentPosition.z + local.z * frame.parentScale.z};
    } else {
        platform::Vector3 position = own.Position();
        position.y = y;
        own.SetPosition(position);
        oldPos = position;
    }

    // Notes keep following the clock without music, but none is hit or missed.
    if (!frame.musicPlaying) return;
    if (mustHit && !song.settings.botPlay) {
        // A note at 10000 ms is missed once the clock is past 10250, the same limit
        // Player::SettleTo uses. The release comes last, so layer is read while the note is still
        // in use.
        if (strumTime - clock < -250.0f) {
            song.NoteMiss(this);
            if (CameraMovement* camera = CameraMovement::instance.Get()) camera->focusOnPlayerOne = layer == 1;
            song.RemoveAndRelease(*this);
        }
    } else if (clock > strumTime) {
        // Bot play presses on the note's own time, as a perfect player would, whatever the
        // frame rate; the opponent's notes are not graded.
        if (mustHit) song.NoteHitAt(this, strumTime);
        else song.NoteHit(this);
        if (CameraMovement* camera = CameraMovement::instance.Get()) camera->focusOnPlayerOne = layer == 1;
    }
}

}  // namespace gameplay
