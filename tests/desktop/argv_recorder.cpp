// Stands in for the Application Manager: writes its process id, its current directory and its
// argument vector, each ended by a zero byte, to the file named by ARGV_RECORDER_OUTPUT. It writes
// a side file and renames it, so the record appears only when complete.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* target = std::getenv("ARGV_RECORDER_OUTPUT");
    if (target == nullptr) {
        return 2;
    }
    std::string record = std::to_string(getpid());
    record.push_back('\0');
    char directory[4096];
    record += getcwd(directory, sizeof(directory)) != nullptr ? directory : "(unknown)";
    record.push_back('\0');
    for (int i = 0; i < argc; ++i) {
        record += argv[i];
        record.push_back('\0');
    }
    std::string partial = std::string(target) + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return 3;
    }
    bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    if (std::fclose(file) != 0 || !written) {
        return 4;
    }
    return std::rename(partial.c_str(), target) == 0 ? 0 : 5;
}
