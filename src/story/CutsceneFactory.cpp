#include "story/CutsceneFactory.h"

#include <map>

namespace story::CutsceneFactory {
namespace {
std::map<std::string, Builder, std::less<>>& Builders() {
    static std::map<std::string, Builder, std::less<>> builders;
    return builders;
}
}  // namespace

void Register(std::string bundleName, Builder builder) { Builders()[std::move(bundleName)] = std::move(builder); }

bool Has(std::string_view bundleName) { return Builders().find(bundleName) != Builders().end(); }

AbstractStoryObject* Create(std::string_view bundleName, platform::Transform& parent) {
    auto it = Builders().find(bundleName);
    return it == Builders().end() ? nullptr : it->second(parent);
}

void Clear() { Builders().clear(); }

}  // namespace story::CutsceneFactory
