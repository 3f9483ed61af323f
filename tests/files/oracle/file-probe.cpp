// file-probe.cpp - records what the desktop's file calls answer, case by case, in a scratch
// folder: CreateFileW's creation dispositions and sharing, reads and writes at and past the end,
// the file pointer, the end of file, sizes, flushing, closing, deleting, moving, copying,
// folders, attributes and finding. One line per observation: "name: result error".
// Build/run: scripts/run-probe.sh tests/files/oracle/file-probe.cpp
// tests/files/oracle/file-probe.out
#include <windows.h>
#include <stdio.h>
#include <wchar.h>
#include <fcntl.h>
#include <io.h>

static wchar_t g_root[MAX_PATH];

static const wchar_t* at(const wchar_t* rest) {
    static wchar_t buf[4][MAX_PATH * 2];
    static int n;
    wchar_t* b = buf[n++ % 4];
    swprintf(b, MAX_PATH * 2, L"%ls\\%ls", g_root, rest);
    return b;
}
static void line(const char* what, long long result, DWORD error) {
    printf("%s: %lld %lu\n", what, result, (unsigned long)error);
    fflush(stdout);
}
static HANDLE open(const char* what, const wchar_t* name, DWORD access, DWORD share,
                   DWORD disposition) {
    SetLastError(0xdead);
    HANDLE h = CreateFileW(at(name), access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD e = GetLastError();
    line(what, h == INVALID_HANDLE_VALUE ? -1 : 1, e);
    return h;
}
static void put(const wchar_t* name, const char* text) {
    HANDLE h = CreateFileW(at(name), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    WriteFile(h, text, (DWORD)strlen(text), &n, NULL);
    CloseHandle(h);
}
static long long sizeOf(const wchar_t* name) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(at(name), GetFileExInfoStandard, &d))
        return -1;
    return ((long long)d.nFileSizeHigh << 32) | d.nFileSizeLow;
}
#define CALL(what, expr)                                                                           \
    do {                                                                                           \
        SetLastError(0xdead);                                                                      \
        long long r_ = (long long)(expr);                                                          \
        line(what, r_, GetLastError());                                                            \
    } while (0)

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    swprintf(g_root, MAX_PATH, L"%lsfileprobe%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(g_root, NULL);

    // Creation dispositions, on a missing and on an existing file.
    HANDLE h;
    h = open("create-new missing", L"a.txt", GENERIC_WRITE, 0, CREATE_NEW);
    CloseHandle(h);
    h = open("create-new existing", L"a.txt", GENERIC_WRITE, 0, CREATE_NEW);
    put(L"a.txt", "hello");
    h = open("create-always existing", L"a.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    CloseHandle(h);
    line("create-always existing: size after", sizeOf(L"a.txt"), 0);
    h = open("create-always missing", L"b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    CloseHandle(h);
    h = open("open-existing missing", L"c.txt", GENERIC_READ, 0, OPEN_EXISTING);
    put(L"a.txt", "hello");
    h = open("open-existing existing", L"a.txt", GENERIC_READ, 0, OPEN_EXISTING);
    CloseHandle(h);
    h = open("open-always existing", L"a.txt", GENERIC_READ, 0, OPEN_ALWAYS);
    CloseHandle(h);
    line("open-always existing: size after", sizeOf(L"a.txt"), 0);
    h = open("open-always missing", L"d.txt", GENERIC_READ, 0, OPEN_ALWAYS);
    CloseHandle(h);
    h = open("truncate-existing missing", L"e.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING);
    h = open("truncate-existing existing", L"a.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING);
    CloseHandle(h);
    line("truncate-existing existing: size after", sizeOf(L"a.txt"), 0);
    h = open("truncate-existing read-only access", L"a.txt", GENERIC_READ, 0, TRUNCATE_EXISTING);
    CloseHandle(h);
    h = open("disposition 0", L"a.txt", GENERIC_READ, 0, 0);
    h = open("disposition 6", L"a.txt", GENERIC_READ, 0, 6);
    h = open("missing folder on the way", L"nofolder\\a.txt", GENERIC_READ, 0, OPEN_EXISTING);
    h = open("missing folder on the way, create", L"nofolder\\a.txt", GENERIC_WRITE, 0,
             CREATE_ALWAYS);
    h = open("name with ?", L"a?b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    h = open("name with <", L"a<b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    h = open("name with |", L"a|b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    h = open("name with \"", L"a\"b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    h = open("name with control character",
             L"a\x01"
             L"b.txt",
             GENERIC_WRITE, 0, CREATE_ALWAYS);
    CreateDirectoryW(at(L"sub"), NULL);
    h = open("open a folder as a file", L"sub", GENERIC_READ, 0, OPEN_EXISTING);
    h = open("create a file over a folder", L"sub", GENERIC_WRITE, 0, CREATE_ALWAYS);
    h = open("a file as a folder on the way", L"a.txt\\x.txt", GENERIC_READ, 0, OPEN_EXISTING);
    h = open("trailing backslash on a file", L"a.txt\\", GENERIC_READ, 0, OPEN_EXISTING);
    h = open("forward slash separator", L"sub/../a.txt", GENERIC_READ, 0, OPEN_EXISTING);
    CloseHandle(h);
    SetLastError(0xdead);
    h = CreateFileW(NULL, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    line("null name", h == INVALID_HANDLE_VALUE ? -1 : 1, GetLastError());
    SetLastError(0xdead);
    h = CreateFileW(L"", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    line("empty name", h == INVALID_HANDLE_VALUE ? -1 : 1, GetLastError());

    // Long names and long paths.
    {
        wchar_t name[300];
        for (int i = 0; i < 255; i++)
            name[i] = L'n';
        name[255] = 0;
        h = open("a 255-character name", name, GENERIC_WRITE, 0, CREATE_ALWAYS);
        CloseHandle(h);
        name[255] = L'n';
        name[256] = 0;
        h = open("a 256-character name", name, GENERIC_WRITE, 0, CREATE_ALWAYS);
        wchar_t path[400];
        int rootLength = (int)wcslen(g_root) + 1;
        int fill = 259 - rootLength;
        for (int i = 0; i < fill; i++)
            path[i] = L'p';
        path[fill] = 0;
        h = open("a path of 259 characters", path, GENERIC_WRITE, 0, CREATE_ALWAYS);
        CloseHandle(h);
        path[fill] = L'p';
        path[fill + 1] = 0;
        h = open("a path of 260 characters", path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    }

    // Sharing.
    put(L"s.txt", "shared");
    HANDLE first = open("share: first, read, share read", L"s.txt", GENERIC_READ, FILE_SHARE_READ,
                        OPEN_EXISTING);
    h = open("share: second read, share read", L"s.txt", GENERIC_READ, FILE_SHARE_READ,
             OPEN_EXISTING);
    CloseHandle(h);
    h = open("share: second write, share read|write", L"s.txt", GENERIC_WRITE,
             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    CloseHandle(h);
    h = open("share: second read, share 0", L"s.txt", GENERIC_READ, 0, OPEN_EXISTING);
    CloseHandle(h);
    CALL("share: delete while open without share-delete", DeleteFileW(at(L"s.txt")));
    CALL("share: move while open", MoveFileW(at(L"s.txt"), at(L"s2.txt")));
    CloseHandle(first);
    first = open("share: first, write, share 0", L"s.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    h = open("share: second read while exclusive", L"s.txt", GENERIC_READ,
             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    CloseHandle(h);
    h = open("share: create-always while exclusive", L"s.txt", GENERIC_WRITE,
             FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
    CloseHandle(h);
    CALL("share: copy from while exclusive", CopyFileW(at(L"s.txt"), at(L"s3.txt"), FALSE));
    CloseHandle(first);
    first = open("share: first, write, share read", L"s.txt", GENERIC_WRITE, FILE_SHARE_READ,
                 OPEN_EXISTING);
    h = open("share: second read, share read (writer open)", L"s.txt", GENERIC_READ,
             FILE_SHARE_READ, OPEN_EXISTING);
    CloseHandle(h);
    h = open("share: second read, share read|write (writer open)", L"s.txt", GENERIC_READ,
             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    CloseHandle(h);
    CloseHandle(first);

    // Reading, writing, the pointer and the end.
    put(L"r.txt", "0123456789");
    h = CreateFileW(at(L"r.txt"), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    char buf[64] = {0};
    DWORD n = 77;
    CALL("read 4", ReadFile(h, buf, 4, &n, NULL));
    line("read 4: count", n, 0);
    CALL("pointer after read 4", SetFilePointer(h, 0, NULL, FILE_CURRENT));
    CALL("seek end -2", SetFilePointer(h, -2, NULL, FILE_END));
    n = 77;
    CALL("read 4 at end-2", ReadFile(h, buf, 4, &n, NULL));
    line("read 4 at end-2: count", n, 0);
    n = 77;
    CALL("read at end", ReadFile(h, buf, 4, &n, NULL));
    line("read at end: count", n, 0);
    CALL("seek past end", SetFilePointer(h, 100, NULL, FILE_BEGIN));
    n = 77;
    CALL("read past end", ReadFile(h, buf, 4, &n, NULL));
    line("read past end: count", n, 0);
    CALL("seek negative", SetFilePointer(h, -5, NULL, FILE_BEGIN));
    CALL("pointer after negative seek", SetFilePointer(h, 0, NULL, FILE_CURRENT));
    CALL("seek bad method", SetFilePointer(h, 0, NULL, 3));
    LONG high = 0;
    CALL("seek with high 0", SetFilePointer(h, 3, &high, FILE_BEGIN));
    line("seek with high 0: high", high, 0);
    n = 77;
    CALL("write on a read handle", WriteFile(h, "x", 1, &n, NULL));
    line("write on a read handle: count", n, 0);
    CALL("flush a read handle", FlushFileBuffers(h));
    CALL("set end on a read handle", SetEndOfFile(h));
    DWORD sizeHigh = 77;
    CALL("size", GetFileSize(h, &sizeHigh));
    line("size: high", sizeHigh, 0);
    CALL("size, no high", GetFileSize(h, NULL));
    n = 77;
    CALL("read 0 bytes", ReadFile(h, buf, 0, &n, NULL));
    line("read 0 bytes: count", n, 0);
    CloseHandle(h);
    h = CreateFileW(at(L"r.txt"), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    n = 77;
    CALL("read on a write handle", ReadFile(h, buf, 4, &n, NULL));
    line("read on a write handle: count", n, 0);
    CALL("write handle: seek 15", SetFilePointer(h, 15, NULL, FILE_BEGIN));
    n = 77;
    CALL("write past end", WriteFile(h, "AB", 2, &n, NULL));
    line("write past end: count", n, 0);
    CALL("size after write past end", GetFileSize(h, NULL));
    CALL("seek 4", SetFilePointer(h, 4, NULL, FILE_BEGIN));
    CALL("set end at 4", SetEndOfFile(h));
    CALL("size after set end at 4", GetFileSize(h, NULL));
    CALL("pointer after set end", SetFilePointer(h, 0, NULL, FILE_CURRENT));
    CALL("seek 8", SetFilePointer(h, 8, NULL, FILE_BEGIN));
    CALL("set end at 8 (grows)", SetEndOfFile(h));
    CALL("size after set end at 8", GetFileSize(h, NULL));
    CALL("flush a write handle", FlushFileBuffers(h));
    n = 77;
    CALL("write 0 bytes", WriteFile(h, "", 0, &n, NULL));
    line("write 0 bytes: count", n, 0);
    CALL("close", CloseHandle(h));
    CALL("close again", CloseHandle(h));
    n = 77;
    CALL("read a closed handle", ReadFile(h, buf, 4, &n, NULL));
    CALL("size of a closed handle", GetFileSize(h, NULL));
    CALL("close invalid handle value", CloseHandle(INVALID_HANDLE_VALUE));
    h = CreateFileW(at(L"r.txt"), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    memset(buf, 0, sizeof buf);
    n = 0;
    ReadFile(h, buf, sizeof buf, &n, NULL);
    printf("contents after: %lu bytes:", (unsigned long)n);
    for (DWORD i = 0; i < n; i++)
        printf(" %02x", (unsigned char)buf[i]);
    printf("\n");
    CloseHandle(h);
    h = CreateFileW(at(L"r.txt"), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    n = 77;
    CALL("read+write handle: write", WriteFile(h, "zz", 2, &n, NULL));
    CALL("read+write handle: seek 0", SetFilePointer(h, 0, NULL, FILE_BEGIN));
    n = 77;
    CALL("read+write handle: read", ReadFile(h, buf, 3, &n, NULL));
    line("read+write handle: read count", n, 0);
    CloseHandle(h);

    // Deleting, moving, copying.
    CALL("delete missing", DeleteFileW(at(L"nothere.txt")));
    CALL("delete in a missing folder", DeleteFileW(at(L"nofolder\\x.txt")));
    CALL("delete a folder", DeleteFileW(at(L"sub")));
    put(L"del.txt", "x");
    CALL("delete a file", DeleteFileW(at(L"del.txt")));
    put(L"m1.txt", "one");
    put(L"m2.txt", "two");
    CALL("move onto an existing file", MoveFileW(at(L"m1.txt"), at(L"m2.txt")));
    CALL("move missing", MoveFileW(at(L"nothere.txt"), at(L"m3.txt")));
    CALL("move a file", MoveFileW(at(L"m1.txt"), at(L"m3.txt")));
    CALL("move a file into a missing folder", MoveFileW(at(L"m3.txt"), at(L"nofolder\\m3.txt")));
    CALL("move a file into a folder", MoveFileW(at(L"m3.txt"), at(L"sub\\m3.txt")));
    CreateDirectoryW(at(L"mdir"), NULL);
    put(L"mdir\\inside.txt", "in");
    CALL("move a folder", MoveFileW(at(L"mdir"), at(L"mdir2")));
    CALL("move a folder: its file follows", GetFileAttributesW(at(L"mdir2\\inside.txt")));
    CALL("move a folder into itself", MoveFileW(at(L"mdir2"), at(L"mdir2\\deeper")));
    CALL("move onto itself", MoveFileW(at(L"m2.txt"), at(L"m2.txt")));
    CALL("move, other case", MoveFileW(at(L"m2.txt"), at(L"M2.TXT")));
    CALL("copy fail-if-exists onto an existing file", CopyFileW(at(L"a.txt"), at(L"M2.TXT"), TRUE));
    CALL("copy over an existing file", CopyFileW(at(L"r.txt"), at(L"M2.TXT"), FALSE));
    line("copy over: size", sizeOf(L"M2.TXT"), 0);
    CALL("copy missing", CopyFileW(at(L"nothere.txt"), at(L"x.txt"), FALSE));
    CALL("copy a folder", CopyFileW(at(L"sub"), at(L"subcopy"), FALSE));
    CALL("copy onto a folder", CopyFileW(at(L"r.txt"), at(L"sub"), FALSE));
    CALL("copy onto itself", CopyFileW(at(L"r.txt"), at(L"r.txt"), FALSE));
    line("copy onto itself: size", sizeOf(L"r.txt"), 0);

    // Folders and attributes.
    CALL("mkdir", CreateDirectoryW(at(L"d1"), NULL));
    CALL("mkdir existing", CreateDirectoryW(at(L"d1"), NULL));
    CALL("mkdir over a file", CreateDirectoryW(at(L"a.txt"), NULL));
    CALL("mkdir missing parent", CreateDirectoryW(at(L"nofolder\\d2"), NULL));
    CALL("mkdir trailing backslash", CreateDirectoryW(at(L"d3\\"), NULL));
    put(L"d1\\f.txt", "f");
    CALL("rmdir not empty", RemoveDirectoryW(at(L"d1")));
    CALL("rmdir missing", RemoveDirectoryW(at(L"nothere")));
    CALL("rmdir a file", RemoveDirectoryW(at(L"a.txt")));
    DeleteFileW(at(L"d1\\f.txt"));
    CALL("rmdir empty", RemoveDirectoryW(at(L"d1")));
    CALL("attributes of a file", GetFileAttributesW(at(L"a.txt")));
    CALL("attributes of a folder", GetFileAttributesW(at(L"sub")));
    CALL("attributes missing", GetFileAttributesW(at(L"nothere.txt")));
    CALL("attributes in a missing folder", GetFileAttributesW(at(L"nofolder\\x.txt")));
    CALL("attributes, other case", GetFileAttributesW(at(L"A.TXT")));
    CALL("attributes with ?", GetFileAttributesW(at(L"a?.txt")));

    // Finding.
    CreateDirectoryW(at(L"find"), NULL);
    put(L"find\\one.txt", "1");
    put(L"find\\two.txt", "22");
    put(L"find\\three.dat", "333");
    CreateDirectoryW(at(L"find\\inner"), NULL);
    const wchar_t* patterns[] = {L"find\\*",       L"find\\*.*",    L"find\\*.txt", L"find\\t*",
                                 L"find\\?ne.txt", L"find\\none*",  L"find",        L"find\\",
                                 L"nofolder\\*",   L"find\\TWO.TXT"};
    for (const wchar_t* p : patterns) {
        WIN32_FIND_DATAW d;
        SetLastError(0xdead);
        HANDLE f = FindFirstFileW(at(p), &d);
        DWORD e = GetLastError();
        printf("find %ls: %s %lu:", p, f == INVALID_HANDLE_VALUE ? "none" : "found",
               (unsigned long)e);
        if (f != INVALID_HANDLE_VALUE) {
            do {
                printf(" %ls(%lx,%lu)", d.cFileName, (unsigned long)d.dwFileAttributes,
                       (unsigned long)d.nFileSizeLow);
            } while (FindNextFileW(f, &d));
            printf(" | end %lu", (unsigned long)GetLastError());
            SetLastError(0xdead);
            BOOL again = FindNextFileW(f, &d);
            printf(" | again %d %lu", again, (unsigned long)GetLastError());
            SetLastError(0xdead);
            BOOL closed = FindClose(f);
            printf(" | close %d %lu", closed, (unsigned long)GetLastError());
            SetLastError(0xdead);
            closed = FindClose(f);
            printf(" | close again %d %lu", closed, (unsigned long)GetLastError());
        }
        printf("\n");
        fflush(stdout);
    }
    {
        WIN32_FIND_DATAW d;
        HANDLE f = FindFirstFileW(at(L"find\\*"), &d);
        CALL("close a search with CloseHandle", CloseHandle(f));
        f = FindFirstFileW(at(L"find\\*"), &d);
        CALL("FindClose on a file handle",
             FindClose(CreateFileW(at(L"a.txt"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                   0, NULL)));
        FindClose(f);
    }
    printf("file probe: done\n");
    return 0;
}
