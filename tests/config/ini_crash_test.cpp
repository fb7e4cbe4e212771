// A write of many keys is all or nothing: killed at any moment it leaves the old file or
// the new one and nothing beside it that the next write does not clear; the signals that
// end a program on request wait until the new file is in place, but act at once while the
// write still waits for another program's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "config/ini_batch_rewrite.h"
#include "config/ini_writer.h"
#include "config/random_ini.h"
#include "support/child_process.h"
#include "support/file_problem_print.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

using test::FolderEntries;

// About 300 KB, so that a write takes long enough to be hit in every part.
std::string OldFile() {
  std::string text = "[Usuari]\r\nIdioma=CAT\r\n\r\n";
  for (int section = 0; text.size() < 150000; ++section) {
    text += "[Programa" + std::to_string(section) + "]\r\nClau=valor\r\nAltra=valor\r\n\r\n";
  }
  text += "[Iva0]\r\nNom=IVA\r\nLocals=21\r\n\r\n[Ret0]\r\nLocals=19\r\n\r\n";
  for (int section = 0; text.size() < 300000; ++section) {
    text += "[Altre" + std::to_string(section) + "]\r\nClau=valor\r\n\r\n";
  }
  return text;
}

std::vector<IniEdit> SixteenEdits() {
  std::vector<IniEdit> edits;
  for (const auto& [section, key] : test::kSettingKeys) edits.push_back({section, key, "99   "});
  return edits;
}

class IniAllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.Write("Vorn.ini", oldFile);
    newFile = RewriteIniValues(oldFile, edits);
  }
  // Starts a child that writes the edits once the parent has read its start signal.
  pid_t StartWriter(int ready[2]) {
    return test::StartChild(false, [&] {
      if (::write(ready[1], "x", 1) != 1) return 1;
      FileProblem error;
      return UpdateIniFile(
                 path, [&](std::string_view) { return edits; }, &error)
                 ? 0
                 : 2;
    });
  }

  test::TempDir dir;
  const std::string oldFile = OldFile();
  const std::vector<IniEdit> edits = SixteenEdits();
  std::string path;
  std::string newFile;
};

TEST_F(IniAllOrNothing, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // How long a whole write takes from the start signal to the end of the process.
  std::vector<long> durations;
  for (int i = 0; i < 5; ++i) {
    dir.Write("Vorn.ini", oldFile);
    pid_t pid = StartWriter(ready);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(test::WaitForChild(pid), 0);
    durations.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count()));
    ASSERT_EQ(dir.Read("Vorn.ini"), newFile);
  }
  std::sort(durations.begin(), durations.end());
  const long window = durations[2] * 13 / 10 + 1;

  std::mt19937 random(4242);
  int oldSeen = 0, newSeen = 0, leftovers = 0;
  for (int round = 0; round < 200; ++round) {
    dir.Write("Vorn.ini", oldFile);
    pid_t pid = StartWriter(ready);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, window)(random)));
    ::kill(pid, SIGKILL);
    test::WaitForChild(pid);

    std::string contents = dir.Read("Vorn.ini");
    ASSERT_TRUE(contents == oldFile || contents == newFile)
        << "round " << round << ": " << contents.size() << " bytes";
    (contents == oldFile ? oldSeen : newSeen)++;
    std::vector<std::string> entries = FolderEntries(dir.Path());
    for (const std::string& name : entries) {
      if (name == "Vorn.ini") continue;
      // Only between naming the finished file and the rename: the next write clears it.
      ASSERT_TRUE(IsTemporaryNameFor(name, "Vorn.ini")) << "round " << round << ": " << name;
      ++leftovers;
    }
    // The killed writer's lock ended with it, and nothing of it stays after the next write.
    IniWriteOptions options;
    options.lockWaitMilliseconds = 2000;
    FileProblem error;
    ASSERT_TRUE(UpdateIniFile(
        path, [](std::string_view) { return std::vector<IniEdit>{}; }, &error, options))
        << error;
    ASSERT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"}) << round;
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
  RecordProperty("old", oldSeen);
  RecordProperty("new", newSeen);
  RecordProperty("leftovers", leftovers);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(IniAllOrNothing, SignalsToEndWaitUntilTheFileIsInPlace) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    for (bool whileReading : {true, false}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (whileReading ? " while reading" : " at rename"));
      dir.Write("Vorn.ini", oldFile);
      int status = test::RunInChild(false, [&] {
        ::signal(sig, SIG_DFL);
        IniWriteOptions options;
        options.rename = [&](const char* from, const char* to) {
          if (!whileReading) ::kill(::getpid(), sig);
          return ::rename(from, to);
        };
        auto plan = [&](std::string_view) {
          if (whileReading) ::kill(::getpid(), sig);
          return edits;
        };
        FileProblem error;
        UpdateIniFile(path, plan, &error, options);
        return 3;  // not reached: the signal ends the program once the write is over
      });
      EXPECT_EQ(status, 100 + sig);
      EXPECT_EQ(dir.Read("Vorn.ini"), newFile);
      EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
    }
  }
}

TEST_F(IniAllOrNothing, SignalsToEndActAtOnceWhileTheLockIsWaitedFor) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    dir.Write("Vorn.ini", oldFile);
    test::LockHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    int waiting[2];
    ASSERT_EQ(::pipe(waiting), 0);
    pid_t writer = test::StartChild(false, [&] {
      ::signal(sig, SIG_DFL);
      IniWriteOptions options;
      bool told = false;
      options.lockWait.waiting = [&](int) {
        if (!told && ::write(waiting[1], "x", 1) == 1) told = true;
      };
      FileProblem error;
      UpdateIniFile(
          path, [&](std::string_view) { return edits; }, &error, options);
      return 3;
    });
    char c;
    ASSERT_EQ(::read(waiting[0], &c, 1), 1);
    ::kill(writer, sig);
    // Given time to end while the lock is still held; a writer that held the signal back
    // would write once the lock is free.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && (ended = ::waitpid(writer, &status, WNOHANG)) == 0; ++i) {
      ::usleep(10000);
    }
    EXPECT_EQ(holder.Release(), 0);
    if (ended != writer) ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(dir.Read("Vorn.ini"), oldFile);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
    for (int fd : waiting) ::close(fd);
  }
}

}  // namespace
}  // namespace zt
