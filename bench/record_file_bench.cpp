// The file record engine on a file of 100,000 records of 200 bytes with two keys, a unique
// code and a name with duplicates (nocase): the import of the whole file by the record
// file tool, Get Equal on the code, Get Next along the name, the browse list's first page
// through the record layer, and how soon a lock is free again after its holder is killed.
// The file's size over the raw data is reported with the import (counter size_ratio).
// Files are made in the system's temporary folder (a real disk: the flushes count).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/record_tool.h"
#include "app/runtime.h"
#include "engine/file_record_engine.h"
#include "engine/record_client.h"
#include "platform/keycodes.h"
#include "platform/memory_console.h"
#include "records/browse_list.h"
#include "records/record_file.h"

namespace {

// On a machine shared with other work the least of the repetitions is the figure that
// other work disturbed least: run with --benchmark_repetitions=N.
double Least(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

constexpr int kRecords = 100000;
constexpr int kRecordLength = 200;

const char* const kDescription =
    "record 200\n"
    "field CODE 1 8\n"
    "field NAME 9 30\n"
    "field TEXT 39 162\n"
    "key CODE\n"
    "key NAME nocase duplicates\n";

std::string Code(int n) {
  char code[16];
  std::snprintf(code, sizeof code, "C%07d", n);
  return code;
}

// Names drawn from 20,000, so most occur five times.
std::string Name(int n) {
  return "Client name " + std::to_string((n * 7919) % 20000);
}

class Scratch {
 public:
  Scratch() : folder_(std::filesystem::temp_directory_path() / "zt-records-bench-XXXXXX") {
    if (mkdtemp(folder_.data()) == nullptr) folder_.clear();
    Write("clients.desc", kDescription);
    // Fixed-width lines in an order unlike the keys' orders.
    std::string data;
    data.reserve(static_cast<std::size_t>(kRecords) * (kRecordLength + 1));
    for (int i = 0; i < kRecords; ++i) {
      const int n = static_cast<int>((static_cast<long long>(i) * 48271) % kRecords);
      std::string line = Code(n);
      line += Name(n);
      line.resize(38, ' ');
      line += "Carrer de la Mercè " + std::to_string(n) + ", 08002 Barcelona";
      line.resize(kRecordLength - 1, '.');
      line += '|';
      data += line + "\n";
    }
    Write("clients.txt", data);
  }
  ~Scratch() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  void Remove(const std::string& name) const {
    for (const char* suffix : {"", "-wal", "-shm", "-lck"})
      std::filesystem::remove(Path(name + suffix));
  }
  // Imports the data into a new file; false on failure.
  bool Import(const std::string& name) const {
    Remove(name);
    std::ostringstream out, err;
    return zt::RunRecordTool({"import", Path(name), Path("clients.desc"), Path("clients.txt")}, out,
                             err) == 0;
  }

 private:
  std::string folder_;
};

Scratch& Files() {
  static Scratch scratch;
  static const bool imported = scratch.Import("CLIENTS.DAT");
  (void)imported;
  return scratch;
}

void BM_ImportWithTheTool(benchmark::State& state) {
  Scratch& files = Files();
  for (auto _ : state) {
    if (!files.Import("IMPORT.DAT")) state.SkipWithError("import failed");
  }
  struct stat info {};
  std::uintmax_t size = 0;
  for (const char* suffix : {"", "-wal"})
    if (::stat(files.Path(std::string("IMPORT.DAT") + suffix).c_str(), &info) == 0)
      size += static_cast<std::uintmax_t>(info.st_size);
  state.counters["size_ratio"] =
      static_cast<double>(size) / (static_cast<double>(kRecords) * kRecordLength);
  state.counters["size_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ImportWithTheTool)
    ->ComputeStatistics("least", Least)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GetEqual(benchmark::State& state) {
  zt::FileRecordEngine engine;
  zt::RecordClient file(engine);
  if (file.Open(Files().Path("CLIENTS.DAT")) != 0) state.SkipWithError("open failed");
  std::mt19937 random(7);
  std::vector<std::string> codes;
  for (int i = 0; i < 4096; ++i) codes.push_back(Code(static_cast<int>(random() % kRecords)));
  std::size_t i = 0;
  for (auto _ : state) {
    if (file.Get(zt::btr::kGetEqual, 0, codes[i++ % codes.size()]) != 0)
      state.SkipWithError("not found");
  }
}
BENCHMARK(BM_GetEqual)->ComputeStatistics("least", Least)->Unit(benchmark::kMicrosecond);

// Along key 0 (the codes) or key 1 (the names, with duplicates).
void BM_GetNext(benchmark::State& state) {
  const auto key = static_cast<std::int16_t>(state.range(0));
  zt::FileRecordEngine engine;
  zt::RecordClient file(engine);
  if (file.Open(Files().Path("CLIENTS.DAT")) != 0) state.SkipWithError("open failed");
  file.Get(zt::btr::kGetFirst, key);
  for (auto _ : state) {
    if (file.Call(zt::btr::kGetNext, key) != 0) file.Get(zt::btr::kGetFirst, key);
  }
}
BENCHMARK(BM_GetNext)
    ->ComputeStatistics("least", Least)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The list over the names, 21 rows, from its start to its first page on the screen (Esc
// then ends it).
void BM_BrowseFirstPage(benchmark::State& state) {
  zt::MemoryConsole console;
  console.SetTypeAhead(false);
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.TempDir = Files().Path("");
  rt.session.Language = "CAT";
  rt.records.engine = std::make_shared<zt::FileRecordEngine>();
  constexpr std::int16_t kHandle = 5;
  if (zt::OpenRecordFile(rt, kHandle, Files().Path("CLIENTS.DAT"), kRecordLength, 1) != 0)
    state.SkipWithError("open failed");
  rt.recordHooks.BrowseLineHook = [](zt::RecordsRuntime& r, std::int16_t) {
    const std::string* area = zt::RecordAreaOf(r, kHandle);
    return area->substr(0, 38);
  };
  auto& d = rt.forms.definition;
  d.browses.resize(2);
  d.BrowseCount = 1;
  zt::BrowseDefinition& def = d.browses[1];
  def.FileHandle = kHandle;
  def.KeyNumber = 1;
  def.WindowTop = 2;
  def.WindowLeft = 10;
  def.WindowBottom = 24;
  def.WindowRight = 60;
  for (auto _ : state) {
    console.PushKey(zt::keys::kEsc);
    std::int16_t browse = 1;
    std::int16_t cancelled = 0;
    zt::RunBrowse(rt, browse, cancelled);
  }
}
BENCHMARK(BM_BrowseFirstPage)->ComputeStatistics("least", Least)->Unit(benchmark::kMillisecond);

// From the kill of a program holding a record to the lock taken by another: the kill, the
// wait for the holder's end and one try.
void BM_LockFreeAfterTheHolderIsKilled(benchmark::State& state) {
  Scratch& files = Files();
  const std::string path = files.Path("CLIENTS.DAT");
  for (auto _ : state) {
    int ready[2];
    if (::pipe(ready) != 0) state.SkipWithError("pipe");
    const pid_t holder = ::fork();
    if (holder == 0) {
      zt::FileRecordEngine engine;
      zt::RecordClient file(engine);
      const bool locked =
          file.Open(path) == 0 &&
          file.Get(zt::btr::kGetEqual + zt::btr::kSingleNoWaitLock, 0, Code(1)) == 0;
      const char c = locked ? 'L' : 'x';
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    char c = 0;
    if (::read(ready[0], &c, 1) != 1 || c != 'L') state.SkipWithError("holder failed");
    ::close(ready[0]);
    ::close(ready[1]);
    zt::FileRecordEngine engine;
    zt::RecordClient file(engine);
    file.Open(path);
    if (file.Get(zt::btr::kGetEqual + zt::btr::kSingleNoWaitLock, 0, Code(1)) != 84)
      state.SkipWithError("the lock was not held");
    const auto start = std::chrono::steady_clock::now();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const std::int16_t st = file.Get(zt::btr::kGetEqual + zt::btr::kSingleNoWaitLock, 0, Code(1));
    const auto end = std::chrono::steady_clock::now();
    if (st != 0) state.SkipWithError("still locked after the kill");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_LockFreeAfterTheHolderIsKilled)
    ->ComputeStatistics("least", Least)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
