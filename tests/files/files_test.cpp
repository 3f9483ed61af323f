// The file calls over the device's store: creation dispositions and sharing, reading and writing
// at and past the end, the file pointer, names and folders, finding, and the store's edge that no
// path crosses. Each row cites the line of oracle/file-probe.out (the desktop, under Wine) it was
// measured on, or the handheld's documentation where the handheld differs
// (docs/handheld-differences.md, "Paths and the store").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <shlobj.h>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/open_files.h"
#include "pocket/device.h"
#include "runtime/kernel.h"
#include "runtime/text.h"
#include "text/utf.h"

namespace fs = std::filesystem;

namespace {

// A fresh device whose store the tests fill and look at from the host.
class Files : public ::testing::Test {
  protected:
    Files() : device_(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}) {}
    fs::path store() const { return pocket::kernel::kernel().store.root(); }
    void put(const fs::path& relative, const std::string& bytes) const {
        fs::create_directories((store() / relative).parent_path());
        std::ofstream(store() / relative, std::ios::binary) << bytes;
    }
    std::string contents(const fs::path& relative) const {
        std::ifstream in(store() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    pocket::Device& device() { return device_; }

  private:
    pocket::Device device_;
};

HANDLE open(const char16_t* path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Outcome {
    long long result;
    DWORD error;
};

// Runs a call with a known last error before it, so that a call that leaves it alone shows.
constexpr DWORD kUntouched = 0xDEAD;
Outcome run(const std::function<long long()>& call) {
    SetLastError(kUntouched);
    long long result = call();
    return {result, GetLastError()};
}

long long opened(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    CloseHandle(h);
    return 1;
}

// ---- CreateFileW: dispositions -------------------------------------------------------------

struct DispositionRow {
    const char* cite; // file-probe.out
    DWORD disposition;
    bool exists;
    DWORD access;
    long long result; // 1 opened, -1 refused
    DWORD error;
    long long sizeAfter; // of a file that held "hello"; -1: no file
};

TEST_F(Files, EachCreationDispositionOpensCreatesOrRefusesAsMeasured) {
    const DispositionRow rows[] = {
        {"create-new missing", CREATE_NEW, false, GENERIC_WRITE, 1, NO_ERROR, 0},
        {"create-new existing", CREATE_NEW, true, GENERIC_WRITE, -1, ERROR_FILE_EXISTS, 5},
        {"create-always existing", CREATE_ALWAYS, true, GENERIC_WRITE, 1, ERROR_ALREADY_EXISTS, 0},
        {"create-always missing", CREATE_ALWAYS, false, GENERIC_WRITE, 1, NO_ERROR, 0},
        {"open-existing missing", OPEN_EXISTING, false, GENERIC_READ, -1, ERROR_FILE_NOT_FOUND, -1},
        {"open-existing existing", OPEN_EXISTING, true, GENERIC_READ, 1, NO_ERROR, 5},
        {"open-always existing", OPEN_ALWAYS, true, GENERIC_READ, 1, ERROR_ALREADY_EXISTS, 5},
        {"open-always missing", OPEN_ALWAYS, false, GENERIC_READ, 1, NO_ERROR, 0},
        {"truncate-existing missing", TRUNCATE_EXISTING, false, GENERIC_WRITE, -1,
         ERROR_FILE_NOT_FOUND, -1},
        {"truncate-existing existing", TRUNCATE_EXISTING, true, GENERIC_WRITE, 1, NO_ERROR, 0},
        {"truncate-existing read-only access", TRUNCATE_EXISTING, true, GENERIC_READ, 1, NO_ERROR,
         0},
        {"disposition 0", 0, true, GENERIC_READ, -1, ERROR_INVALID_PARAMETER, 5},
        {"disposition 6", 6, true, GENERIC_READ, -1, ERROR_INVALID_PARAMETER, 5},
    };
    for (const DispositionRow& row : rows) {
        SCOPED_TRACE(row.cite);
        std::error_code ignored;
        fs::remove(store() / "My Documents" / "a.txt", ignored);
        if (row.exists) {
            put("My Documents/a.txt", "hello");
        }
        Outcome o = run(
            [&] { return opened(open(u"\\My Documents\\a.txt", row.access, 0, row.disposition)); });
        EXPECT_EQ(o.result, row.result);
        EXPECT_EQ(o.error, row.error);
        long long size =
            fs::exists(store() / "My Documents" / "a.txt")
                ? static_cast<long long>(fs::file_size(store() / "My Documents" / "a.txt"))
                : -1;
        EXPECT_EQ(size, row.sizeAfter);
    }
}

// ---- Names --------------------------------------------------------------------------------

struct NameRow {
    const char* cite;
    std::u16string path;
    DWORD error; // of CreateFileW(OPEN_ALWAYS) and GetFileAttributesW alike
};

TEST_F(Files, NamesThatCannotBeAreRefusedWithTheirCodes) {
    put("My Documents/a.txt", "a");
    const NameRow rows[] = {
        {"missing folder on the way", u"\\nofolder\\a.txt", ERROR_PATH_NOT_FOUND},
        {"a file as a folder on the way", u"\\My Documents\\a.txt\\x.txt", ERROR_PATH_NOT_FOUND},
        {"name with ?", u"\\My Documents\\a?b.txt", ERROR_INVALID_NAME},
        {"name with <", u"\\My Documents\\a<b.txt", ERROR_INVALID_NAME},
        {"name with |", u"\\My Documents\\a|b.txt", ERROR_INVALID_NAME},
        {"name with \"", u"\\My Documents\\a\"b.txt", ERROR_INVALID_NAME},
        {"name with control character", u"\\My Documents\\a\x01z.txt", ERROR_INVALID_NAME},
        {"trailing backslash on a file", u"\\My Documents\\a.txt\\", ERROR_INVALID_NAME},
        {"empty name", u"", ERROR_PATH_NOT_FOUND},
        // The handheld: a lone surrogate is no name the store can hold.
        {"handheld: a lone surrogate", std::u16string(u"\\My Documents\\a") + char16_t(0xD800),
         ERROR_INVALID_NAME},
        // The handheld's paths are at most MAX_PATH characters with the zero, a name 255; Wine
        // answers ERROR_FILE_NOT_FOUND for a name of 256 and opens a path of 260 ("a
        // 256-character name", "a path of 260 characters").
        {"handheld: a 256-character name", u"\\My Documents\\" + std::u16string(256, u'n'),
         ERROR_FILENAME_EXCED_RANGE},
        {"handheld: a path of 260 characters", u"\\My Documents\\" + std::u16string(246, u'p'),
         ERROR_FILENAME_EXCED_RANGE},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.cite);
        Outcome o =
            run([&] { return opened(open(row.path.c_str(), GENERIC_WRITE, 0, OPEN_ALWAYS)); });
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.error, row.error);
        o = run([&] { return static_cast<long long>(GetFileAttributesW(row.path.c_str())); });
        EXPECT_EQ(o.result, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(o.error, row.error);
    }
    Outcome none = run([] { return opened(open(nullptr, GENERIC_READ, 0, OPEN_EXISTING)); });
    EXPECT_EQ(none.error, DWORD{ERROR_PATH_NOT_FOUND}) << "null name";
}

// The longest name and path the handheld takes, and the separators and letters it reads alike.
TEST_F(Files, NamesAreFoundWithoutRegardToCaseAndEitherSeparator) {
    put("My Documents/Notes.txt", "n");
    struct Row {
        const char* cite;
        std::u16string path;
    } rows[] = {
        {"attributes, other case", u"\\MY DOCUMENTS\\notes.TXT"},
        {"forward slash separator", u"/My Documents/Notes.txt"},
        {"handheld: no current folder, a path is from the root", u"My Documents\\Notes.txt"},
        {"a doubled separator", u"\\My Documents\\\\Notes.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cite);
        EXPECT_EQ(GetFileAttributesW(row.path.c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
        EXPECT_EQ(opened(open(row.path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)), 1);
    }
    std::u16string longest = u"\\" + std::u16string(255, u'n');
    EXPECT_EQ(opened(open(longest.c_str(), GENERIC_WRITE, 0, CREATE_NEW)), 1)
        << "a 255-character name";
    std::u16string longPath = u"\\My Documents\\" + std::u16string(245, u'p');
    ASSERT_EQ(longPath.size(), 259u);
    EXPECT_EQ(opened(open(longPath.c_str(), GENERIC_WRITE, 0, CREATE_NEW)), 1)
        << "a path of 259 characters";
}

// ---- Sharing ------------------------------------------------------------------------------

struct ShareRow {
    const char* cite;
    DWORD firstAccess, firstShare, secondAccess, secondShare, secondDisposition;
    DWORD error; // of the second open; NO_ERROR: it opens
};

TEST_F(Files, ASecondOpenMustAgreeWithTheSharingOfEveryOpen) {
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ,
                    SW = FILE_SHARE_WRITE;
    const ShareRow rows[] = {
        {"share: second read, share read", R, SR, R, SR, OPEN_EXISTING, NO_ERROR},
        {"share: second write, share read|write", R, SR, W, SR | SW, OPEN_EXISTING,
         ERROR_SHARING_VIOLATION},
        {"share: second read, share 0", R, SR, R, 0, OPEN_EXISTING, ERROR_SHARING_VIOLATION},
        {"share: second read while exclusive", W, 0, R, SR | SW, OPEN_EXISTING,
         ERROR_SHARING_VIOLATION},
        {"share: create-always while exclusive", W, 0, W, SR | SW, CREATE_ALWAYS,
         ERROR_SHARING_VIOLATION},
        {"share: second read, share read (writer open)", W, SR, R, SR, OPEN_EXISTING,
         ERROR_SHARING_VIOLATION},
        {"share: second read, share read|write (writer open)", W, SR, R, SR | SW, OPEN_EXISTING,
         NO_ERROR},
    };
    put("s.txt", "shared");
    for (const ShareRow& row : rows) {
        SCOPED_TRACE(row.cite);
        HANDLE first = open(u"\\s.txt", row.firstAccess, row.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        Outcome o = run([&] {
            return opened(
                open(u"\\s.txt", row.secondAccess, row.secondShare, row.secondDisposition));
        });
        EXPECT_EQ(o.result, row.error == NO_ERROR ? 1 : -1);
        EXPECT_EQ(o.error, row.error);
        EXPECT_TRUE(CloseHandle(first));
    }
    EXPECT_EQ(contents("s.txt"), "shared") << "a refused CREATE_ALWAYS truncates nothing";
}

TEST_F(Files, AnOpenFileIsNeitherDeletedNorMovedNorCopiedPastItsSharing) {
    put("s.txt", "shared");
    HANDLE reader = open(u"\\s.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    Outcome o = run([] { return static_cast<long long>(DeleteFileW(u"\\s.txt")); });
    EXPECT_EQ(o.result, 0) << "share: delete while open without share-delete";
    EXPECT_EQ(o.error, DWORD{ERROR_SHARING_VIOLATION});
    o = run([] { return static_cast<long long>(MoveFileW(u"\\s.txt", u"\\s2.txt")); });
    EXPECT_EQ(o.error, DWORD{ERROR_SHARING_VIOLATION}) << "share: move while open";
    EXPECT_TRUE(CopyFileW(u"\\s.txt", u"\\s3.txt", FALSE)) << "a reader shares reading";
    CloseHandle(reader);
    HANDLE writer = open(u"\\s.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    o = run([] { return static_cast<long long>(CopyFileW(u"\\s.txt", u"\\s4.txt", FALSE)); });
    EXPECT_EQ(o.error, DWORD{ERROR_SHARING_VIOLATION}) << "share: copy from while exclusive";
    CloseHandle(writer);
    EXPECT_TRUE(DeleteFileW(u"\\s.txt")) << "closed, it goes";
}

// ---- Reading, writing, the pointer and the end ----------------------------------------------

struct StepRow {
    const char* cite;
    std::function<long long(HANDLE)> call;
    long long result;
    DWORD error;
};

void runSteps(HANDLE h, const std::vector<StepRow>& steps) {
    for (const StepRow& step : steps) {
        SCOPED_TRACE(step.cite);
        Outcome o = run([&] { return step.call(h); });
        EXPECT_EQ(o.result, step.result);
        EXPECT_EQ(o.error, step.error);
    }
}

long long readCount(HANDLE h, DWORD n) {
    char buffer[64];
    DWORD got = 77;
    BOOL ok = ReadFile(h, buffer, n, &got, nullptr);
    return ok ? got : -1 - static_cast<long long>(got);
}

long long writeCount(HANDLE h, const char* bytes, DWORD n) {
    DWORD put = 77;
    BOOL ok = WriteFile(h, bytes, n, &put, nullptr);
    return ok ? put : -1 - static_cast<long long>(put);
}

long long seek(HANDLE h, LONG distance, DWORD method) {
    return SetFilePointer(h, distance, nullptr, method);
}

TEST_F(Files, AReaderReadsUpToTheEndAndMovesItsPointerAsMeasured) {
    put("r.txt", "0123456789");
    HANDLE h = open(u"\\r.txt", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A read that fails gives -1 - its count.
    runSteps(h, {
                    {"read 4", [](HANDLE f) { return readCount(f, 4); }, 4, kUntouched},
                    {"pointer after read 4", [](HANDLE f) { return seek(f, 0, FILE_CURRENT); }, 4,
                     kUntouched},
                    {"seek end -2", [](HANDLE f) { return seek(f, -2, FILE_END); }, 8, kUntouched},
                    {"read 4 at end-2", [](HANDLE f) { return readCount(f, 4); }, 2, kUntouched},
                    {"read at end", [](HANDLE f) { return readCount(f, 4); }, 0, kUntouched},
                    {"seek past end", [](HANDLE f) { return seek(f, 100, FILE_BEGIN); }, 100,
                     kUntouched},
                    {"read past end", [](HANDLE f) { return readCount(f, 4); }, 0, kUntouched},
                    {"seek negative", [](HANDLE f) { return seek(f, -5, FILE_BEGIN); },
                     INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
                    {"pointer after negative seek",
                     [](HANDLE f) { return seek(f, 0, FILE_CURRENT); }, 100, kUntouched},
                    {"seek bad method", [](HANDLE f) { return seek(f, 0, 3); },
                     INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
                    {"seek with high 0",
                     [](HANDLE f) {
                         LONG high = 0;
                         DWORD low = SetFilePointer(f, 3, &high, FILE_BEGIN);
                         return high == 0 ? static_cast<long long>(low) : -2;
                     },
                     3, kUntouched},
                    {"write on a read handle", [](HANDLE f) { return writeCount(f, "x", 1); }, -1,
                     ERROR_ACCESS_DENIED},
                    {"flush a read handle",
                     [](HANDLE f) { return static_cast<long long>(FlushFileBuffers(f)); }, 0,
                     ERROR_ACCESS_DENIED},
                    {"set end on a read handle",
                     [](HANDLE f) { return static_cast<long long>(SetEndOfFile(f)); }, 0,
                     ERROR_INVALID_PARAMETER},
                    {"size",
                     [](HANDLE f) {
                         DWORD high = 77;
                         DWORD low = GetFileSize(f, &high);
                         return high == 0 ? static_cast<long long>(low) : -2;
                     },
                     10, kUntouched},
                    {"size, no high",
                     [](HANDLE f) { return static_cast<long long>(GetFileSize(f, nullptr)); }, 10,
                     kUntouched},
                    {"read 0 bytes", [](HANDLE f) { return readCount(f, 0); }, 0, kUntouched},
                    // The handheld has no overlapped I/O ("lpOverlapped: Unsupported; set to
                    // NULL", ReadFile, Windows CE 3.0).
                    {"handheld: an OVERLAPPED record",
                     [](HANDLE f) {
                         char b[4];
                         DWORD got = 0;
                         return static_cast<long long>(
                             ReadFile(f, b, 4, &got, reinterpret_cast<LPOVERLAPPED>(b)));
                     },
                     0, ERROR_INVALID_PARAMETER},
                    {"close", [](HANDLE f) { return static_cast<long long>(CloseHandle(f)); }, 1,
                     kUntouched},
                    {"close again", [](HANDLE f) { return static_cast<long long>(CloseHandle(f)); },
                     0, ERROR_INVALID_HANDLE},
                    {"read a closed handle", [](HANDLE f) { return readCount(f, 4); }, -1,
                     ERROR_INVALID_HANDLE},
                    {"size of a closed handle",
                     [](HANDLE f) { return static_cast<long long>(GetFileSize(f, nullptr)); },
                     INVALID_FILE_SIZE, ERROR_INVALID_HANDLE},
                });
}

TEST_F(Files, AWriterWritesPastTheEndAndSetsTheEndWhereItsPointerIs) {
    put("r.txt", "0123456789");
    HANDLE h = open(u"\\r.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto size = [](HANDLE f) { return static_cast<long long>(GetFileSize(f, nullptr)); };
    runSteps(
        h,
        {
            {"read on a write handle", [](HANDLE f) { return readCount(f, 4); }, -1,
             ERROR_ACCESS_DENIED},
            {"write handle: seek 15", [](HANDLE f) { return seek(f, 15, FILE_BEGIN); }, 15,
             kUntouched},
            {"write past end", [](HANDLE f) { return writeCount(f, "AB", 2); }, 2, kUntouched},
            {"size after write past end", size, 17, kUntouched},
            {"seek 4", [](HANDLE f) { return seek(f, 4, FILE_BEGIN); }, 4, kUntouched},
            {"set end at 4", [](HANDLE f) { return static_cast<long long>(SetEndOfFile(f)); }, 1,
             kUntouched},
            {"size after set end at 4", size, 4, kUntouched},
            {"pointer after set end", [](HANDLE f) { return seek(f, 0, FILE_CURRENT); }, 4,
             kUntouched},
            {"seek 8", [](HANDLE f) { return seek(f, 8, FILE_BEGIN); }, 8, kUntouched},
            {"set end at 8 (grows)",
             [](HANDLE f) { return static_cast<long long>(SetEndOfFile(f)); }, 1, kUntouched},
            {"size after set end at 8", size, 8, kUntouched},
            {"flush a write handle",
             [](HANDLE f) { return static_cast<long long>(FlushFileBuffers(f)); }, 1, kUntouched},
            {"write 0 bytes", [](HANDLE f) { return writeCount(f, "", 0); }, 0, kUntouched},
        });
    CloseHandle(h);
    EXPECT_EQ(contents("r.txt"), std::string("0123\0\0\0\0", 8)) << "contents after";
    h = open(u"\\r.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    runSteps(
        h, {
               {"read+write handle: write", [](HANDLE f) { return writeCount(f, "zz", 2); }, 2,
                kUntouched},
               {"read+write handle: seek 0", [](HANDLE f) { return seek(f, 0, FILE_BEGIN); }, 0,
                kUntouched},
               {"read+write handle: read", [](HANDLE f) { return readCount(f, 3); }, 3, kUntouched},
           });
    CloseHandle(h);
    EXPECT_EQ(contents("r.txt"), std::string("zz23\0\0\0\0", 8));
}

// ---- Deleting, moving, copying, folders and attributes -----------------------------------------

struct NameCallRow {
    const char* cite;
    std::function<long long()> call;
    long long result;
    DWORD error;
};

void runCalls(const std::vector<NameCallRow>& rows) {
    for (const NameCallRow& row : rows) {
        SCOPED_TRACE(row.cite);
        Outcome o = run(row.call);
        EXPECT_EQ(o.result, row.result);
        EXPECT_EQ(o.error, row.error);
    }
}

TEST_F(Files, NamesAreDeletedMovedAndCopiedAsMeasured) {
    put("a.txt", "hello");
    put("r.txt", "0123456789");
    put("m1.txt", "one");
    put("m2.txt", "two");
    put("del.txt", "x");
    put("mdir/inside.txt", "in");
    fs::create_directory(store() / "sub");
    auto b = [](BOOL v) { return static_cast<long long>(v); };
    runCalls({
        {"delete missing", [&] { return b(DeleteFileW(u"\\nothere.txt")); }, 0,
         ERROR_FILE_NOT_FOUND},
        {"delete in a missing folder", [&] { return b(DeleteFileW(u"\\nofolder\\x.txt")); }, 0,
         ERROR_PATH_NOT_FOUND},
        {"delete a folder", [&] { return b(DeleteFileW(u"\\sub")); }, 0, ERROR_ACCESS_DENIED},
        {"delete a file", [&] { return b(DeleteFileW(u"\\del.txt")); }, 1, kUntouched},
        {"move onto an existing file", [&] { return b(MoveFileW(u"\\m1.txt", u"\\m2.txt")); }, 0,
         ERROR_ALREADY_EXISTS},
        {"move missing", [&] { return b(MoveFileW(u"\\nothere.txt", u"\\m3.txt")); }, 0,
         ERROR_FILE_NOT_FOUND},
        {"move a file", [&] { return b(MoveFileW(u"\\m1.txt", u"\\m3.txt")); }, 1, kUntouched},
        {"move a file into a missing folder",
         [&] { return b(MoveFileW(u"\\m3.txt", u"\\nofolder\\m3.txt")); }, 0, ERROR_PATH_NOT_FOUND},
        {"move a file into a folder", [&] { return b(MoveFileW(u"\\m3.txt", u"\\sub\\m3.txt")); },
         1, kUntouched},
        {"move a folder", [&] { return b(MoveFileW(u"\\mdir", u"\\mdir2")); }, 1, kUntouched},
        {"move a folder: its file follows",
         [&] { return static_cast<long long>(GetFileAttributesW(u"\\mdir2\\inside.txt")); },
         FILE_ATTRIBUTE_ARCHIVE, kUntouched},
        {"move a folder into itself", [&] { return b(MoveFileW(u"\\mdir2", u"\\mdir2\\deeper")); },
         0, ERROR_INVALID_PARAMETER},
        {"move onto itself", [&] { return b(MoveFileW(u"\\m2.txt", u"\\m2.txt")); }, 1, kUntouched},
        {"move, other case", [&] { return b(MoveFileW(u"\\m2.txt", u"\\M2.TXT")); }, 1, kUntouched},
        {"copy fail-if-exists onto an existing file",
         [&] { return b(CopyFileW(u"\\a.txt", u"\\M2.TXT", TRUE)); }, 0, ERROR_FILE_EXISTS},
        {"copy over an existing file", [&] { return b(CopyFileW(u"\\r.txt", u"\\M2.TXT", FALSE)); },
         1, NO_ERROR},
        {"copy missing", [&] { return b(CopyFileW(u"\\nothere.txt", u"\\x.txt", FALSE)); }, 0,
         ERROR_FILE_NOT_FOUND},
        {"copy a folder", [&] { return b(CopyFileW(u"\\sub", u"\\subcopy", FALSE)); }, 0,
         ERROR_ACCESS_DENIED},
        {"copy onto a folder", [&] { return b(CopyFileW(u"\\r.txt", u"\\sub", FALSE)); }, 0,
         ERROR_ACCESS_DENIED},
        {"copy onto itself", [&] { return b(CopyFileW(u"\\r.txt", u"\\r.txt", FALSE)); }, 0,
         ERROR_SHARING_VIOLATION},
    });
    EXPECT_EQ(contents("M2.TXT"), "0123456789") << "copy over: size";
    EXPECT_FALSE(fs::exists(store() / "m2.txt")) << "the name now has its new letters";
    EXPECT_EQ(contents("r.txt"), "0123456789") << "copy onto itself: size";
    EXPECT_EQ(contents("sub/m3.txt"), "one");
    EXPECT_EQ(contents("mdir2/inside.txt"), "in");
}

TEST_F(Files, FoldersAreMadeAndRemovedAndNamesGiveTheirAttributesAsMeasured) {
    put("a.txt", "hello");
    fs::create_directory(store() / "sub");
    auto b = [](BOOL v) { return static_cast<long long>(v); };
    auto attributes = [](const char16_t* p) {
        return static_cast<long long>(GetFileAttributesW(p));
    };
    runCalls({
        {"mkdir", [&] { return b(CreateDirectoryW(u"\\d1", nullptr)); }, 1, kUntouched},
        {"mkdir existing", [&] { return b(CreateDirectoryW(u"\\d1", nullptr)); }, 0,
         ERROR_ALREADY_EXISTS},
        {"mkdir over a file", [&] { return b(CreateDirectoryW(u"\\a.txt", nullptr)); }, 0,
         ERROR_ALREADY_EXISTS},
        {"mkdir missing parent", [&] { return b(CreateDirectoryW(u"\\nofolder\\d2", nullptr)); }, 0,
         ERROR_PATH_NOT_FOUND},
        {"mkdir trailing backslash", [&] { return b(CreateDirectoryW(u"\\d3\\", nullptr)); }, 1,
         kUntouched},
        {"rmdir not empty",
         [&] {
             std::ofstream(store() / "d1" / "f.txt") << "f";
             return b(RemoveDirectoryW(u"\\d1"));
         },
         0, ERROR_DIR_NOT_EMPTY},
        {"rmdir missing", [&] { return b(RemoveDirectoryW(u"\\nothere")); }, 0,
         ERROR_FILE_NOT_FOUND},
        {"rmdir a file", [&] { return b(RemoveDirectoryW(u"\\a.txt")); }, 0, ERROR_DIRECTORY},
        {"rmdir empty",
         [&] {
             fs::remove(store() / "d1" / "f.txt");
             return b(RemoveDirectoryW(u"\\d1"));
         },
         1, kUntouched},
        {"attributes of a file", [&] { return attributes(u"\\a.txt"); }, FILE_ATTRIBUTE_ARCHIVE,
         kUntouched},
        {"attributes of a folder", [&] { return attributes(u"\\sub"); }, FILE_ATTRIBUTE_DIRECTORY,
         kUntouched},
        {"attributes missing", [&] { return attributes(u"\\nothere.txt"); },
         INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"attributes in a missing folder", [&] { return attributes(u"\\nofolder\\x.txt"); },
         INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"attributes with ?", [&] { return attributes(u"\\a?.txt"); }, INVALID_FILE_ATTRIBUTES,
         ERROR_INVALID_NAME},
        {"the root", [&] { return attributes(u"\\"); }, FILE_ATTRIBUTE_DIRECTORY, kUntouched},
    });
    EXPECT_TRUE(fs::is_directory(store() / "d3"));
    EXPECT_FALSE(fs::exists(store() / "d1"));
}

// A file without its owner's write permission is the device's read-only file: it reads, but is
// neither written, truncated nor deleted (FILE_ATTRIBUTE_READONLY).
TEST_F(Files, AReadOnlyFileIsReadButNeverWritten) {
    put("ro.txt", "kept");
    fs::permissions(store() / "ro.txt", fs::perms::owner_read);
    EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"),
              DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(opened(open(u"\\ro.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)), 1);
    for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        Outcome o = run([&] { return opened(open(u"\\ro.txt", GENERIC_WRITE, 0, disposition)); });
        EXPECT_EQ(o.error, DWORD{ERROR_ACCESS_DENIED}) << disposition;
    }
    Outcome o = run([] { return static_cast<long long>(DeleteFileW(u"\\ro.txt")); });
    EXPECT_EQ(o.error, DWORD{ERROR_ACCESS_DENIED});
    o = run([] { return static_cast<long long>(CopyFileW(u"\\ro.txt", u"\\ro.txt", FALSE)); });
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(contents("ro.txt"), "kept");
}

// ---- Finding ---------------------------------------------------------------------------------

struct FindRow {
    const char* cite;
    std::u16string pattern;
    std::vector<std::u16string> names; // in order; none: the search finds nothing
    DWORD error;                       // when it finds nothing
};

std::vector<std::u16string> findAll(const std::u16string& pattern, DWORD& error) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW d = {};
    SetLastError(kUntouched);
    HANDLE f = FindFirstFileW(pattern.c_str(), &d);
    error = GetLastError();
    if (f == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        names.emplace_back(d.cFileName);
    } while (FindNextFileW(f, &d));
    error = GetLastError();
    EXPECT_TRUE(FindClose(f));
    return names;
}

TEST_F(Files, ASearchFindsTheMatchingNamesInOrder) {
    put("find/one.txt", "1");
    put("find/two.txt", "22");
    put("find/three.dat", "333");
    fs::create_directory(store() / "find" / "inner");
    const FindRow rows[] = {
        {"find find\\*",
         u"\\find\\*",
         {u".", u"..", u"inner", u"one.txt", u"three.dat", u"two.txt"}},
        {"find find\\*.*",
         u"\\find\\*.*",
         {u".", u"..", u"inner", u"one.txt", u"three.dat", u"two.txt"}},
        {"find find\\*.txt", u"\\find\\*.txt", {u"one.txt", u"two.txt"}},
        {"find find\\t*", u"\\find\\t*", {u"three.dat", u"two.txt"}},
        {"find find\\?ne.txt", u"\\find\\?ne.txt", {u"one.txt"}},
        {"find find\\none*", u"\\find\\none*", {}, ERROR_FILE_NOT_FOUND},
        {"find find", u"\\find", {u"find"}},
        {"find find\\", u"\\find\\", {}, ERROR_FILE_NOT_FOUND},
        {"find nofolder\\*", u"\\nofolder\\*", {}, ERROR_PATH_NOT_FOUND},
        {"find find\\TWO.TXT", u"\\find\\TWO.TXT", {u"two.txt"}},
        // The root has no "." or "..".
        {"the root", u"\\*", {u"find", u"My Documents", u"Program Files", u"Windows"}},
    };
    for (const FindRow& row : rows) {
        SCOPED_TRACE(row.cite);
        DWORD error = 0;
        std::vector<std::u16string> names = findAll(row.pattern, error);
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(error, row.names.empty() ? row.error : DWORD{ERROR_NO_MORE_FILES});
    }
    WIN32_FIND_DATAW d = {};
    HANDLE f = FindFirstFileW(u"\\find\\three.dat", &d);
    EXPECT_EQ(d.dwFileAttributes, DWORD{FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(d.nFileSizeLow, 3u);
    Outcome o = run([&] { return static_cast<long long>(FindNextFileW(f, &d)); });
    EXPECT_EQ(o.error, DWORD{ERROR_NO_MORE_FILES}) << "again";
    o = run([&] { return static_cast<long long>(CloseHandle(f)); });
    EXPECT_EQ(o.error, DWORD{ERROR_INVALID_HANDLE}) << "close a search with CloseHandle";
    EXPECT_TRUE(FindClose(f));
    // Wine answers TRUE for a search closed before; the platform refuses what is no open search.
    o = run([&] { return static_cast<long long>(FindClose(f)); });
    EXPECT_EQ(o.result, 0) << "close again";
    EXPECT_EQ(o.error, DWORD{ERROR_INVALID_HANDLE});
}

TEST(SearchPatterns, StarsAndQuestionMarksMatchAsTheDesktopMatches) {
    struct Row {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    } rows[] = {
        {u"one.txt", u"*", true},
        {u"inner", u"*.*", true},
        {u"one.txt", u"*.TXT", true},
        {u"one.txt", u"?ne.txt", true},
        {u"one.txt", u"??.txt", false},
        {u"abcabc", u"*bc", true},
        {u"abcab", u"*bc", false},
        {u"a.b.c", u"*.c", true},
        {u"x", u"x*", true},
        {u"", u"*", true},
        {u"xy", u"x?", true},
        {u"x", u"x?", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(pocket::files::matchesPattern(r.name, r.pattern), r.matches)
            << pocket::text::utf16ToUtf8(r.name) << " ~ " << pocket::text::utf16ToUtf8(r.pattern);
    }
}

// ---- The store's edge ---------------------------------------------------------------------------

// Nothing outside the store is reached, whatever the path: the handheld has no "..", no drives,
// no network and no links, and a path that would leave the store fails as a path not found
// (docs/handheld-differences.md, "Paths and the store").
TEST_F(Files, NoPathLeavesTheStore) {
    fs::path outside = fs::path(store()).parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
    fs::create_directory_symlink(outside, store() / "My Documents" / "Linked");
    fs::create_symlink(outside / "secret.txt", store() / "My Documents" / "secret.txt");
    fs::create_hard_link(outside / "secret.txt", store() / "My Documents" / "hard.txt");
    ::mkfifo((store() / "My Documents" / "pipe").c_str(), 0600);
    const std::u16string paths[] = {
        u"\\..\\outside\\secret.txt",
        u"\\My Documents\\..\\..\\outside\\secret.txt",
        u"..\\outside\\secret.txt",
        u"\\.\\My Documents\\x.txt",
        u"/../outside/secret.txt",
        u"\\\\server\\share\\secret.txt",
        u"\\My Documents\\Linked\\secret.txt",
        u"\\My Documents\\secret.txt",
        u"\\My Documents\\hard.txt",
        u"\\My Documents\\pipe",
    };
    auto b = [](BOOL v) { return static_cast<long long>(v); };
    for (const std::u16string& path : paths) {
        SCOPED_TRACE(pocket::text::utf16ToUtf8(path));
        const char16_t* p = path.c_str();
        runCalls({
            {"open", [&] { return opened(open(p, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)); },
             -1, ERROR_PATH_NOT_FOUND},
            {"create", [&] { return opened(open(p, GENERIC_WRITE, 0, CREATE_ALWAYS)); }, -1,
             ERROR_PATH_NOT_FOUND},
            {"attributes", [&] { return static_cast<long long>(GetFileAttributesW(p)); },
             INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
            {"delete", [&] { return b(DeleteFileW(p)); }, 0, ERROR_PATH_NOT_FOUND},
            {"move away", [&] { return b(MoveFileW(p, u"\\taken.txt")); }, 0, ERROR_PATH_NOT_FOUND},
            {"move onto",
             [&] {
                 std::ofstream(store() / "mine.txt") << "mine";
                 return b(MoveFileW(u"\\mine.txt", p));
             },
             0, ERROR_PATH_NOT_FOUND},
            {"copy out", [&] { return b(CopyFileW(p, u"\\taken.txt", FALSE)); }, 0,
             ERROR_PATH_NOT_FOUND},
            {"copy onto", [&] { return b(CopyFileW(u"\\mine.txt", p, FALSE)); }, 0,
             ERROR_PATH_NOT_FOUND},
            {"make a folder", [&] { return b(CreateDirectoryW(p, nullptr)); }, 0,
             ERROR_PATH_NOT_FOUND},
            {"remove a folder", [&] { return b(RemoveDirectoryW(p)); }, 0, ERROR_PATH_NOT_FOUND},
        });
    }
    DWORD error = 0;
    EXPECT_TRUE(findAll(u"\\My Documents\\Linked\\*", error).empty());
    EXPECT_EQ(error, DWORD{ERROR_PATH_NOT_FOUND});
    EXPECT_EQ(findAll(u"\\My Documents\\*", error), (std::vector<std::u16string>{u".", u".."}))
        << "links and pipes are not listed";
    std::ifstream in(outside / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(store() / "taken.txt"));
}

// ---- Handles ------------------------------------------------------------------------------------

// A program that opens \held.txt without sharing and waits for messages until it is ended.
int holdFile(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HANDLE h = CreateFileW(u"\\held.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
    }
    return 0;
}

TEST_F(Files, AProgramsFilesAreItsOwnAndCloseWhenItEnds) {
    device().addProgram(u"holder", holdFile);
    ASSERT_TRUE(device().start(u"holder"));
    ASSERT_TRUE(device().waitIdle()) << device().error();
    Outcome o = run([] {
        return opened(
            open(u"\\held.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    });
    EXPECT_EQ(o.error, DWORD{ERROR_SHARING_VIOLATION}) << "held without sharing";
    // The holder's handle is no handle of the outside world's.
    HANDLE first = reinterpret_cast<HANDLE>(uintptr_t{0x40000000});
    o = run([&] { return static_cast<long long>(CloseHandle(first)); });
    EXPECT_EQ(o.error, DWORD{ERROR_INVALID_HANDLE});
    device().reset();
    ASSERT_TRUE(device().waitIdle()) << device().error();
    EXPECT_EQ(opened(open(u"\\held.txt", GENERIC_WRITE, 0, OPEN_EXISTING)), 1)
        << "a soft reset ended the holder, and its file is closed";
}

TEST_F(Files, ADeviceHoldsABoundedNumberOfOpenFiles) {
    put("many.txt", "x");
    std::vector<HANDLE> handles;
    for (size_t i = 0; i < pocket::files::OpenFiles::kMaxHandles; ++i) {
        HANDLE h = open(u"\\many.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << i;
        handles.push_back(h);
    }
    Outcome o = run(
        [] { return opened(open(u"\\many.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)); });
    EXPECT_EQ(o.error, DWORD{ERROR_TOO_MANY_OPEN_FILES});
    for (HANDLE h : handles) {
        CloseHandle(h);
    }
    EXPECT_EQ(opened(open(u"\\many.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)), 1);
}

// ---- The shell's special folders -------------------------------------------------------------

TEST_F(Files, MyDocumentsIsTheStoresDocumentsFolder) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\My Documents");
    fs::remove(store() / "My Documents");
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_TRUE(fs::is_directory(store() / "My Documents")) << "fCreate makes it";
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAMS, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu\\Programs");
    Outcome o = run([&] {
        return static_cast<long long>(SHGetSpecialFolderPathW(nullptr, path, 0x7E, FALSE));
    });
    EXPECT_EQ(o.result, 0) << "a folder the device does not have";
    EXPECT_EQ(o.error, DWORD{ERROR_INVALID_PARAMETER});
}

} // namespace
