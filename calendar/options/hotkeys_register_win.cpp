#include "options/options.h"

#include "base/app.h"
#include "base/seams.h"
#include "options/option_rules.h"
#include "settings/settings.h"

void RegisterHotkeys(int on)
{
    for (int i = 0; i < HOTKEY_COUNT; i++) {
        const HotkeyEntry& e = gHotkeys[i];
        // RegisterHotKey keeps an older combination of the same window and
        // id: without this a changed hotkey would leave the old one working.
        AppUnregisterHotKey(gMainWindow, e.id);
        if (on && HotkeyUsable(e.enabled, e.modifier, e.key))
            AppRegisterHotKey(gMainWindow, e.id, kHotkeyModifiers[e.modifier].value, kHotkeyKeys[e.key].value);
    }
}
