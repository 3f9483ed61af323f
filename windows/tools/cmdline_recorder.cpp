// Stands in for the Application Manager in the Wine test: writes the command line it was started
// with, exactly as the system hands it over, to the file named by CMDLINE_RECORDER_OUTPUT. It
// writes a side file first and renames it, so the file appears only once it is complete.
#include <windows.h>
#include <string.h>

int main() {
    char target[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("CMDLINE_RECORDER_OUTPUT", target, sizeof(target));
    if (n == 0 || n >= sizeof(target))
        return 2;
    char partial[MAX_PATH + 8];
    strcpy(partial, target);
    strcat(partial, ".part");
    const char* line = GetCommandLineA();
    HANDLE file =
        CreateFileA(partial, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    BOOL ok = WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
    CloseHandle(file);
    if (!ok || written != strlen(line))
        return 4;
    return MoveFileExA(partial, target, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
