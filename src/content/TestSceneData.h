#pragma once

#include "platform/Component.h"

namespace platform {
class AudioSource;
}

namespace content {

// A test button of a catalogue scene: plays its two sources together.
class TestSceneData : public platform::Component {
public:
    TestSceneData() = default;
    TestSceneData(const TestSceneData& other) : Component(other) {}

    platform::AudioSource* Inst = nullptr;
    platform::AudioSource* Vocal = nullptr;

    void Btn_OnTest();
};

}  // namespace content
