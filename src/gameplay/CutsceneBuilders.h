#pragma once

#include <functional>
#include <map>

#include "content/WeekRecord.h"

namespace platform {
class Transform;
}

namespace gameplay {

class StoryHook;

// Makes a week's cutscene controller from its record, by the record's kind: each kind has a
// builder that lays out the controller's tree under `parent` and fills its authored fields from
// the record. The song controller asks it; the story folder installs the game's eight builders
// (story::CutsceneFactory::InstallBuiltIns, run when the scenes are registered), so gameplay
// never depends on the week scripts.
namespace CutsceneBuilders {

using Builder = std::function<StoryHook*(const content::WeekRecord& week, platform::Transform& parent)>;

// The builders Clear goes back to.
void SetBuiltIns(std::map<content::CutsceneKind, Builder> builders);
// Replaces one kind's builder (tests).
void Register(content::CutsceneKind kind, Builder builder);
// Logs a warning for each gap of the week's authoring (against the loading transition's song
// list) and builds the controller; nullptr when its kind has no builder.
StoryHook* Create(const content::WeekRecord& week, platform::Transform& parent);
// Back to the built-in builders.
void Clear();

}  // namespace CutsceneBuilders
}  // namespace gameplay
