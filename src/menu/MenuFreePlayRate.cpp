// Free play's music rate: the setting the next runs play at, stepped beside the chart's best,
// which is kept per rate.
#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "menu/MusicRate.h"
#include "menu/OptionsV2.h"
#include "menu/SettingsTable.h"
#include "platform/ui/Text.h"

namespace menu {

void MenuV2::Btn_FreePlayRate(int steps) {
    const SettingDescriptor* setting = FindSetting("musicRate");
    if (!setting) return;
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
    WriteStatic(*setting, ClampSetting(*setting, SettingValue{OptionsV2::musicRate + static_cast<float>(steps * setting->step)}));
    if (!freePlay.currentAssetName.empty()) {
        ShowHistoryLine(freePlay.currentAssetName, freePlayChart_);
    } else {
        ShowFreePlayRate();
    }
}

void MenuV2::ShowFreePlayRate() {
    if (platform::Text* label = freePlay.rateText.Get()) label->text = MusicRateText(OptionsV2::musicRate);
}

}  // namespace menu
