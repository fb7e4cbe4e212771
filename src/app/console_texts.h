#pragma once
// The texts the terminal console shows by itself, in a language of the message table.
#include "locale/messages.h"
#include "platform/console.h"

namespace zt {

ConsoleTexts ConsoleTextsIn(MessageLanguage language);

}  // namespace zt
