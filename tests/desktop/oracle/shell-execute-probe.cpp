// shell-execute-probe.cpp - what a real Win32 shell's ShellExecuteExA does with what setuplauncher
// hands it (fMask 0, no verb, a program path, one quoted parameter, SW_SHOWDEFAULT): the command
// line, arguments, show command and folder the started program receives (s lines), a quoted or
// extension-less lpFile, and its failures with fMask 0 (an error box of its own?) and with
// SEE_MASK_FLAG_NO_UI (f lines). The started program is this probe again, as a child that writes
// what it received to a file.
// Run: scripts/run-probe.sh tests/desktop/oracle/shell-execute-probe.cpp OUT
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>

static const wchar_t kChildOut[] = L"SHELL_PROBE_CHILD_OUT";

static std::string narrow(const wchar_t* s) {
    std::string o;
    for (; *s; ++s)
        o += (*s >= 0x20 && *s < 0x7F) ? (char)*s : '?';
    return o;
}

// The child: what it was started with, into the file the parent named.
static int child(const wchar_t* outPath) {
    FILE* f = _wfopen(outPath, L"w");
    if (!f)
        return 3;
    fprintf(f, "command line: [%s]\n", narrow(GetCommandLineW()).c_str());
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i)
        fprintf(f, "argv[%d]: [%s]\n", i, narrow(argv[i]).c_str());
    STARTUPINFOW si;
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    fprintf(f, "show: STARTF_USESHOWWINDOW=%d wShowWindow=%d\n",
            (si.dwFlags & STARTF_USESHOWWINDOW) != 0, si.wShowWindow);
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    fprintf(f, "folder: [%s]\n", narrow(dir).c_str());
    fclose(f);
    return 0;
}

// Error boxes that the shell shows on the caller's thread, closed as they come.
static volatile LONG g_watching = 1;
static BOOL CALLBACK closeBox(HWND w, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[64];
    GetClassNameW(w, cls, 64);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && !lstrcmpW(cls, L"#32770")) {
        wchar_t caption[256], text[512] = L"";
        GetWindowTextW(w, caption, 256);
        GetDlgItemTextW(w, 0xFFFF, text, 512);
        printf("   an error box: caption [%s] text [%s]\n", narrow(caption).c_str(),
               narrow(text).c_str());
        fflush(stdout);
        PostMessageW(w, WM_COMMAND, IDOK, 0);
        PostMessageW(w, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
static DWORD WINAPI watcher(void*) {
    while (g_watching) {
        EnumWindows(closeBox, 0);
        Sleep(100);
    }
    return 0;
}

static std::string g_dir;  // "C:\probe dir"
static std::wstring g_out; // the child's file
static void run(const char* label, const char* file, const char* parameters, ULONG mask) {
    DeleteFileW(g_out.c_str());
    SHELLEXECUTEINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWDEFAULT;
    SetLastError(0);
    BOOL ok = ShellExecuteExA(&info);
    DWORD error = GetLastError();
    printf("%s: lpFile [%s] lpParameters [%s] fMask %#lx: returned %d error=%lu hInstApp=%lld\n",
           label, file ? file : "(null)", parameters ? parameters : "(null)", mask, ok,
           ok ? 0 : error, (long long)(INT_PTR)info.hInstApp);
    if (ok) {
        FILE* f = NULL;
        for (int i = 0; i < 100 && !f; ++i) {
            Sleep(100);
            f = _wfopen(g_out.c_str(), L"r");
        }
        char line[1024];
        if (!f)
            printf("   the child wrote nothing\n");
        while (f && fgets(line, sizeof line, f))
            printf("   %s", line);
        if (f)
            fclose(f);
    }
    fflush(stdout);
}
static void run(const char* label, const std::string& file, const char* parameters, ULONG mask) {
    run(label, file.c_str(), parameters, mask);
}

int wmain() {
    wchar_t outPath[MAX_PATH];
    if (GetEnvironmentVariableW(kChildOut, outPath, MAX_PATH))
        return child(outPath);
    _setmode(_fileno(stdout), _O_BINARY);

    g_dir = "C:\\probe dir";
    CreateDirectoryA(g_dir.c_str(), NULL);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    CopyFileW(self, L"C:\\probe dir\\child.exe", FALSE);
    CopyFileW(self, L"C:\\probe dir\\other name.exe", FALSE);
    g_out = L"C:\\probe dir\\child.out";
    SetEnvironmentVariableW(kChildOut, g_out.c_str());
    SetCurrentDirectoryA("C:\\");
    CreateThread(NULL, 0, watcher, NULL, 0, NULL);

    const char* setup = "\"C:\\probe dir\\Setup.ini\"";
    run("s1 the path as App Paths holds it", g_dir + "\\child.exe", setup, 0);
    run("s2 a blank in the program's name", g_dir + "\\other name.exe", setup, 0);
    run("s3 the path in quotes", "\"" + g_dir + "\\child.exe\"", setup, 0);
    run("s4 the path without .exe", g_dir + "\\child", setup, 0);
    run("s5 at a drive root", g_dir + "\\child.exe", "\"C:\\\\Setup.ini\"", 0);
    run("s6 no parameters", g_dir + "\\child.exe", NULL, 0);
    run("s7 a quoted path with blanks in quotes", "\"" + g_dir + "\\other name.exe\"", setup, 0);

    run("f1 a program that is not there", g_dir + "\\missing.exe", setup, 0);
    run("f2 the same with SEE_MASK_FLAG_NO_UI", g_dir + "\\missing.exe", setup,
        SEE_MASK_FLAG_NO_UI);
    run("f3 a folder that is not there", "C:\\no such dir\\child.exe", setup, 0);
    run("f4 the same with SEE_MASK_FLAG_NO_UI", "C:\\no such dir\\child.exe", setup,
        SEE_MASK_FLAG_NO_UI);
    run("f5 an empty lpFile", "", setup, SEE_MASK_FLAG_NO_UI);
    run("f6 an empty lpFile with fMask 0", "", setup, 0);
    run("f7 no lpFile", (const char*)NULL, setup, SEE_MASK_FLAG_NO_UI);
    run("f8 an empty lpFile, no parameters", "", NULL, SEE_MASK_FLAG_NO_UI);
    run("f9 an lpFile of two quotes", "\"\"", setup, SEE_MASK_FLAG_NO_UI);
    g_watching = 0;
    Sleep(200);
    printf("shell execute probe: done\n");
    return 0;
}
