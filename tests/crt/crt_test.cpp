// Programs in the handheld's usual style run on a device as they are written: a classic C
// program with the generic names, TEXT and L"" text, and a table of the wide C library's calls on
// 16-bit characters. Each program reports what went otherwise on the debugger's output.
#include <gtest/gtest.h>

#include <string>

#include "runtime/kernel.h"
#include "text/utf.h"
#include "pocket/device.h"

namespace {

using pocket::kernel::kernel;

struct ProgramCase {
    const char* name;
    const char* what;
};

// Runs the program to its end on a fresh device; its exit code and what it said.
struct Ending {
    bool ended = false;
    int exitCode = -1;
    std::string said;
};

Ending run(const char* name) {
    pocket::Device device(pocket::DeviceOptions{CRT_PROGRAMS_DIR});
    Ending ending;
    auto id = device.start(pocket::text::utf8ToUtf16Replacing(name));
    if (!id || !device.waitIdle()) {
        ending.said = "did not start or did not settle: " + device.error();
        return ending;
    }
    for (const auto& p : device.processes()) {
        if (p.id == *id && !p.running) {
            ending.ended = true;
            ending.exitCode = p.exitCode;
        }
    }
    for (const auto& line : kernel().debugOutput) {
        ending.said += pocket::text::utf16ToUtf8(line) + "\n";
    }
    return ending;
}

class HandheldProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(HandheldProgram, RunsAsWritten) {
    const ProgramCase& c = GetParam();
    Ending ending = run(c.name);
    EXPECT_TRUE(ending.ended) << c.name << " (" << c.what << ") kept running\n" << ending.said;
    EXPECT_EQ(ending.exitCode, 0) << c.name << " (" << c.what << "): what went otherwise:\n"
                                  << ending.said;
}

const ProgramCase kPrograms[] = {
    {"hello", "a classic C program: generic names, TCHAR, local memory"},
    {"wide_library", "the wide C library's calls, in C++ beside the C++ library"},
};

INSTANTIATE_TEST_SUITE_P(Programs, HandheldProgram, testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// Local memory's rules, called as the outside world (which may hold blocks too). Sources: the
// handheld's LocalAlloc (fixed blocks only; "there is no difference between the local heap and
// the global heap", Windows CE 3.0), LocalFree and LocalUnlock of the C run-time reference.
TEST(LocalMemory, BlocksAreFixedAndCheckedHandles) {
    pocket::Device device(pocket::DeviceOptions{CRT_PROGRAMS_DIR});
    HLOCAL zeroed = LocalAlloc(LPTR, 10);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(LocalLock(zeroed), zeroed) << "a fixed block's pointer is its handle";
    EXPECT_EQ(LocalSize(zeroed), 10u);
    EXPECT_EQ(static_cast<unsigned char*>(zeroed)[9], 0) << "LMEM_ZEROINIT";
    SetLastError(0);
    EXPECT_FALSE(LocalUnlock(zeroed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED))
        << "a fixed block is never locked";

    HLOCAL moveable = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4);
    ASSERT_NE(moveable, nullptr) << "the global heap is the local one, moveable asked or not";
    EXPECT_EQ(GlobalLock(moveable), moveable);
    EXPECT_EQ(GlobalSize(moveable), 4u);

    // Growing within the block's rounded size stays in place; past it only LMEM_MOVEABLE moves.
    EXPECT_EQ(LocalReAlloc(moveable, 20, 0), moveable);
    EXPECT_EQ(LocalSize(moveable), 20u);
    SetLastError(0);
    EXPECT_EQ(LocalReAlloc(moveable, 4000, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LocalSize(moveable), 20u) << "a refused resize leaves the block as it was";
    static_cast<char*>(moveable)[0] = 'k';
    HLOCAL moved = LocalReAlloc(moveable, 4000, LMEM_MOVEABLE | LMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<char*>(moved)[0], 'k') << "the contents move with the block";
    EXPECT_EQ(static_cast<char*>(moved)[3999], 0) << "the new part is zeroed as asked";
    EXPECT_EQ(LocalSize(moveable), 0u) << "the old handle names no block once it moved";

    EXPECT_EQ(LocalFree(zeroed), nullptr);
    SetLastError(0);
    EXPECT_EQ(LocalFree(zeroed), zeroed) << "a block freed twice is refused, not freed again";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    int stack = 0;
    EXPECT_EQ(LocalFree(&stack), &stack) << "a made-up handle is refused";
    EXPECT_EQ(LocalLock(&stack), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    SetLastError(0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0x7FFFFFFF), nullptr) << "more than a program's slot";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LocalFree(moved), nullptr);
}

// A program's blocks go with it: nothing it left is kept after it ends.
TEST(LocalMemory, AnEndedProgramsBlocksAreFreed) {
    pocket::Device device(pocket::DeviceOptions{CRT_PROGRAMS_DIR});
    size_t before = kernel().localMemory.blockCount();
    device.addProgram(u"leaver", [](HINSTANCE, HINSTANCE, LPWSTR, int) {
        for (int i = 0; i < 5; ++i) {
            LocalAlloc(LPTR, 100);
        }
        return 0;
    });
    ASSERT_TRUE(device.start(u"leaver"));
    ASSERT_TRUE(device.waitIdle());
    EXPECT_EQ(kernel().localMemory.blockCount(), before);
}

// A program's heaps (GetProcessHeap, HeapCreate): blocks from local memory that belong to the
// heap that gave them, freed with a heap that is destroyed and with the program (the handheld's
// HeapAlloc, HeapFree, HeapDestroy; msg.c, read for facts, allocates its sequences so).
TEST(Heaps, BlocksBelongToTheirHeap) {
    pocket::Device device(pocket::DeviceOptions{CRT_PROGRAMS_DIR});
    size_t before = kernel().localMemory.blockCount();
    static bool checked = false;
    device.addProgram(u"heaps", [](HINSTANCE, HINSTANCE, LPWSTR, int) -> int {
        HANDLE process = GetProcessHeap();
        EXPECT_EQ(GetProcessHeap(), process) << "one default heap";
        auto* zeroed = static_cast<unsigned char*>(HeapAlloc(process, HEAP_ZERO_MEMORY, 16));
        if (zeroed == nullptr) {
            ADD_FAILURE() << "HeapAlloc gave nothing";
            return 1;
        }
        EXPECT_EQ(zeroed[15], 0);
        EXPECT_EQ(HeapSize(process, 0, zeroed), 16u);
        void* grown = HeapReAlloc(process, 0, zeroed, 4000);
        EXPECT_NE(grown, nullptr);
        EXPECT_EQ(HeapSize(process, 0, grown), 4000u);

        HANDLE own = HeapCreate(0, 0, 0);
        void* mine = HeapAlloc(own, 0, 8);
        SetLastError(0);
        EXPECT_FALSE(HeapFree(process, 0, mine)) << "another heap's block";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
        EXPECT_EQ(HeapSize(process, 0, mine), DWORD{0xFFFFFFFF});
        EXPECT_TRUE(HeapFree(process, 0, grown));
        SetLastError(0);
        EXPECT_FALSE(HeapFree(process, 0, grown)) << "freed twice";
        EXPECT_TRUE(HeapDestroy(own)) << "its block goes with it";
        EXPECT_EQ(HeapAlloc(own, 0, 8), nullptr) << "a destroyed heap gives nothing";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_FALSE(HeapDestroy(process)) << "the process's own heap stays";
        HeapAlloc(process, 0, 100); // left for the program's end to free
        checked = true;
        return 0;
    });
    ASSERT_TRUE(device.start(u"heaps"));
    ASSERT_TRUE(device.waitIdle());
    EXPECT_TRUE(checked);
    EXPECT_EQ(kernel().localMemory.blockCount(), before) << "nothing outlives the program";
}

} // namespace

namespace {

// The code pages an English handheld answers: 1252 for ANSI and for OEM text (GetACP, GetOEMCP;
// docs/handheld-differences.md), the one MultiByteToWideChar reads by that number: 0x80 is the
// euro sign in it.
TEST(CodePages, TheEnglishHandheldsAnsiCodePage) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 1252u);
    WCHAR out[2]{};
    ASSERT_EQ(MultiByteToWideChar(GetACP(), 0, "\x80", 1, out, 2), 1);
    EXPECT_EQ(out[0], u'\u20AC');
}

} // namespace
