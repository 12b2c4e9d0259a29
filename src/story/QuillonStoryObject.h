#pragma once

#include <vector>

#include "content/CatalogueRecords.h"
#include "story/AbstractStoryObject.h"

namespace gameplay {
class Song;
}
namespace platform {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace story {

// Starts the song at once on a dark close-up of the player alone (the companion off stage, the
// camera kept on the player) with two lines of text, then, timed by the music left: a scared
// idle, a figure walking by, the normal view with the companion back, and three characters
// appearing one after another.
class QuillonStoryObject : public AbstractStoryObject {
public:
    QuillonStoryObject() = default;
    QuillonStoryObject(const QuillonStoryObject&) = default;

    std::vector<content::Anims> SkinsBF;
    platform::SpritePtr Portrait;
    platform::SpritePtr DeadPortrait;
    content::Anims BFScaredAnim;
    platform::Ref<platform::GameObject> Light;      // template, inactive
    platform::Ref<platform::GameObject> SceneAnim;  // template with a frame animator, inactive
    content::SceneAnims Green;
    content::SceneAnims Orange;
    content::SceneAnims Purple;
    bool hasCharacters = true;  // false when the week lacks the three records
    platform::Ref<platform::RectTransform> BlueWalk;
    platform::Ref<platform::Image> BlackScreen;
    platform::Ref<platform::Text> BF_text;

    void Init(int index) override;

private:
    platform::Routine Script();
    void CharacterAppear(const content::SceneAnims& character);
    static void SetCompanionShown(gameplay::Song& song, bool shown);
};

}  // namespace story
