/*
 * Words a FileProblem in the operator's language. Errno values the program words itself are found
 * in a fixed table, and the rest fall back to the C library's text, recoded like file names.
 * Specific failures get their own message with the link target, seconds or system reason filled
 * in. FileNotWrittenText puts the file name in front of that reason.
 */
#include "locale/file_problem_text.h"

#include <cerrno>
#include <cstring>

#include "platform/charset_codec.h"

namespace zt {

std::string SystemErrorText(MessageLanguage language, int errorNumber) {
  struct Worded {
    int errorNumber;
    MessageId id;
  };
  // ENOSPC and EDQUOT share one message, as do EBUSY and ETXTBSY; the first matching entry is
  // used.
  static constexpr Worded kWorded[] = {
      {EACCES, MessageId::ErrorAccess},
      {EPERM, MessageId::ErrorNotPermitted},
      {EROFS, MessageId::ErrorReadOnlyFileSystem},
      {ENOSPC, MessageId::ErrorNoSpace},
      {EDQUOT, MessageId::ErrorNoSpace},
      {EFBIG, MessageId::ErrorTooLarge},
      {ENOENT, MessageId::ErrorNoEntry},
      {ENOTDIR, MessageId::ErrorNotFolder},
      {ELOOP, MessageId::ErrorLinkLoop},
      {EIO, MessageId::ErrorInputOutput},
      {EBUSY, MessageId::ErrorBusy},
      {ETXTBSY, MessageId::ErrorBusy},
  };
  for (const Worded& worded : kWorded) {
    if (worded.errorNumber == errorNumber) return MessageText(language, worded.id);
  }
  // strerror text goes through FileNameText, so it reaches the screen in code page 850 like a file
  // name.
  return FileNameText(std::strerror(errorNumber));
}

std::string FileProblemReason(MessageLanguage language, const FileProblem& problem) {
  switch (problem.failure) {
    case FileFailure::NotRegularFile:
      return MessageText(language, MessageId::NotRegularFile);
    case FileFailure::LinkToNothing:
      return MessageText(language, MessageId::LinkToNothing, {FileNameText(problem.other)});
    case FileFailure::LockHeld:
      return MessageText(language, MessageId::LockHeld, {std::to_string(problem.seconds)});
    case FileFailure::CannotLock:
      // The system reason is nested inside the lock message.
      return MessageText(language, MessageId::CannotLock,
                         {SystemErrorText(language, problem.errorNumber)});
    // System and None give the bare system text for errorNumber.
    case FileFailure::System:
    case FileFailure::None:
      break;
  }
  return SystemErrorText(language, problem.errorNumber);
}

std::string FileNotWrittenText(MessageLanguage language, const FileProblem& problem) {
  return MessageText(language, MessageId::FileNotWritten,
                     {FileNameText(problem.path), FileProblemReason(language, problem)});
}

}  // namespace zt
