// The note's file, \My Documents\Notes.txt: UTF-16LE text after a byte-order mark. Read whole at
// the start; written whole to a new file that is flushed and then moved into place, so that a
// power cut at any point leaves the old note or the new one. What Notes cannot read is never
// written over: it is kept aside, whole, under another name.
#include "notes.h"

TCHAR NotePath[MAX_PATH];
BOOL NoteWritable = TRUE;

// Beside the note: the new note while it is written, the old one while the new one moves in.
static TCHAR NewPath[MAX_PATH];
static TCHAR OldPath[MAX_PATH];
// The folder they are in, \My Documents.
static TCHAR NoteFolder[MAX_PATH];

static const BYTE ByteOrderMark[2] = {0xFF, 0xFE};

static BOOL Exists(LPCTSTR path);
static BOOL JoinPath(TCHAR* path, LPCTSTR folder, LPCTSTR name);
static UINT KeepAside(DWORD* error, TCHAR* keptName);
static UINT WhyFailed(DWORD error);

// ---------------------------------------------------------------------------------------------
// The note's folder (made when the device has none) and the names of its files.
BOOL FindNoteFiles(void) {
    TCHAR name[MAX_PATH] = {0};

    if (!SHGetSpecialFolderPath(NULL, NoteFolder, CSIDL_PERSONAL, TRUE)) {
        return FALSE;
    }
    LoadString(Instance, IDS_NOTEFILE, name, MAX_PATH);
    if (!JoinPath(NotePath, NoteFolder, name)) {
        return FALSE;
    }
    LoadString(Instance, IDS_NEWFILE, name, MAX_PATH);
    if (!JoinPath(NewPath, NoteFolder, name)) {
        return FALSE;
    }
    LoadString(Instance, IDS_OLDFILE, name, MAX_PATH);
    return JoinPath(OldPath, NoteFolder, name);
}

// ---------------------------------------------------------------------------------------------
// A write cut off is put right: the new note is whole once the old one has moved aside, so it
// goes into place; before that, the old note stays and the unfinished new one goes.
void RecoverNoteFiles(void) {
    BOOL note = Exists(NotePath);
    BOOL newNote = Exists(NewPath);
    BOOL oldNote = Exists(OldPath);

    if (note) {
        if (newNote) {
            DeleteFile(NewPath);
        }
        if (oldNote) {
            DeleteFile(OldPath);
        }
        return;
    }
    if (oldNote && newNote) {
        if (MoveFile(NewPath, NotePath)) {
            DeleteFile(OldPath);
        }
        return;
    }
    if (oldNote) {
        MoveFile(OldPath, NotePath);
        return;
    }
    if (newNote) {
        DeleteFile(NewPath);
    }
}

// ---------------------------------------------------------------------------------------------
// The note on file into the box. 0 when it was read or there is none yet; else the report for
// the person (IDS_KEPTASIDE or IDS_NOTREAD), with its reason, the error code and the name the
// file was kept under.
UINT ReadNote(HWND box, UINT* reason, DWORD* error, TCHAR* keptName) {
    HANDLE file;
    DWORD size;
    DWORD read = 0;
    BYTE* bytes;
    TCHAR* text;
    DWORD length;
    DWORD i;

    NoteWritable = TRUE;
    file = CreateFile(NotePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        if (*error == ERROR_FILE_NOT_FOUND) {
            return 0;
        }
        NoteWritable = FALSE;
        *reason = IDS_WHY_NOTOPENED;
        return IDS_NOTREAD;
    }
    size = GetFileSize(file, NULL);
    if (size == INVALID_FILE_SIZE || size > 2 + 2 * (DWORD)NOTE_LIMIT) {
        CloseHandle(file);
        *reason = IDS_WHY_TOOLARGE;
        return KeepAside(error, keptName);
    }
    bytes = (BYTE*)LocalAlloc(LMEM_FIXED, size + 2);
    if (!bytes) {
        CloseHandle(file);
        NoteWritable = FALSE;
        *error = ERROR_NOT_ENOUGH_MEMORY;
        *reason = IDS_WHY_NOTOPENED;
        return IDS_NOTREAD;
    }
    if (!ReadFile(file, bytes, size, &read, NULL) || read != size) {
        *error = GetLastError();
        CloseHandle(file);
        LocalFree(bytes);
        NoteWritable = FALSE;
        *reason = IDS_WHY_NOTOPENED;
        return IDS_NOTREAD;
    }
    CloseHandle(file);
    if (size == 0) {
        LocalFree(bytes);
        return 0;
    }
    // UTF-16LE after its mark, and no zero inside, which the box would cut the note at.
    if (size < 2 || size % 2 != 0 || bytes[0] != ByteOrderMark[0] || bytes[1] != ByteOrderMark[1]) {
        LocalFree(bytes);
        *reason = IDS_WHY_NOTTEXT;
        return KeepAside(error, keptName);
    }
    text = (TCHAR*)(bytes + 2);
    length = (size - 2) / 2;
    for (i = 0; i < length; i++) {
        text[i] = (TCHAR)(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        if (text[i] == 0) {
            LocalFree(bytes);
            *reason = IDS_WHY_NOTTEXT;
            return KeepAside(error, keptName);
        }
    }
    text[length] = 0;
    SetWindowText(box, text);
    LocalFree(bytes);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The box's text to the note's file: written to the new file, flushed, the old note moved aside,
// the new one moved into place, the old one deleted. 0 when the note is on file; else the
// reason's string, with the error code.
UINT WriteNote(HWND box, DWORD* error) {
    HANDLE file;
    TCHAR* text;
    int length;
    DWORD attributes;
    DWORD written = 0;
    BOOL whole;

    *error = 0;
    if (!NoteWritable) {
        return IDS_WHY_NOTREAD;
    }
    if (!SendMessage(box, EM_GETMODIFY, 0, 0)) {
        return 0;
    }
    attributes = GetFileAttributes(NotePath);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        *error = ERROR_ACCESS_DENIED;
        return IDS_WHY_READONLY;
    }
    length = GetWindowTextLength(box);
    text = (TCHAR*)LocalAlloc(LMEM_FIXED, (length + 1) * sizeof(TCHAR));
    if (!text) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return IDS_WHY_ERROR;
    }
    GetWindowText(box, text, length + 1);

    DeleteFile(NewPath);
    file = CreateFile(NewPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        LocalFree(text);
        return WhyFailed(*error);
    }
    whole = WriteFile(file, ByteOrderMark, 2, &written, NULL) && written == 2;
    if (whole) {
        whole = WriteFile(file, text, length * sizeof(TCHAR), &written, NULL) &&
                written == length * sizeof(TCHAR);
    }
    if (whole) {
        whole = FlushFileBuffers(file);
    }
    if (!whole) {
        *error = GetLastError();
    }
    CloseHandle(file);
    LocalFree(text);
    if (!whole) {
        DeleteFile(NewPath);
        return WhyFailed(*error);
    }

    if (attributes != INVALID_FILE_ATTRIBUTES) {
        DeleteFile(OldPath);
        if (!MoveFile(NotePath, OldPath)) {
            *error = GetLastError();
            DeleteFile(NewPath);
            return WhyFailed(*error);
        }
    }
    if (!MoveFile(NewPath, NotePath)) {
        *error = GetLastError();
        MoveFile(OldPath, NotePath);
        DeleteFile(NewPath);
        return WhyFailed(*error);
    }
    DeleteFile(OldPath);
    SendMessage(box, EM_SETMODIFY, FALSE, 0);
    return 0;
}

// ---------------------------------------------------------------------------------------------
static BOOL Exists(LPCTSTR path) {
    DWORD attributes = GetFileAttributes(path);

    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ---------------------------------------------------------------------------------------------
// folder\name into a path of MAX_PATH characters; FALSE, with the error, when it does not fit.
static BOOL JoinPath(TCHAR* path, LPCTSTR folder, LPCTSTR name) {
    if (lstrlen(folder) + 1 + lstrlen(name) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    wsprintf(path, TEXT("%s\\%s"), folder, name);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// A note Notes cannot read moves, whole, to the first free "Notes (n).txt", and the note starts
// empty. Where it cannot move, it stays, and Notes writes nothing over it.
static UINT KeepAside(DWORD* error, TCHAR* keptName) {
    TCHAR format[MAX_PATH] = {0};
    TCHAR name[TEXT_LIMIT] = {0};
    int n;

    LoadString(Instance, IDS_KEPTFILE, format, MAX_PATH);
    for (n = 1; n < 100; n++) {
        wsprintf(name, format, n);
        if (!JoinPath(keptName, NoteFolder, name)) {
            *error = GetLastError();
            break;
        }
        if (MoveFile(NotePath, keptName)) {
            return IDS_KEPTASIDE;
        }
        *error = GetLastError();
        if (*error != ERROR_ALREADY_EXISTS && *error != ERROR_FILE_EXISTS) {
            break;
        }
    }
    keptName[0] = 0;
    NoteWritable = FALSE;
    return IDS_NOTREAD;
}

// ---------------------------------------------------------------------------------------------
// The reason for an error code of the file calls, in the person's words.
static UINT WhyFailed(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
        return IDS_WHY_FULL;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return IDS_WHY_READONLY;
    }
    return IDS_WHY_ERROR;
}
