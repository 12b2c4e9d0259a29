#pragma once

#include <functional>

#include "content/WeekRecord.h"

namespace platform {
class Transform;
}

namespace story {

class AbstractStoryObject;

// The week scripts' side of the song controller's cutscene factory (gameplay::CutsceneBuilders):
// each kind has a builder that lays out the controller's tree under `parent` and fills its
// authored fields from the record. The eight kinds of the game are built in; Register replaces
// one (tests).
namespace CutsceneFactory {

using Builder = std::function<AbstractStoryObject*(const content::WeekRecord& week, platform::Transform& parent)>;

// Gives the song controller's factory the game's eight builders; the scenes do it when they
// are registered. The calls below do it first as well.
void InstallBuiltIns();
void Register(content::CutsceneKind kind, Builder builder);
// Logs a warning for each gap of the week's authoring (against the loading transition's song
// list) and builds the controller; nullptr when its kind has no builder.
AbstractStoryObject* Create(const content::WeekRecord& week, platform::Transform& parent);
// Back to the built-in builders.
void Clear();

}  // namespace CutsceneFactory
}  // namespace story
