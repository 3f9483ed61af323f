/* setuplauncher: finds the desktop Application Manager through its App Paths entry and starts it
   with the quoted path of the Setup.ini in the current directory, which installs stashpoint. */
#include <windows.h>
#include <shellapi.h>
#include <string.h>

/* The App Paths entry of the Application Manager; its default value is the program's full path. */
static const char AppPathsKey[] =
    "software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

static const char FindFailedText[] = "Unable to find Application Manager for PocketPC Applications";
static const char LaunchFailedText[] =
    "Unable to Launch Application Manager for PocketPC Applications";

/* Exit codes: how far the launcher got. */
#define LAUNCH_STARTED 0
#define LAUNCH_NO_KEY 1
#define LAUNCH_NO_PATH 2
#define LAUNCH_FAILED 3

static int Fail(const char* text, int code) {
    MessageBoxA(NULL, text, "Error", MB_OK);
    return code;
}

/* The launcher's whole work; returns the exit code. */
int LaunchApplicationManager(void) {
    HKEY key;
    char path[261];
    char directory[258];
    char SetupParameters[1 + 257 + 11 + 1];
    DWORD type;
    DWORD size = sizeof(path);
    DWORD length;
    LONG result;
    SHELLEXECUTEINFOA info;

    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AppPathsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return Fail(FindFailedText, LAUNCH_NO_KEY);
    }

    result = RegQueryValueExA(key, NULL, NULL, &type, (LPBYTE)path, &size);
    RegCloseKey(key);
    /* A value stored without its zero comes back without one: it cannot be used as a path. */
    if (result != ERROR_SUCCESS || size > sizeof(path) || memchr(path, '\0', size) == NULL) {
        return Fail(FindFailedText, LAUNCH_NO_PATH);
    }

    /* A directory that does not fit (the call then gives the size it needs) or cannot be read
       leaves nothing to build the parameters from; a quote in it would end the quoted path early
       and let the folder's name add parameters of its own. */
    length = GetCurrentDirectoryA(sizeof(directory), directory);
    if (length == 0 || length >= sizeof(directory) || strchr(directory, '"') != NULL) {
        return Fail(LaunchFailedText, LAUNCH_FAILED);
    }

    SetupParameters[0] = '\0';
    strcat(SetupParameters, "\"");
    strcat(SetupParameters, directory);
    strcat(SetupParameters, "\\Setup.ini\"");

    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = 0;
    info.hwnd = NULL;
    info.lpVerb = NULL;
    info.lpFile = path;
    info.lpParameters = SetupParameters;
    info.lpDirectory = NULL;
    info.nShow = SW_SHOWDEFAULT;

    OutputDebugStringA("Launching ");
    OutputDebugStringA(info.lpFile);
    OutputDebugStringA(" ");
    OutputDebugStringA(info.lpParameters);
    OutputDebugStringA("\n");

    if (!ShellExecuteExA(&info)) {
        return Fail(LaunchFailedText, LAUNCH_FAILED);
    }
    return LAUNCH_STARTED;
}

/* The launcher has no window: none of the start-up's arguments changes what it does. */
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
    (void)hInstance;
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nShowCmd;
    return LaunchApplicationManager();
}
