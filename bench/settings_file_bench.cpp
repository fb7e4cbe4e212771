// The settings file work on its own: reading the sixteen settings, and saving them as one
// transaction (lock, read, one rewrite, flush, rename), into a 30 KB main INI file and into
// a 10 MB one with other programs' sections around the settings. Saves run once in the
// system's temporary folder (a real disk: the flushes count) and once in /dev/shm when
// there is one (the work without the disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/ini_batch_rewrite.h"
#include "config/ini_reader.h"
#include "config/ini_writer.h"
#include "settings_edits.h"

namespace {

std::string Filler(int& section, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) {
    text += "[Programa" + std::to_string(section++) + "]\r\n";
    for (int key = 0; key < 8; ++key) {
      text += "Clau" + std::to_string(key) + "=valor de prova " + std::to_string(section) + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

// [Usuari] on top, other sections, the four settings sections, other sections; with
// atEnd, everything of the program's after all other sections.
std::string MainIni(std::size_t bytes, bool atEnd = false) {
  const std::string usuari = "[Usuari]\r\nIdioma=CAT\r\nDecCaracter=,\r\nMilCaracter=.\r\n\r\n";
  const std::string settings =
      "[Iva0]\r\nNom=IVA\r\nLocals=21\r\n\r\n[Ret0]\r\nHonoraris=15\r\n\r\n"
      "[Iva1]\r\nNom=IGIC\r\n\r\n[Ret1]\r\nLocals=19\r\n\r\n";
  int section = 0;
  std::string before = Filler(section, bytes / 2);
  std::string after = Filler(section, bytes - bytes / 2 - settings.size() - usuari.size());
  return atEnd ? before + after + usuari + settings : usuari + before + settings + after;
}

class Scratch {
 public:
  explicit Scratch(const std::string& base) : folder_(base + "/zt-settings-bench-XXXXXX") {
    if (mkdtemp(folder_.data()) == nullptr) folder_.clear();
  }
  ~Scratch() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  bool Ok() const { return !folder_.empty(); }
  std::string File() const { return folder_ + "/Vorn.ini"; }

 private:
  std::string folder_;
};

// The file to save into, already on the disk, as a settings file that has been there a
// while is: the save's flushes are not to wait for this setting-up.
void WriteSynced(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
  int fd = open(path.c_str(), O_RDONLY);
  fsync(fd);
  close(fd);
  int folder = open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY);
  fsync(folder);
  close(folder);
}

std::string Base(bool memory) {
  return memory ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

void SaveSixteen(benchmark::State& state, std::size_t bytes, bool memory) {
  if (memory && !std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  Scratch scratch(Base(memory));
  if (!scratch.Ok()) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  const std::string original = MainIni(bytes);
  const std::vector<zt::IniEdit> edits = zt::bench::SettingEdits();
  for (auto _ : state) {
    state.PauseTiming();
    WriteSynced(scratch.File(), original);
    state.ResumeTiming();
    if (!zt::UpdateIniFile(
            scratch.File(), [&](std::string_view) { return edits; }, nullptr)) {
      state.SkipWithError("the settings file could not be written");
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(original.size());
}

void BM_SaveSixteenInto30KBOnDisk(benchmark::State& state) {
  SaveSixteen(state, 30000, false);
}
BENCHMARK(BM_SaveSixteenInto30KBOnDisk)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_SaveSixteenInto30KBInMemory(benchmark::State& state) {
  SaveSixteen(state, 30000, true);
}
BENCHMARK(BM_SaveSixteenInto30KBInMemory)->Unit(benchmark::kMillisecond)->Iterations(100);
void BM_SaveSixteenInto10MBOnDisk(benchmark::State& state) {
  SaveSixteen(state, 10 << 20, false);
}
BENCHMARK(BM_SaveSixteenInto10MBOnDisk)->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_SaveSixteenInto10MBInMemory(benchmark::State& state) {
  SaveSixteen(state, 10 << 20, true);
}
BENCHMARK(BM_SaveSixteenInto10MBInMemory)->Unit(benchmark::kMillisecond)->Iterations(10);

void ReadSixteen(benchmark::State& state, bool atEnd) {
  Scratch scratch(Base(false));
  std::ofstream(scratch.File(), std::ios::binary) << MainIni(10 << 20, atEnd);
  const std::vector<zt::IniKey> keys = zt::bench::SettingKeys();
  for (auto _ : state) benchmark::DoNotOptimize(zt::ReadIniValues(scratch.File(), keys));
}

// The load of the form: one pass that stops once the sixteen are settled.
void BM_ReadSixteenFrom10MB(benchmark::State& state) {
  ReadSixteen(state, false);
}
BENCHMARK(BM_ReadSixteenFrom10MB)->Unit(benchmark::kMillisecond);
// The same with the settings after everything else: the whole file is read.
void BM_ReadSixteenFromTheEndOf10MB(benchmark::State& state) {
  ReadSixteen(state, true);
}
BENCHMARK(BM_ReadSixteenFromTheEndOf10MB)->Unit(benchmark::kMillisecond);

// The line work alone: sixteen edits of the 10 MB text in memory, in one pass.
void BM_RewriteSixteenIn10MBInMemory(benchmark::State& state) {
  const std::string original = MainIni(10 << 20);
  const std::vector<zt::IniEdit> edits = zt::bench::SettingEdits();
  for (auto _ : state) {
    std::size_t bytes = 0;
    zt::RewriteIniValues(original, edits, [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_RewriteSixteenIn10MBInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
