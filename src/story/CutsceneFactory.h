#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Transform;
}

namespace story {

class AbstractStoryObject;

// The week cutscene objects, by catalogue key (the week's bundle name). A builder makes the
// week's controller tree under `parent` and returns its AbstractStoryObject.
namespace CutsceneFactory {

using Builder = std::function<AbstractStoryObject*(platform::Transform& parent)>;

void Register(std::string bundleName, Builder builder);
bool Has(std::string_view bundleName);
// nullptr when no week of that name is known.
AbstractStoryObject* Create(std::string_view bundleName, platform::Transform& parent);
void Clear();

}  // namespace CutsceneFactory
}  // namespace story
