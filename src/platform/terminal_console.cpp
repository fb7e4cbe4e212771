#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <span>
#include <type_traits>

#include "platform/codepage.h"
#include "platform/keycodes.h"
#include "platform/kitty_keys.h"
#include "platform/terminal_view.h"

namespace zt {
namespace {

// Alternate screen, xterm's metaSendsEscape saved and switched on (so Alt+letter arrives as
// ESC + letter), bracketed paste, no autowrap (writing the last column must not scroll).
// The first frame clears the screen itself. Modes set together go in one sequence, which
// terminals take parameter by parameter.
constexpr std::string_view kEnterModes = "\x1b[?1049h\x1b[?1036s\x1b[?1036;2004h\x1b[?7l";
// Everything kEnterModes and the drawing changed, undone: the modes, then (after the
// cursor's shape) the screen; the alternate screen is left last so the shell's screen comes
// back with its cursor.
constexpr std::string_view kRestoreModes = "\x1b[?1000l\x1b[?1006l\x1b[?2004l\x1b[?1036r";
constexpr std::string_view kRestoreScreen = "\x1b[?25h\x1b[?7h\x1b[0m\x1b[?1049l";

// DECRQSS for the cursor style (DECSCUSR): terminals that know it answer DCS 1 $ r Ps SP q
// ST, the rest ignore it. Nothing waits for the answer (TakeTerminalReplies acts on it).
constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";

// The kitty keyboard protocol: the query (answered with CSI ? flags u by terminals that
// speak it), the push of the program's flags, and the pop that gives the terminal's back.
constexpr std::string_view kKeyboardQuery = "\x1b[?u";
constexpr std::string_view kKeyboardPop = "\x1b[<u";
std::string KeyboardPush() {
  return "\x1b[>" + std::to_string(kKittyKeyboardFlags) + "u";
}

// The only process-wide state of the console: what a signal handler needs to put the
// terminal back, prepared while a console that handles signals is active. A handler can
// only reach it through a static.
struct SignalRestore {
  // The handlers put the terminal back. Set before the terminal is taken and cleared only
  // once it is given back in full, so a signal at any moment in between restores it; every
  // step of the restore may be done twice.
  volatile sig_atomic_t armed = 0;
  // A continue after a stop takes the terminal again; cleared as soon as the console starts
  // giving it back for good.
  volatile sig_atomic_t takeBack = 0;
  volatile sig_atomic_t keyboardPushed = 0;  // pop the keyboard flags first
  int fd = -1;
  termios saved{};
  termios raw{};
  int wakeFd = -1;
  // The console's restore sequence, in two buffers: a new one is written into the one not
  // in use and then made current, so a handler always finds a whole sequence.
  char sequences[2][160] = {};
  std::size_t lengths[2] = {};
  volatile sig_atomic_t current = 0;
};
SignalRestore gRestore;

void PublishForSignals(const std::string& sequence) {
  int next = 1 - gRestore.current;
  gRestore.lengths[next] = std::min(sequence.size(), sizeof gRestore.sequences[next]);
  std::memcpy(gRestore.sequences[next], sequence.data(), gRestore.lengths[next]);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gRestore.current = next;
}

// Changed cells at the end of a row from which erasing the rest of the line is cheaper
// than writing them.
constexpr int kEraseWorth = 3;

// Unchanged cells this many or fewer between the cursor and the next change are written
// again rather than moved over: fewer bytes than the move ("\x1b[C" is three, "\x1b[2C"
// four).
constexpr int kRewriteMost = 3;

// Appends ESC [, the numbers separated by ";", and final, made in place and appended in
// one piece.
void AppendCsi(std::string& out, std::span<const int> numbers, char final) {
  char sequence[64];
  char* end = sequence;
  *end++ = '\x1b';
  *end++ = '[';
  for (int number : numbers) {
    if (end != sequence + 2) *end++ = ';';
    end = std::to_chars(end, sequence + sizeof sequence - 1, number).ptr;
  }
  *end++ = final;
  out.append(sequence, static_cast<std::size_t>(end - sequence));
}

// Adds to blanks the row's blank cells and to firsts those equal to first. Each row is
// counted in 16 bits, which 80 cells cannot overflow, so that many cells are counted at once.
void CountBlanks(const std::array<Cell, BufferedConsole::kColumns>& row, Cell first, int& blanks,
                 int& firsts) {
  std::uint16_t rowBlanks = 0;
  std::uint16_t rowFirsts = 0;
  for (const Cell& cell : row) {
    rowBlanks += cell.ch == ' ' ? 1 : 0;
    rowFirsts += cell == first ? 1 : 0;
  }
  blanks += rowBlanks;
  firsts += rowFirsts;
}

// The first column from c on whose cell differs between the two rows; kColumns when none
// does. Four cells at a time: most cells of a frame are as they were.
int NextChange(const std::array<Cell, BufferedConsole::kColumns>& shown,
               const std::array<Cell, BufferedConsole::kColumns>& now, int c) {
  constexpr int kColumns = BufferedConsole::kColumns;
  constexpr int kBlock = sizeof(std::uint64_t) / sizeof(Cell);
  static_assert(kColumns % kBlock == 0);
  for (; c < kColumns && c % kBlock != 0; ++c) {
    if (shown[c] != now[c]) return c;
  }
  for (; c < kColumns; c += kBlock) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, &shown[c], sizeof a);
    std::memcpy(&b, &now[c], sizeof b);
    if (a == b) continue;
    while (shown[c] == now[c]) ++c;
    return c;
  }
  return kColumns;
}

// Esc keys handed out after a hang-up before the program is ended.
constexpr int kMaxHangUpEscs = 1000;

// Every signal whose default ends the program puts the terminal back first (the real-time
// signals too, see ForEachFatalSignal); a write past the file-size limit or into a closed
// pipe fails with an error instead of ending it.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,
                                 SIGABRT, SIGILL,    SIGALRM, SIGUSR1, SIGUSR2,   SIGTRAP, SIGSYS,
                                 SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP};
struct sigaction gPrevious[NSIG];  // by signal number

template <typename Fn>
void ForEachFatalSignal(Fn&& fn) {
  for (int sig : kFatalSignals) fn(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fn(sig);
}

// write() until all is written, for a signal handler.
void WriteFromSignal(const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(gRestore.fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

// The whole restore, whatever of it the console has done already. The keyboard flags are
// popped only while they are known to be pushed: a second pop on the shell's screen would
// take the shell's own flags.
void RestoreFromSignal() {
  if (!gRestore.armed) return;
  if (gRestore.keyboardPushed) {
    WriteFromSignal(kKeyboardPop.data(), kKeyboardPop.size());
    gRestore.keyboardPushed = 0;
  }
  int current = gRestore.current;
  WriteFromSignal(gRestore.sequences[current], gRestore.lengths[current]);
  tcsetattr(gRestore.fd, TCSANOW, &gRestore.saved);
}

void OnFatalSignal(int sig) {
  int savedErrno = errno;
  RestoreFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void Wake(char what) {
  if (gRestore.wakeFd < 0) return;
  ssize_t ignored = write(gRestore.wakeFd, &what, 1);
  (void)ignored;
}

void OnWindowChange(int) {
  int savedErrno = errno;
  Wake('W');
  errno = savedErrno;
}

void OnStop(int) {
  int savedErrno = errno;
  RestoreFromSignal();
  // Stop for real, then take the terminal back when continued. SIGSTOP, because the
  // kernel drops a default SIGTSTP for a process group without a job-control shell.
  raise(SIGSTOP);
  if (gRestore.armed && gRestore.takeBack) {
    tcsetattr(gRestore.fd, TCSANOW, &gRestore.raw);
    Wake('C');
  }
  errno = savedErrno;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Base64(std::string_view data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::uint32_t chunk = static_cast<std::uint8_t>(data[i]) << 16;
    if (i + 1 < data.size()) chunk |= static_cast<std::uint8_t>(data[i + 1]) << 8;
    if (i + 2 < data.size()) chunk |= static_cast<std::uint8_t>(data[i + 2]);
    out += kDigits[(chunk >> 18) & 63];
    out += kDigits[(chunk >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(chunk >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[chunk & 63] : '=';
  }
  return out;
}

// The terminal's modes while the program runs, made from the ones it had: bytes arrive as
// typed (no line editing, echo, signal keys, CR or LF translation, parity stripping or flow
// control; eight bits), output goes out as written, and reads never block (waiting is done
// with poll()). The same on entry and on resume after a stop.
termios RawModes(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

int TerminalConsole::AnsiColour(int consoleColour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[consoleColour & 7];
}

std::string TerminalConsole::SgrParameters(Attribute attribute, bool linuxConsole) {
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 15;
  if (linuxConsole) {
    // Bold and blink stick until reset, so every change starts from 0.
    return std::string("0;") + (fg >= 8 ? "1;" : "") + (bg >= 8 ? "5;" : "") +
           std::to_string(30 + AnsiColour(fg)) + ";" + std::to_string(40 + AnsiColour(bg));
  }
  return std::to_string((fg < 8 ? 30 : 90) + AnsiColour(fg)) + ";" +
         std::to_string((bg < 8 ? 40 : 100) + AnsiColour(bg));
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(const Environment& env,
                                                       TerminalProblem& problem) {
  Options options = TerminalOptionsFor(env, ReadTerminalCapabilities(env.Get("TERM")));
  options.handleSignals = true;
  int inFd = STDIN_FILENO;
  int outFd = STDOUT_FILENO;
  bool owns = false;
  if (!isatty(inFd) || !isatty(outFd)) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      problem = {TerminalFailure::NoTerminal, errno};
      return nullptr;
    }
    inFd = outFd = fd;
    owns = true;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(inFd, outFd, owns, options));
  if (!console->Enter(problem)) return nullptr;
  return console;
}

std::unique_ptr<TerminalConsole> TerminalConsole::OpenOn(int ttyFd, const Options& options,
                                                         TerminalProblem& problem) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(ttyFd, ttyFd, false, options));
  if (!console->Enter(problem)) return nullptr;
  return console;
}

TerminalConsole::TerminalConsole(int inFd, int outFd, bool ownsFds, const Options& options)
    : inFd_(inFd),
      outFd_(outFd),
      ownsFds_(ownsFds),
      options_(options),
      decoder_(KeyDecoderOptions{options.escDelayMs, options.charset, options.eightBitAlt}),
      encoder_(options.charset, options.decLineDrawing) {
  BuildRestoreSequence();
}

void TerminalConsole::BuildRestoreSequence() {
  restoreSequence_.clear();
  // The Linux console's own cursor shape again; the line-drawing set shifted out.
  if (options_.linuxConsole) restoreSequence_ += "\x1b[?0c";
  restoreSequence_ += encoder_.LeaveSequence();
  restoreSequence_ += kRestoreModes;
  // The cursor as the terminal had it: the style it answered with, else the entry's
  // usual cursor (never CSI 0 SP q by itself, which xterm takes as a blinking block).
  if (savedCursorStyle_ >= 0) {
    restoreSequence_ += "\x1b[" + std::to_string(savedCursorStyle_) + " q";
  } else if (!options_.linuxConsole) {
    restoreSequence_ += options_.capabilities.cursorNormal;
  }
  restoreSequence_ += kRestoreScreen;
  if (handlersInstalled_) PublishForSignals(restoreSequence_);
}

bool TerminalConsole::CursorShapesRestorable() const {
  return options_.linuxConsole || savedCursorStyle_ >= 0 ||
         !options_.capabilities.cursorNormal.empty();
}

std::string TerminalConsole::CursorShape(int height) const {
  if (options_.linuxConsole) return height == 100 ? "\x1b[?6c" : "\x1b[?4c";  // full / half
  // A shape the program could not undo on the way out is better not set.
  if (!CursorShapesRestorable()) return {};
  const TerminalCapabilities& caps = options_.capabilities;
  std::string shape = height == 100 ? caps.cursorBlock : caps.cursorUnderline;
  // A terminal that answered the style request knows DECSCUSR whatever its entry says.
  if (shape.empty() && savedCursorStyle_ >= 0) shape = height == 100 ? "\x1b[2 q" : "\x1b[4 q";
  return shape;
}

TerminalConsole::~TerminalConsole() {
  Restore();
  if (handlersInstalled_) {
    ForEachFatalSignal([](int sig) { sigaction(sig, &gPrevious[sig], nullptr); });
    for (int sig : kIgnoredSignals) sigaction(sig, &gPrevious[sig], nullptr);
    for (int sig : kOtherSignals) sigaction(sig, &gPrevious[sig], nullptr);
    gRestore.wakeFd = -1;
  }
  for (int fd : wakePipe_) {
    if (fd >= 0) close(fd);
  }
  if (ownsFds_) close(inFd_);
}

bool TerminalConsole::Enter(TerminalProblem& problem) {
  termios saved{};
  if (tcgetattr(inFd_, &saved) != 0) {
    problem = {TerminalFailure::NotSetUp, errno};
    return false;
  }
  const termios raw = RawModes(saved);
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    problem = {TerminalFailure::NotSetUp, errno};
    return false;
  }
  if (options_.handleSignals && !gRestore.armed && gRestore.wakeFd < 0) {
    gRestore.fd = outFd_;
    gRestore.saved = saved;
    gRestore.raw = raw;
    gRestore.wakeFd = wakePipe_[1];
    gRestore.keyboardPushed = 0;
    PublishForSignals(restoreSequence_);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnFatalSignal;
    ForEachFatalSignal([&action](int sig) { sigaction(sig, &action, &gPrevious[sig]); });
    action.sa_handler = SIG_IGN;
    for (int sig : kIgnoredSignals) sigaction(sig, &action, &gPrevious[sig]);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnWindowChange;
    sigaction(SIGWINCH, &action, &gPrevious[SIGWINCH]);
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, &gPrevious[SIGTSTP]);
    handlersInstalled_ = true;
  }
  // Armed before raw mode is set, so that no signal can leave the terminal raw.
  ArmSignalRestore(true);
  if (tcsetattr(inFd_, TCSADRAIN, &raw) != 0) {
    problem = {TerminalFailure::NotSetUp, errno};
    ArmSignalRestore(false);
    return false;
  }
  out_.insert(0, EnterModes());
  active_ = true;
  ForgetShownState();
  QueryTerminalSize();
  WriteOut();
  return true;
}

std::string TerminalConsole::EnterModes() {
  std::string modes(kEnterModes);
  modes += encoder_.EnterSequence();
  if (keyboardSupported_) {
    // Taken back after a stop or a suspension: the flags were popped on the way out.
    modes += KeyboardPush();
    keyboardPushed_ = true;
    if (handlersInstalled_) gRestore.keyboardPushed = 1;
  } else if (options_.queryKeyboard && !keyboardQueried_) {
    // Answered at once by terminals that speak the protocol, ignored by the rest; nothing
    // waits for the answer (TakeTerminalReplies acts on it whenever it comes).
    modes += kKeyboardQuery;
    keyboardQueried_ = true;
  }
  if (options_.queryCursorStyle && !cursorStyleQueried_) {
    // Asked before anything changes the cursor: the answer is the style the shell had.
    modes += kCursorStyleQuery;
    cursorStyleQueried_ = true;
  }
  return modes;
}

void TerminalConsole::TakeTerminalReplies() {
  int style = decoder_.TakeCursorStyleReply();
  if (style >= 0 && style <= 6 && cursorStyleQueried_ && savedCursorStyle_ < 0) {
    bool restorable = CursorShapesRestorable();
    // Given back as answered: VTE answers 0, its user's own setting.
    savedCursorStyle_ = style;
    BuildRestoreSequence();
    if (!restorable) shownCursorHeight_ = -1;  // shapes can be shown now
  }
  if (decoder_.TakeKeyboardFlagsReply() < 0 || !keyboardQueried_ || keyboardSupported_) return;
  keyboardSupported_ = true;
  if (!active_) return;
  out_ += KeyboardPush();
  keyboardPushed_ = true;
  if (handlersInstalled_) gRestore.keyboardPushed = 1;
}

void TerminalConsole::ForgetShownState() {
  frontValid_ = false;
  encoder_.Forget();
  tooSmallShown_ = false;
  outRow_ = 0;
  outColumn_ = 0;
  outAttr_ = -1;
  shownCursorVisible_ = -1;
  shownCursorHeight_ = -1;
  shownMouse_ = -1;
}

void TerminalConsole::ArmSignalRestore(bool on) {
  if (!handlersInstalled_) return;
  gRestore.armed = on ? 1 : 0;
  gRestore.takeBack = on ? 1 : 0;
}

void TerminalConsole::Restore() {
  if (!active_) return;
  // The handlers stay armed until the end: a signal meanwhile does the whole restore again.
  if (handlersInstalled_) gRestore.takeBack = 0;
  out_.clear();  // unsent drawing is of no use on the shell's screen
  // The keyboard flags belong to the alternate screen: popped before it is left, in a write
  // of their own, so that a signal never pops them again on the shell's screen; not at all
  // when a stop's handler has popped them and the terminal was not taken back since.
  if (handlersInstalled_ ? gRestore.keyboardPushed != 0 : keyboardPushed_) {
    out_ = kKeyboardPop;
    WriteOut();
    if (handlersInstalled_) gRestore.keyboardPushed = 0;
  }
  keyboardPushed_ = false;
  out_ = restoreSequence_;
  WriteOut();
  termios saved{};
  if (handlersInstalled_) {
    saved = gRestore.saved;
  } else {
    // Tests' consoles keep no signal state; raw mode is undone by the caller's own setup.
    tcgetattr(inFd_, &saved);
    saved.c_lflag |= ECHO | ICANON | IEXTEN | ISIG;
    saved.c_iflag |= ICRNL | IXON;
    saved.c_oflag |= OPOST;
  }
  while (tcsetattr(inFd_, TCSADRAIN, &saved) != 0 && errno == EINTR) {
  }
  active_ = false;
  ArmSignalRestore(false);
}

bool TerminalConsole::Resume() {
  if (active_) return true;
  termios raw = gRestore.raw;
  if (!handlersInstalled_) {
    tcgetattr(inFd_, &raw);
    raw = RawModes(raw);
  }
  ArmSignalRestore(true);
  if (tcsetattr(inFd_, TCSADRAIN, &raw) != 0) {
    ArmSignalRestore(false);
    return false;
  }
  active_ = true;
  out_ += EnterModes();
  ForgetShownState();
  QueryTerminalSize();
  Flush();
  return true;
}

void TerminalConsole::QueryTerminalSize() {
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    termRows_ = size.ws_row;
    termColumns_ = size.ws_col;
  } else {
    termRows_ = kRows;
    termColumns_ = kColumns;
  }
}

void TerminalConsole::HandleWakeups() {
  char buffer[64];
  bool resize = false;
  bool continued = false;
  for (;;) {
    ssize_t n = read(wakePipe_[0], buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'W') resize = true;
      if (buffer[i] == 'C') continued = true;
    }
  }
  if (continued && active_) {
    // Back from a stop: the handler restored raw mode; the screen modes need sending again.
    out_ += EnterModes();
    ForgetShownState();
    resize = true;
  }
  if (resize) {
    QueryTerminalSize();
    frontValid_ = false;
    tooSmallShown_ = false;
    resized_ = true;
    Flush();
  }
}

void TerminalConsole::ReadInput() {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) hungUp_ = true;
    if (n <= 0) break;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
}

bool TerminalConsole::PollEvent(InputEvent& event) {
  HandleWakeups();
  if (resized_) {
    resized_ = false;
    event = InputEvent{};
    event.kind = EventKind::Resize;
    return true;
  }
  // While the screen does not fit, input stays in the terminal until the operator can see.
  if (!active_ || !ScreenFits()) return false;
  ReadInput();
  TakeTerminalReplies();
  while (decoder_.Next(event, NowMs())) {
    bool mouse = event.kind == EventKind::MousePress || event.kind == EventKind::MouseRelease ||
                 event.kind == EventKind::MouseMove;
    // Mouse positions are the terminal's: through the view to the screen's. Outside the
    // screen (a larger terminal's margin) nothing can be hit.
    if (!mouse || TerminalToScreen(viewTop_, kRows, kColumns, event.row, event.column)) {
      return true;
    }
  }
  if (!hungUp_) return false;
  // Nobody can answer any more. Should the program not leave on Esc after all, end it the
  // way a hang-up would have.
  if (++hangUpEscs_ > kMaxHangUpEscs) {
    Restore();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
  }
  event = InputEvent{};
  event.key = keys::kEsc;
  return true;
}

bool TerminalConsole::WaitForInput(int timeoutMs) {
  Flush();
  std::int64_t start = NowMs();
  for (;;) {
    if (decoder_.HasEvent() || resized_ || hungUp_) return true;
    bool readTty = active_ && ScreenFits();
    int wait = timeoutMs < 0
                   ? -1
                   : static_cast<int>(std::max<std::int64_t>(0, timeoutMs - (NowMs() - start)));
    int deadline = readTty ? decoder_.MillisecondsUntilDeadline(NowMs()) : -1;
    if (deadline >= 0 && (wait < 0 || deadline < wait)) wait = deadline;
    pollfd fds[2] = {{wakePipe_[0], POLLIN, 0}, {inFd_, POLLIN, 0}};
    int ready = poll(fds, readTty ? 2 : 1, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) {
      if (deadline >= 0 && deadline <= wait) return true;  // unfinished input is now due
      return false;
    }
    if (fds[0].revents != 0) {
      HandleWakeups();
      if (resized_) return true;
    }
    if (readTty && fds[1].revents != 0) {
      // Input still waiting is read first; the Esc answers come after it.
      if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
      return true;
    }
  }
}

void TerminalConsole::MoveTo(int row, int column) {
  if (outRow_ == row && outColumn_ == column) return;
  if (outRow_ == row && column > outColumn_ && outColumn_ > 0) {
    int gap = column - outColumn_;
    if (gap <= kRewriteMost && RewriteShown(row, outColumn_, column)) return;
    AppendCsi(out_, std::span(&gap, gap > 1 ? 1 : 0), 'C');
  } else if (column == 1 && outRow_ == row) {
    out_ += '\r';
  } else if (column == 1 && outRow_ > 0 && outRow_ + 1 == row) {
    // Without output post-processing a line feed only moves down, and no row below the
    // last one is ever asked for, so it never scrolls.
    out_ += "\r\n";
  } else {
    // Column and row 1 go without saying.
    const int position[] = {row, column};
    AppendCsi(out_, std::span(position, column != 1 ? 2 : row != 1 ? 1 : 0), 'H');
  }
  outRow_ = row;
  outColumn_ = column;
}

bool TerminalConsole::RewriteShown(int row, int fromColumn, int toColumn) {
  int screenRow = row + viewTop_ - 1;
  if (!frontValid_ || screenRow < 1 || screenRow > kRows || !rowShown_[screenRow - 1]) {
    return false;
  }
  const auto& shown = front_[screenRow - 1];
  char text[kRewriteMost];
  std::size_t length = 0;
  for (int c = fromColumn; c < toColumn; ++c) {
    const Cell& cell = shown[c - 1];
    if (length == sizeof text || cell.attr != outAttr_ || !encoder_.AppendsAsItself(cell.ch)) {
      return false;
    }
    text[length++] = static_cast<char>(cell.ch);
  }
  out_.append(text, length);
  outColumn_ = toColumn;
  return true;
}

void TerminalConsole::SetShownAttribute(Attribute attribute) {
  if (attribute == outAttr_) return;
  if (outAttr_ < 0) {
    out_ += "\x1b[" + SgrParameters(attribute, options_.linuxConsole) + "m";
    outAttr_ = attribute;
    return;
  }
  // Only the parts that differ from the shown attribute.
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 15;
  int oldFg = outAttr_ & 15;
  int oldBg = (outAttr_ >> 4) & 15;
  int params[4];
  std::size_t count = 0;
  if (options_.linuxConsole) {
    // Bold (22 ends it) and blink (25 ends it) give the bright halves there.
    if ((fg ^ oldFg) & 8) params[count++] = fg >= 8 ? 1 : 22;
    if ((bg ^ oldBg) & 8) params[count++] = bg >= 8 ? 5 : 25;
    if ((fg ^ oldFg) & 7) params[count++] = 30 + AnsiColour(fg);
    if ((bg ^ oldBg) & 7) params[count++] = 40 + AnsiColour(bg);
  } else {
    if (fg != oldFg) params[count++] = (fg < 8 ? 30 : 90) + AnsiColour(fg);
    if (bg != oldBg) params[count++] = (bg < 8 ? 40 : 100) + AnsiColour(bg);
  }
  AppendCsi(out_, std::span(params, count), 'm');
  outAttr_ = attribute;
}

void TerminalConsole::ClearForRepaint(const Grid& cells) {
  frontValid_ = true;
  rowShown_.fill(false);
  int viewRows = ViewRows();
  if (termRows_ > kRows || termColumns_ != kColumns || !options_.capabilities.backColourErase) {
    // Erasing would colour the terminal beyond the 80 x 25 too, or a terminal without bce
    // erases in its own background whatever the current one: clear it in the terminal's
    // own colours and draw every cell.
    out_ += "\x1b[0m\x1b[2J";
    outAttr_ = -1;
    return;
  }
  // The terminal fills a cleared screen with the current background, so clearing in the
  // colours most of the shown blanks have leaves only the rest of the screen to send. Those
  // are nearly always the colours of the first blank: when more than half of the blanks
  // have them no others can have more, and only otherwise is every colour counted.
  const int firstRow = viewTop_ - 1;
  const int endRow = firstRow + viewRows;
  int fill = outAttr_ >= 0 ? outAttr_ : cells[firstRow][0].attr;
  const Cell* first = nullptr;
  for (int r = firstRow; r < endRow && first == nullptr; ++r) {
    auto blank = std::find_if(cells[r].begin(), cells[r].end(),
                              [](const Cell& cell) { return cell.ch == ' '; });
    if (blank != cells[r].end()) first = &*blank;
  }
  int blanks = 0;
  int firstBlanks = 0;
  for (int r = firstRow; r < endRow && first != nullptr; ++r) {
    CountBlanks(cells[r], *first, blanks, firstBlanks);
  }
  if (first != nullptr && firstBlanks * 2 > blanks) {
    fill = first->attr;
  } else if (blanks > 0) {
    std::array<int, 256> counts{};
    for (int r = firstRow; r < endRow; ++r) {
      for (const Cell& cell : cells[r]) {
        if (cell.ch == ' ') ++counts[cell.attr];
      }
    }
    for (int a = 0; a < 256; ++a) {
      if (counts[a] > counts[fill]) fill = a;
    }
  }
  SetShownAttribute(static_cast<Attribute>(fill));
  out_ += "\x1b[2J";
  for (int r = firstRow; r < endRow; ++r) {
    front_[r].fill(Cell{' ', static_cast<Attribute>(fill)});
    rowShown_[r] = true;
  }
}

void TerminalConsole::MoveView(int top) {
  int viewRows = ViewRows();
  if (termColumns_ > kColumns) {
    // A scrolled-in line takes the current background across the whole width.
    out_ += "\x1b[0m";
    outAttr_ = -1;
  }
  if (top > viewTop_) {
    // A line feed on the bottom row scrolls everything up.
    MoveTo(viewRows, 1);
    out_.append(static_cast<std::size_t>(top - viewTop_), '\n');
  } else {
    // A reverse index on the top row scrolls everything down.
    MoveTo(1, 1);
    for (int k = top; k < viewTop_; ++k) out_ += "\x1bM";
  }
  for (int r = 0; r < kRows; ++r) {
    bool wasShown = r >= viewTop_ - 1 && r < viewTop_ - 1 + viewRows;
    bool nowShown = r >= top - 1 && r < top - 1 + viewRows;
    if (!wasShown || !nowShown) rowShown_[r] = false;
  }
  viewTop_ = top;
}

void TerminalConsole::SetTexts(ConsoleTexts texts) {
  texts_ = std::move(texts);
  tooSmallShown_ = false;  // a message on show is drawn again in the new words
}

void TerminalConsole::DrawTooSmallMessage() {
  out_ += "\x1b[0m\x1b[2J\x1b[H";
  encoder_.ShiftIn(out_);
  const std::string message =
      texts_.tooSmall ? texts_.tooSmall(kColumns, kMinRows, termColumns_, termRows_)
                      : std::to_string(kColumns) + " x " + std::to_string(kMinRows) + " (" +
                            std::to_string(termColumns_) + " x " + std::to_string(termRows_) + ")";
  // Word-wrapped to the terminal's width (autowrap is off), one code page 850 byte a
  // column; each word converted to the terminal's charset.
  int column = 0;
  int row = 1;
  std::size_t start = 0;
  while (start < message.size() && row <= termRows_) {
    std::size_t end = message.find(' ', start);
    if (end == std::string::npos) end = message.size();
    int length = static_cast<int>(end - start);
    if (column > 0 && column + 1 + length > termColumns_) {
      out_ += "\r\n";
      column = 0;
      ++row;
      if (row > termRows_) break;
    }
    if (column > 0) {
      out_ += ' ';
      ++column;
    }
    out_ += EncodeText(std::string_view(message).substr(start, end - start), encoder_.Charset());
    column += length;
    start = end + 1;
  }
  ForgetShownState();
  tooSmallShown_ = true;
}

void TerminalConsole::Flush() {
  if (!active_) return;
  if (!ScreenFits()) {
    if (!tooSmallShown_) DrawTooSmallMessage();
    WriteOut();
    return;
  }
  const Grid& cells = Cells();
  bool hidden = false;
  auto hideCursor = [&] {
    if (!hidden && shownCursorVisible_ != 0) {
      out_ += "\x1b[?25l";  // no cursor flicker across the screen while drawing
      shownCursorVisible_ = 0;
    }
    hidden = true;
  };
  int viewRows = ViewRows();
  int top = ViewTop(kRows, viewRows, CursorVisible() ? CursorRow() : 0, NewestWindowBottom());
  if (!frontValid_) {
    viewTop_ = top;
    hideCursor();
    ClearForRepaint(cells);
  } else if (top != viewTop_) {
    hideCursor();
    MoveView(top);
  }
  for (int r = viewTop_ - 1; r < viewTop_ - 1 + viewRows; ++r) {
    const auto& row = cells[r];
    bool shown = rowShown_[r];
    // Most rows of most frames are unchanged: one comparison of the whole row settles them.
    static_assert(std::has_unique_object_representations_v<Cell>);
    if (shown && std::memcmp(front_[r].data(), row.data(), sizeof row) == 0) continue;
    // Where the row's closing run of blanks in one colour starts; erasing to the end of the
    // line draws such a run in three bytes (when the line ends where the screen does).
    const Cell& last = row[kColumns - 1];
    int tail = kColumns;
    if (last.ch == ' ' && termColumns_ == kColumns && options_.capabilities.backColourErase) {
      tail = kColumns - 1;
      while (tail > 0 && row[tail - 1] == last) --tail;
    }
    const int termRow = TerminalRow(r + 1);
    auto changed = [&](int k) { return !shown || front_[r][k] != row[k]; };
    // Only the changed cells of a row that is shown; every cell of one that is not.
    auto nextCell = [&](int c) { return shown ? NextChange(front_[r], row, c) : c; };
    for (int c = nextCell(0); c < kColumns; c = nextCell(c)) {
      const Cell& cell = row[c];
      hideCursor();
      if (outRow_ != termRow || outColumn_ != c + 1) MoveTo(termRow, c + 1);
      if (c >= tail) {
        int changedCells = 0;
        for (int k = c; k < kColumns; ++k) changedCells += changed(k) ? 1 : 0;
        if (changedCells >= kEraseWorth) {
          SetShownAttribute(last.attr);
          out_ += "\x1b[K";
          for (int k = c; k < kColumns; ++k) front_[r][k] = last;
          break;
        }
        tail = kColumns;  // not worth it here, nor further along the row
      }
      if (cell.attr != outAttr_) SetShownAttribute(cell.attr);
      int end = c + 1;
      if (encoder_.AppendsAsItself(cell.ch)) {
        // The changed cells that follow in the same colours, each one byte of its own, go
        // with it in one piece (up to the closing run of blanks, which may be erased).
        char text[kColumns];
        text[0] = static_cast<char>(cell.ch);
        while (end < tail && changed(end) && row[end].attr == cell.attr &&
               encoder_.AppendsAsItself(row[end].ch)) {
          text[end - c] = static_cast<char>(row[end].ch);
          ++end;
        }
        out_.append(text, static_cast<std::size_t>(end - c));
      } else {
        encoder_.Append(out_, cell.ch);
      }
      std::copy(row.begin() + c, row.begin() + end, front_[r].begin() + c);
      // Past the last column the terminal's cursor column is not certain.
      outColumn_ = end + 1 <= kColumns ? end + 1 : 0;
      c = end;
    }
    rowShown_[r] = true;  // a row that was not shown has had every cell drawn
  }
  int height = CursorHeight() >= 100 ? 100 : 50;
  if (height != shownCursorHeight_) {
    out_ += CursorShape(height);
    shownCursorHeight_ = height;
  }
  int mouse = mouseWanted_ ? 1 : 0;
  if (mouse != shownMouse_) {
    out_ += mouse ? "\x1b[?1000;1006h" : "\x1b[?1000;1006l";
    shownMouse_ = mouse;
  }
  if (CursorVisible()) {
    MoveTo(TerminalRow(CursorRow()), CursorColumn());
    if (shownCursorVisible_ != 1) {
      out_ += "\x1b[?25h";
      shownCursorVisible_ = 1;
    }
  } else if (shownCursorVisible_ != 0) {
    out_ += "\x1b[?25l";
    shownCursorVisible_ = 0;
  }
  WriteOut();
}

void TerminalConsole::WriteOut() {
  std::size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = write(outFd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd fd{outFd_, POLLOUT, 0};
      poll(&fd, 1, 1000);
    } else {
      break;  // the terminal is gone; nothing more can be shown
    }
  }
  out_.clear();
}

void TerminalConsole::SetMouseReporting(bool on) {
  mouseWanted_ = on && options_.mouse;
}

void TerminalConsole::Beep() {
  out_ += '\a';
}

void TerminalConsole::CopyToClipboard(std::string_view cp850Text) {
  if (!active_) return;
  out_ += "\x1b]52;c;" + Base64(EncodeText(cp850Text, options_.charset)) + "\x07";
}

}  // namespace zt
