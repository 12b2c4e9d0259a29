/*
 * Starts whichever of the two sources are set, Inst first.
 */
#include "content/TestSceneData.h"

#include "platform/audio/AudioSource.h"

namespace content {

void TestSceneData::Btn_OnTest() {
    if (Inst) Inst->Play();
    if (Vocal) Vocal->Play();
}

}  // namespace content
