// stashpoint: the hardware application button that pops the pad up, and its "Button" setting.
// The menu items that choose it and the "-" button that reads it are the pad's.
#include "stashpoint.h"

int ButtonAssignment = 1;
int PreviousButton = 1;
BYTE HotkeyActive = 1;

// The key of application button 1 to 4; its hotkey is registered under the same number.
static UINT ButtonKey(int button) {
    return VK_APP1 + (UINT)(button - 1);
}

// ---------------------------------------------------------------------------------------------
// A "Pop 'n Swap" choice: remember what is being replaced, then move the hotkey to the new button.
void ChooseButton(int button) {
    PreviousButton = ButtonAssignment;
    ButtonAssignment = button;
    SelectButton(button);
}

// ---------------------------------------------------------------------------------------------
// Release the previous button, then arm the new one.
void SelectButton(int button) {
    ReleaseButton();
    ArmButton(button);
}

// ---------------------------------------------------------------------------------------------
// Take the previous button's hotkey off the host window. Nothing above 4 ever had one.
void ReleaseButton(void) {
    if (PreviousButton <= 0) {
        return;
    }
    if (PreviousButton <= 4) {
        UnregisterHotKey(HostWindow, (int)ButtonKey(PreviousButton));
    }
}

// ---------------------------------------------------------------------------------------------
// Put the button's hotkey on the host window, then store the assignment and announce it.
void ArmButton(int button) {
    // Only a hotkey that is really in force lets "-" hide the pad: a button another program
    // holds could never bring it back.
    HotkeyActive = 0;
    if (button >= 1 && button <= 4) {
        if (RegisterHotKey(HostWindow, (int)ButtonKey(button), MOD_WIN, ButtonKey(button))) {
            HotkeyActive = 1;
        }
    }
    StoreButtonSetting(button);
}

// ---------------------------------------------------------------------------------------------
// Persist the assignment as "Button" and tell every window that a button's assignment changed.
void StoreButtonSetting(int button) {
    HKEY key;

    if (!OpenSettingsKey(&key)) {
        return;
    }
    RegSetValueExW(key, TEXT("Button"), 0, REG_DWORD, (const BYTE*)&button, sizeof(button));
    RegCloseKey(key);
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_APPBUTTONCHANGE, 0);
}
