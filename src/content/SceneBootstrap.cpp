/*
 * Requests the scene under sceneKey on first activation; a failed request is kept in error_,
 * logged and shown, and either of the two display pointers may be null.
 */
#include "content/SceneBootstrap.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/Text.h"

namespace content {

void SceneBootstrap::OnFirstActive() {
    auto load = platform::assets::Catalogue::Current().LoadSceneAsync(sceneKey);
    if (!load->Failed()) return;
    error_ = load->Error();
    platform::Log::Warning("The game could not start: " + error_);
    if (errorText) errorText->text = "The game could not start.\n" + error_;
    if (errorPanel) errorPanel->SetActive(true);
}

void SceneBootstrap::Btn_Quit() { gameObject().engine().Quit(); }

}  // namespace content
