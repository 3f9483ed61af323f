// stashpoint: the five slot texts, in memory and as the values of the settings key.
// What the pad and the Edit View do with them is theirs; the button setting is button.cpp's.
#include "stashpoint.h"

WCHAR SlotBuffer[SLOT_COUNT][SLOT_CHARS];
int CurrentSlot = 1;

// Set for a slot whose stored value start-up could not read (another program wrote more than
// the read limit): its empty buffer is not the user's text, so it is not written back until
// the user captures into that slot.
static BOOL SlotUnread[SLOT_COUNT];

// Registry value and label of each slot, by slot number.
static const WCHAR* const SlotValueName[SLOT_COUNT] = {TEXT("MEM0"), TEXT("MEM1"), TEXT("MEM2"),
                                                       TEXT("MEM3"), TEXT("MEM4")};
static const WCHAR* const SlotLabel[SLOT_COUNT] = {TEXT("W"), TEXT("1"), TEXT("2"), TEXT("3"),
                                                   TEXT("4")};

// The slots are read and written in this order: the numbered ones, then the Work Draft.
static const int SlotOrder[SLOT_COUNT] = {1, 2, 3, 4, 0};

// ---------------------------------------------------------------------------------------------
// Open the settings key, creating it when it is missing.
BOOL OpenSettingsKey(HKEY* key) {
    DWORD disposition;

    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Quorvane\\Stashpoint"), 0, NULL, 0,
                           0, NULL, key, &disposition) == ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Read a 4-byte number into its destination; a value that is missing or does not fit leaves
// the destination as it was.
static void ReadNumber(HKEY key, LPCWSTR name, int* destination) {
    int value = *destination;
    DWORD size = sizeof(value);

    if (RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)&value, &size) == ERROR_SUCCESS) {
        *destination = value;
    }
}

// ---------------------------------------------------------------------------------------------
// Read a slot's text into a buffer of SLOT_CHARS code units. Another program may have written
// the value without its zero, or as another type, so the text is ended where the data ends; a
// value that cannot be read leaves an empty text.
static LONG ReadSlotText(HKEY key, LPCWSTR name, WCHAR* text) {
    DWORD size = REGISTRY_TEXT_LIMIT;
    DWORD units;
    LONG result;

    result = RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)text, &size);
    if (result != ERROR_SUCCESS) {
        text[0] = 0;
        return result;
    }
    units = size / sizeof(WCHAR);
    if (units > SLOT_CHARS - 1) {
        units = SLOT_CHARS - 1;
    }
    text[units] = 0;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Write a text as a string value, its terminating zero included.
static void WriteText(HKEY key, LPCWSTR name, const WCHAR* text) {
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text,
                   (DWORD)((lstrlenW(text) + 1) * sizeof(WCHAR)));
}

// ---------------------------------------------------------------------------------------------
// Write a 4-byte number value.
static void WriteNumber(HKEY key, LPCWSTR name, int value) {
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
}

// ---------------------------------------------------------------------------------------------
// Fill the slot buffers and the button assignment from the settings key, and write the first-run
// defaults when the key has not been set up yet.
void LoadSettings(void) {
    HKEY key;
    BOOL opened;
    int firstRunMarker = 0;
    BOOL missing[SLOT_COUNT] = {FALSE, FALSE, FALSE, FALSE, FALSE};
    WCHAR noData[16];
    int i;

    opened = OpenSettingsKey(&key);
    if (opened) {
        ReadNumber(key, TEXT("Install"), &firstRunMarker);
        ReadNumber(key, TEXT("Button"), &ButtonAssignment);
        for (i = 0; i < SLOT_COUNT; i++) {
            int slot = SlotOrder[i];
            LONG result = ReadSlotText(key, SlotValueName[slot], SlotBuffer[slot]);
            missing[slot] = result == ERROR_FILE_NOT_FOUND;
            SlotUnread[slot] = result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND;
        }

        if (firstRunMarker != 1) {
            wsprintfW(noData, TEXT("%s"), TEXT("No Data"));
            WriteNumber(key, TEXT("Install"), 1);
            WriteNumber(key, TEXT("Button"), ButtonAssignment);
            // "No Data" only where a slot has no value yet, so a marker spoilt by another
            // program never costs the user the texts that are stored.
            for (i = 0; i < SLOT_COUNT; i++) {
                int slot = SlotOrder[i];
                if (missing[slot]) {
                    WriteText(key, SlotValueName[slot], noData);
                }
            }
        }
    }

    PreviousButton = ButtonAssignment;

    if (opened) {
        RegCloseKey(key);
    }
}

// ---------------------------------------------------------------------------------------------
// Put a slot's stored text and its label into a dialog's boxes. The text always comes from the
// registry; whatever the box held is dropped.
void ShowSlot(HWND dialog, int slot) {
    WCHAR text[SLOT_CHARS];
    HKEY key;

    SetDlgItemTextW(dialog, IDC_SLOTTEXT, TEXT(""));
    if (slot < 0 || slot >= SLOT_COUNT) {
        return;
    }

    text[0] = 0;
    if (OpenSettingsKey(&key)) {
        ReadSlotText(key, SlotValueName[slot], text);
        RegCloseKey(key);
    }
    SetDlgItemTextW(dialog, IDC_SLOTTEXT, text);
    SetDlgItemTextW(dialog, IDC_SLOTLABEL, SlotLabel[slot]);
}

// ---------------------------------------------------------------------------------------------
// Take the text of a dialog's slot box into a slot buffer, at most 1999 characters. The whole
// text is left selected, so what the user types next replaces it.
void CaptureSlot(HWND dialog, int slot) {
    WCHAR text[SLOT_CHARS];
    UINT length;

    SendDlgItemMessageW(dialog, IDC_SLOTTEXT, EM_SETSEL, 0, -1);
    text[0] = 0;
    length = GetDlgItemTextW(dialog, IDC_SLOTTEXT, text, CAPTURE_LIMIT);
    if (length > CAPTURE_LIMIT - 1) {
        length = CAPTURE_LIMIT - 1;
    }
    text[length] = 0;

    // A cut at the limit that would leave the first half of a surrogate pair stops before the
    // pair, so a stored text is always whole characters.
    if (length == CAPTURE_LIMIT - 1 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
        text[length - 1] = 0;
    }

    // Copied whole: the string formatter would stop at 1,024 characters.
    if (slot >= 0 && slot < SLOT_COUNT) {
        lstrcpynW(SlotBuffer[slot], text, SLOT_CHARS);
        SlotUnread[slot] = FALSE;
    }
}

// ---------------------------------------------------------------------------------------------
// Write the slot buffers to the settings key, whichever of them changed; a slot start-up could
// not read keeps its stored value until the user captures into it.
void SaveAllSlots(void) {
    // Working copies as large as the slot buffers; static, as they are too big for the stack.
    static WCHAR copy[SLOT_COUNT][SLOT_CHARS];
    HKEY key;
    int i;

    for (i = 0; i < SLOT_COUNT; i++) {
        int slot = SlotOrder[i];
        lstrcpynW(copy[slot], SlotBuffer[slot], SLOT_CHARS);
    }

    if (!OpenSettingsKey(&key)) {
        return;
    }
    for (i = 0; i < SLOT_COUNT; i++) {
        int slot = SlotOrder[i];
        if (!SlotUnread[slot]) {
            WriteText(key, SlotValueName[slot], copy[slot]);
        }
    }
    RegCloseKey(key);
}
