// The note's file, \My Documents\Notes.txt: UTF-16LE text after a byte-order mark. Read whole at
// the start; written whole to a new file that is flushed and then moved into place, so that a
// power cut at any point leaves the old note or the new one. What Notes cannot read is never
// written over: it is kept aside, whole, under another name.
#include "notes.h"

#include <stdlib.h>

WCHAR NotePath[MAX_PATH];
BOOL NoteWritable = TRUE;

// Beside the note: the new note while it is written, the old one while the new one moves in.
static WCHAR NewPath[MAX_PATH];
static WCHAR OldPath[MAX_PATH];
// The folder they are in, \My Documents.
static WCHAR NoteFolder[MAX_PATH];

static const BYTE ByteOrderMark[2] = {0xFF, 0xFE};

static BOOL Exists(LPCWSTR path);
static BOOL JoinPath(WCHAR* path, LPCWSTR folder, LPCWSTR name);
static UINT KeepAside(DWORD* error, WCHAR* keptName);
static UINT WhyFailed(DWORD error);

// ---------------------------------------------------------------------------------------------
// The note's folder (made when the device has none) and the names of its files.
BOOL FindNoteFiles(void) {
    WCHAR name[MAX_PATH] = {0};

    if (!SHGetSpecialFolderPath(NULL, NoteFolder, CSIDL_PERSONAL, TRUE)) {
        return FALSE;
    }
    LoadStringW(Instance, IDS_NOTEFILE, name, MAX_PATH);
    if (!JoinPath(NotePath, NoteFolder, name)) {
        return FALSE;
    }
    LoadStringW(Instance, IDS_NEWFILE, name, MAX_PATH);
    if (!JoinPath(NewPath, NoteFolder, name)) {
        return FALSE;
    }
    LoadStringW(Instance, IDS_OLDFILE, name, MAX_PATH);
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
            DeleteFileW(NewPath);
        }
        if (oldNote) {
            DeleteFileW(OldPath);
        }
        return;
    }
    if (oldNote && newNote) {
        if (MoveFileW(NewPath, NotePath)) {
            DeleteFileW(OldPath);
        }
        return;
    }
    if (oldNote) {
        MoveFileW(OldPath, NotePath);
        return;
    }
    if (newNote) {
        DeleteFileW(NewPath);
    }
}

// ---------------------------------------------------------------------------------------------
// The note on file into the box. 0 when it was read or there is none yet; else the report for
// the person (IDS_KEPTASIDE or IDS_NOTREAD), with its reason, the error code and the name the
// file was kept under.
UINT ReadNote(HWND box, UINT* reason, DWORD* error, WCHAR* keptName) {
    HANDLE file;
    DWORD size;
    DWORD read = 0;
    BYTE* bytes;
    WCHAR* text;
    DWORD length;
    DWORD i;

    NoteWritable = TRUE;
    file = CreateFileW(NotePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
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
    bytes = (BYTE*)malloc(size + 2);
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
        free(bytes);
        NoteWritable = FALSE;
        *reason = IDS_WHY_NOTOPENED;
        return IDS_NOTREAD;
    }
    CloseHandle(file);
    if (size == 0) {
        free(bytes);
        return 0;
    }
    // UTF-16LE after its mark, and no zero inside, which the box would cut the note at.
    if (size < 2 || size % 2 != 0 || bytes[0] != ByteOrderMark[0] || bytes[1] != ByteOrderMark[1]) {
        free(bytes);
        *reason = IDS_WHY_NOTTEXT;
        return KeepAside(error, keptName);
    }
    text = (WCHAR*)(bytes + 2);
    length = (size - 2) / 2;
    for (i = 0; i < length; i++) {
        text[i] = (WCHAR)(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        if (text[i] == 0) {
            free(bytes);
            *reason = IDS_WHY_NOTTEXT;
            return KeepAside(error, keptName);
        }
    }
    text[length] = 0;
    SetWindowTextW(box, text);
    free(bytes);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The box's text to the note's file: written to the new file, flushed, the old note moved aside,
// the new one moved into place, the old one deleted. 0 when the note is on file; else the
// reason's string, with the error code.
UINT WriteNote(HWND box, DWORD* error) {
    HANDLE file;
    WCHAR* text;
    int length;
    DWORD attributes;
    DWORD written = 0;
    BOOL whole;

    *error = 0;
    if (!NoteWritable) {
        return IDS_WHY_NOTREAD;
    }
    if (!SendMessageW(box, EM_GETMODIFY, 0, 0)) {
        return 0;
    }
    attributes = GetFileAttributesW(NotePath);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        *error = ERROR_ACCESS_DENIED;
        return IDS_WHY_READONLY;
    }
    length = GetWindowTextLengthW(box);
    text = (WCHAR*)malloc((length + 1) * sizeof(WCHAR));
    if (!text) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return IDS_WHY_ERROR;
    }
    GetWindowTextW(box, text, length + 1);

    DeleteFileW(NewPath);
    file = CreateFileW(NewPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        free(text);
        return WhyFailed(*error);
    }
    whole = WriteFile(file, ByteOrderMark, 2, &written, NULL) && written == 2;
    if (whole) {
        whole = WriteFile(file, text, length * sizeof(WCHAR), &written, NULL) &&
                written == length * sizeof(WCHAR);
    }
    if (whole) {
        whole = FlushFileBuffers(file);
    }
    if (!whole) {
        *error = GetLastError();
    }
    CloseHandle(file);
    free(text);
    if (!whole) {
        DeleteFileW(NewPath);
        return WhyFailed(*error);
    }

    if (attributes != INVALID_FILE_ATTRIBUTES) {
        DeleteFileW(OldPath);
        if (!MoveFileW(NotePath, OldPath)) {
            *error = GetLastError();
            DeleteFileW(NewPath);
            return WhyFailed(*error);
        }
    }
    if (!MoveFileW(NewPath, NotePath)) {
        *error = GetLastError();
        MoveFileW(OldPath, NotePath);
        DeleteFileW(NewPath);
        return WhyFailed(*error);
    }
    DeleteFileW(OldPath);
    SendMessageW(box, EM_SETMODIFY, FALSE, 0);
    return 0;
}

// ---------------------------------------------------------------------------------------------
static BOOL Exists(LPCWSTR path) {
    DWORD attributes = GetFileAttributesW(path);

    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ---------------------------------------------------------------------------------------------
// folder\name into a path of MAX_PATH characters; FALSE, with the error, when it does not fit.
static BOOL JoinPath(WCHAR* path, LPCWSTR folder, LPCWSTR name) {
    if (lstrlenW(folder) + 1 + lstrlenW(name) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    wsprintfW(path, TEXT("%s\\%s"), folder, name);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// A note Notes cannot read moves, whole, to the first free "Notes (n).txt", and the note starts
// empty. Where it cannot move, it stays, and Notes writes nothing over it.
static UINT KeepAside(DWORD* error, WCHAR* keptName) {
    WCHAR format[MAX_PATH] = {0};
    WCHAR name[TEXT_LIMIT] = {0};
    int n;

    LoadStringW(Instance, IDS_KEPTFILE, format, MAX_PATH);
    for (n = 1; n < 100; n++) {
        wsprintfW(name, format, n);
        if (!JoinPath(keptName, NoteFolder, name)) {
            *error = GetLastError();
            break;
        }
        if (MoveFileW(NotePath, keptName)) {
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
