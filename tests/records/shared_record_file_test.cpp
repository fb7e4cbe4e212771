// The record layer over record files on disk: opened by their suite path, listed by the
// browse list, and shared with another program, a real second process, that holds records
// and runs transactions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/record_tool.h"
#include "app/runtime.h"
#include "engine/file_record_engine.h"
#include "engine/record_client.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "records/browse_list.h"
#include "records/record_file.h"
#include "support/child_process.h"
#include "support/screen_reader.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt::test {
namespace {

constexpr std::int16_t kHandle = 3;
constexpr std::int32_t kRecordLength = 100;

// Another program, in a process of its own, doing one thing a command: L<code> holds the
// record, U lets go, T begins a transaction and adds a record, E ends it. Each command is
// answered "k" when done ("x" when it failed).
class OtherProcess {
 public:
  explicit OtherProcess(const std::string& path) {
    EXPECT_EQ(::pipe(commands_), 0);
    EXPECT_EQ(::pipe(answers_), 0);
    pid_ = StartChild(false, [&] {
      FileRecordEngine engine;
      RecordClient file(engine);
      const bool open = file.Open(path) == 0;
      for (std::string command; Read(commands_[0], command);) {
        std::int16_t st = open ? 0 : 1;
        if (st == 0 && command[0] == 'L')
          st = file.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, command.substr(1));
        else if (st == 0 && command[0] == 'U')
          st = file.Call(btr::kUnlock, -1);
        else if (st == 0 && command[0] == 'T') {
          st = file.Call(btr::kBeginTransaction);
          std::string record(kRecordLength, ' ');
          record.replace(0, 6, "C00009");
          if (st == 0) st = file.Write(btr::kInsert, record);
        } else if (st == 0 && command[0] == 'E')
          st = file.Call(btr::kEndTransaction);
        const char answer = st == 0 ? 'k' : 'x';
        if (::write(answers_[1], &answer, 1) != 1) return 1;
      }
      return 0;
    });
    // Only the child answers: its end ends the test's wait for an answer.
    ::close(answers_[1]);
    ::close(commands_[0]);
    answers_[1] = commands_[0] = -1;
  }
  ~OtherProcess() {
    Kill();
    for (int fd : {commands_[0], commands_[1], answers_[0], answers_[1]}) ::close(fd);
  }
  // Sends a command and waits for its answer.
  bool Do(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(commands_[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return false;
    char answer = 0;
    return ::read(answers_[0], &answer, 1) == 1 && answer == 'k';
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    WaitForChild(pid_);
    pid_ = 0;
  }

 private:
  static bool Read(int fd, std::string& line) {
    line.clear();
    for (char c; ::read(fd, &c, 1) == 1;) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }
  int commands_[2] = {-1, -1};
  int answers_[2] = {-1, -1};
  pid_t pid_ = 0;
};

class SharedRecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The demo suite's clients, made by the record file tool into the suite's data folder.
    const char* source = std::getenv("ZT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string data = std::string(source) + "/suite/DADES/";
    std::ostringstream out, err;
    ASSERT_EQ(
        RunRecordTool({"import", path, data + "clients.desc", data + "clients.csv"}, out, err), 0)
        << err.str();
    rt.session.RootDir = dir.Path();
    rt.session.TempDir = dir.Path();
    rt.session.Language = "CAT";
    rt.records.engine = std::make_shared<FileRecordEngine>();
    rt.console.SetAttribute(0x07);
    rt.console.Clear();
  }
  std::int16_t Open() {
    return OpenRecordFile(rt, kHandle, "dades\\Clients.dat", kRecordLength, 0);
  }
  std::string Code() { return RecordAreaOf(rt, kHandle)->substr(0, 6); }
  void Mode(const char* commands) {
    std::int16_t status = 0;
    SetLockMode(rt, kHandle, commands, status);
    ASSERT_EQ(status, 0);
  }
  std::int16_t Seek(const std::string& code) {
    std::int16_t status = -1;
    SeekByKey(rt, kHandle, 0, code, 0, status);
    return status;
  }

  TempDir dir;
  std::string path = [this] {
    ::mkdir((dir.Path() + "DADES").c_str(), 0777);
    return dir.Path() + "DADES/CLIENTS.DAT";
  }();
  TestRuntime t;
  Runtime& rt = t.rt;
};

TEST_F(SharedRecordFileTest, SuitePathsOpenRegardlessOfCaseAndBackslashes) {
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(Seek("C00004"), 0);
  EXPECT_EQ(RecordAreaOf(rt, kHandle)->substr(6, 17), "\xA0ngel P\x82rez L\xA2pez");
  EXPECT_EQ(CloseRecordFile(rt, kHandle), 0);
  EXPECT_EQ(OpenRecordFile(rt, kHandle, dir.Path() + "DADES/CLIENTS.DAT", kRecordLength, 0), 0);
  EXPECT_EQ(OpenRecordFile(rt, 4, "DADES\\NONE.DAT", kRecordLength, 0), btr::kFileNotFound);
  EXPECT_EQ(OpenRecordFile(rt, 4, std::string(300, 'A'), kRecordLength, 0), btr::kFileNotFound);
}

TEST_F(SharedRecordFileTest, BrowseListsTheToolsFileAlongTheNames) {
  ASSERT_EQ(Open(), 0);
  rt.recordHooks.BrowseLineHook = [](RecordsRuntime& r, std::int16_t) {
    return RecordAreaOf(r, kHandle)->substr(6, 30);
  };
  auto& d = rt.forms.definition;
  d.browses.resize(2);
  d.BrowseCount = 1;
  BrowseDefinition& def = d.browses[1];
  def.FileHandle = kHandle;
  def.KeyNumber = 1;
  def.WindowTop = 2;
  def.WindowLeft = 10;
  def.WindowBottom = 12;
  def.WindowRight = 45;
  t.console.SetTypeAhead(false);
  for (int i = 0; i < 3; ++i) t.console.PushKey(keys::kDown);
  t.console.PushKey(keys::kEnter);
  std::int16_t browse = 1;
  std::int16_t cancelled = 99;
  RunBrowse(rt, browse, cancelled);
  // The fourth name (case and accents aside: ANGEL PEREZ, ANGELA PUIG, BERNAT, ELIA) is
  // read into the record area.
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Code(), "C00005");
  EXPECT_FALSE(FileExists(dir.Path() + "Browse.tmp"));
  // The whole order: equal names in the order they were imported.
  std::int16_t status = 0;
  SeekByKey(rt, kHandle, 1, "", 1, status);
  std::vector<std::string> codes;
  for (; status == 0; StepRecords(rt, kHandle, 1, status)) codes.push_back(Code());
  EXPECT_EQ(codes, (std::vector<std::string>{"C00004", "C00003", "C00002", "C00005", "C00001",
                                             "C00006", "C00007"}));
}

TEST_F(SharedRecordFileTest, AnotherProgramsLocksAreWaitedForOrReported) {
  OtherProcess other(path);
  ASSERT_TRUE(other.Do("LC00002"));
  ASSERT_EQ(Open(), 0);
  std::vector<std::string> screenAtWait;
  std::vector<int> waits;
  std::string onWait = "U";
  rt.records.sleep = [&](int ms) {
    waits.push_back(ms);
    screenAtWait.push_back(ScreenText(rt.console, 22, 1, 80));
    if (waits.size() == 2) {
      if (onWait == "kill")
        other.Kill();
      else
        EXPECT_TRUE(other.Do(onWait));
    }
  };
  // Modes 0 and 2 do not wait: a plain read passes, a locked one gets 84 at once.
  Mode("D");
  EXPECT_EQ(Seek("C00002"), 0);
  Mode("B");
  EXPECT_EQ(Seek("C00002"), btr::kRecordInUse);
  EXPECT_EQ(Seek("C00001"), 0);
  EXPECT_TRUE(waits.empty());
  // Mode 1 waits, with the message up, until the other program lets go.
  Mode("A");
  EXPECT_EQ(Seek("C00002"), 0);
  ASSERT_EQ(waits.size(), 2u);
  for (const std::string& row : screenAtWait)
    EXPECT_NE(row.find("FITXER BLOQUEJAT. ESPEREU UN MOMENT."), std::string::npos);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_EQ(ScreenText(rt.console, 22, 1, 80), std::string(80, ' '));
  // Now we hold it: the other program cannot.
  EXPECT_FALSE(other.Do("LC00002"));

  // A transaction of the other program keeps locked reads off the file: 85.
  ASSERT_TRUE(other.Do("T"));
  Mode("B");
  EXPECT_EQ(Seek("C00003"), btr::kFileInUse);
  Mode("D");
  EXPECT_EQ(Seek("C00009"), btr::kKeyNotFound);  // not committed yet
  waits.clear();
  onWait = "E";
  Mode("A");
  EXPECT_EQ(Seek("C00009"), 0);
  EXPECT_EQ(waits.size(), 2u);

  // A holder that is killed lets go at once.
  Mode("D");
  EXPECT_EQ(Seek("C00001"), 0);
  ASSERT_TRUE(other.Do("LC00005"));
  waits.clear();
  onWait = "kill";
  Mode("A");
  EXPECT_EQ(Seek("C00005"), 0);
  EXPECT_EQ(waits.size(), 2u);
}

}  // namespace
}  // namespace zt::test
