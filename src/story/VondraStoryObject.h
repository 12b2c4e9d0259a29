#pragma once

#include "story/PortraitDialogStoryObject.h"

namespace story {

// A typed dialog between two portraits before each song, the record chosen by the song's
// position in the week; the portraits keep their authored pictures.
class VondraStoryObject : public PortraitDialogStoryObject {
public:
    VondraStoryObject() = default;
    VondraStoryObject(const VondraStoryObject&) = default;

    void Init(int index) override;

private:
    platform::Routine Script(int index);
};

}  // namespace story
