/*
 * Builds the console's own texts in one language: the too-small text captures that language and
 * fills TerminalTooSmall with the needed, then the actual, columns and rows.
 */
#include "app/console_texts.h"

#include <string>

namespace zt {

ConsoleTexts ConsoleTextsIn(MessageLanguage language) {
  ConsoleTexts texts;
  texts.tooSmall = [language](int neededColumns, int neededRows, int columns, int rows) {
    return MessageText(language, MessageId::TerminalTooSmall,
                       {std::to_string(neededColumns), std::to_string(neededRows),
                        std::to_string(columns), std::to_string(rows)});
  };
  return texts;
}

}  // namespace zt
