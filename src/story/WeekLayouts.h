#pragma once

// The layouts of the eight week controllers: each builds the controller's tree of UI objects
// under `parent` (the battle canvas), fills its authored fields from the week's record and
// returns the controller.

#include "content/WeekRecord.h"

namespace platform {
class Transform;
}

namespace story {

class AbstractStoryObject;

AbstractStoryObject* BuildKaldor(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildVondra(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildBrindle(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildTavish(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildZorvik(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildQuillon(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildOmbrin(const content::WeekRecord& week, platform::Transform& parent);
AbstractStoryObject* BuildZanthor(const content::WeekRecord& week, platform::Transform& parent);

}  // namespace story
