// The cost of one SaveAllSlots (open the key, five 4000-byte REG_SZ writes, close) on a hive file,
// against the bare durable replacement of a file of the same size, in the same run and folder,
// measured in pairs of runs back to back (paired.h).
#include <windows.h>

#include "registry/registry.h"

#include <benchmark/benchmark.h>

#include "paired.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace pocket::registry;

namespace {

// Where the benchmark's files go: $REGISTRY_BENCH_DIR, else the system's temporary folder.
std::filesystem::path benchFolder() {
    const char* dir = std::getenv("REGISTRY_BENCH_DIR");
    std::filesystem::path base = dir ? dir : std::filesystem::temp_directory_path();
    std::filesystem::path folder = base / ("registry-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<BYTE> slotData(int round) {
    std::vector<BYTE> data(4000, 0);
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        data[i] = static_cast<BYTE>('a' + (i / 2 + round) % 26);
    }
    return data;
}

void saveAllSlots(int round) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Stashpoint", 0, nullptr, 0, 0,
                    nullptr, &key, nullptr);
    std::vector<BYTE> data = slotData(round);
    for (const char16_t* name : {u"MEM1", u"MEM2", u"MEM3", u"MEM4", u"MEM0"}) {
        RegSetValueExW(key, name, 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    }
    RegCloseKey(key);
}

void BM_SaveAllSlots(benchmark::State& state) {
    std::filesystem::path folder = benchFolder();
    auto opened = Hive::open(folder / "bench.reg");
    if (!opened) {
        state.SkipWithError(opened.error.describe().c_str());
        return;
    }
    setActiveHive(opened.hive.get());
    int round = 0;
    std::uint64_t before = opened.hive->durableWrites();
    for (auto _ : state) {
        saveAllSlots(++round);
    }
    state.counters["writes_per_save"] =
        static_cast<double>(opened.hive->durableWrites() - before) / static_cast<double>(round);
    state.counters["hive_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "bench.reg"));
    setActiveHive(nullptr);
    opened.hive.reset();
    std::filesystem::remove_all(folder);
}

// The same durable sequence with nothing else: write, fsync, rename, fsync the folder.
void BM_BareDurableWrite(benchmark::State& state) {
    std::filesystem::path folder = benchFolder();
    // The size of a hive holding five 4000-byte slots, measured rather than guessed.
    size_t size = 0;
    {
        auto opened = Hive::open(folder / "sizing.reg");
        setActiveHive(opened.hive.get());
        saveAllSlots(1);
        setActiveHive(nullptr);
        size = std::filesystem::file_size(folder / "sizing.reg");
    }
    std::vector<char> bytes(size, 'x');
    std::filesystem::path target = folder / "bare.reg";
    std::filesystem::path tmp = folder / "bare.reg.tmp";
    for (auto _ : state) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), target.c_str());
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_SaveAllSlots)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    return pocket::bench::runPaired(
        argc, argv,
        {.ratios = {{"registry save of five 4,000-byte slots / bare write",
                     "BM_SaveAllSlots/real_time", "BM_BareDurableWrite/real_time",
                     "the registry's own overhead"}},
         // Both sides are a few flushes long: many short pairs outvote the disk's bursts.
         .pairs = 11});
}
