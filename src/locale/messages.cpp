/*
 * Keeps the program's fixed messages in a table with one row per MessageId and one UTF-8 text per
 * language, and turns a row into the text that is shown. A compile-time check holds the rows in
 * the order of the enumeration, so a message is found by indexing with its id and no search is
 * needed. LanguageOf turns a session's language code into a column of the table. MessageText
 * converts the chosen text to code page 850 and only then fills in the %1 to %9 placeholders from
 * its arguments. The LocaleRuntime overload takes the language from the session record on every
 * call.
 */
#include "locale/messages.h"

#include <array>

#include "platform/codepage.h"

namespace zt {
namespace {

// A message and its four texts; lookups never read the id, which is there only so that RowsInOrder
// can check each row's place at compile time.
struct MessageRow {
  MessageId id;
  // Catalan, Spanish, Galician, Occitan; written in UTF-8 so that they read as they show.
  std::array<const char*, kMessageLanguages> texts;
};

// Row n must hold MessageId n, and the texts in a row must follow the order of MessageLanguage
// (Catalan, Spanish, Galician, Occitan), because MessageSource uses both enumerators directly as
// indexes; every row gives all four texts.
constexpr MessageRow kMessages[] = {
    {MessageId::TerminalTooSmall,
     {"Aquest programa necessita un terminal de com a mínim %1 x %2 (ara és de %3 x %4). "
      "Feu-lo més gran, si us plau.",
      "Este programa necesita un terminal de al menos %1 x %2 (ahora es de %3 x %4). "
      "Amplíelo, por favor.",
      "Este programa precisa un terminal de polo menos %1 x %2 (agora é de %3 x %4). "
      "Amplíeo, por favor.",
      "Aqueste programa a besonh d'un terminal de %1 x %2 al mens (ara es de %3 x %4). "
      "Agrandissètz-lo, se vos plai."}},
    {MessageId::NoTerminal,
     {"No hi ha cap terminal on funcionar (/dev/tty: %1).",
      "No hay ningún terminal en el que funcionar (/dev/tty: %1).",
      "Non hai ningún terminal no que funcionar (/dev/tty: %1).",
      "I a pas cap de terminal per foncionar (/dev/tty: %1)."}},
    {MessageId::TerminalNotSetUp,
     {"No es pot preparar el terminal: %1.", "No se puede preparar el terminal: %1.",
      "Non se pode preparar o terminal: %1.", "Se pòt pas preparar lo terminal: %1."}},
    {MessageId::AnswerNotWritten,
     {"No s'ha pogut escriure la resposta a %1.", "No se ha podido escribir la respuesta a %1.",
      "Non se puido escribir a resposta a %1.", "Se podiá pas escriure la responsa a %1."}},
    {MessageId::FileNotWritten,
     {"No es pot escriure el fitxer %1: %2.", "No se puede escribir el fichero %1: %2.",
      "Non se pode escribir o ficheiro %1: %2.", "Se pòt pas escriure lo fichièr %1: %2."}},
    {MessageId::SettingsReadOnly,
     {"Els canvis no es podran desar: el fitxer %1 no es pot modificar (%2). Podeu consultar "
      "els valors. Premeu una tecla per continuar.",
      "Los cambios no se podrán guardar: el fichero %1 no se puede modificar (%2). Puede "
      "consultar los valores. Pulse una tecla para continuar.",
      "Os cambios non se poderán gardar: o ficheiro %1 non se pode modificar (%2). Pode "
      "consultar os valores. Prema unha tecla para continuar.",
      "Los cambiaments se poiràn pas sauvar: lo fichièr %1 se pòt pas modificar (%2). Podètz "
      "consultar las valors. Quichatz una tòca per contunhar."}},
    {MessageId::FileLocked,
     {"FITXER BLOQUEJAT. ESPEREU UN MOMENT.", "FICHERO BLOQUEADO. ESPERE UN MOMENTO.",
      "FICHEIRO BLOQUEADO. ESPERE UM MOMENTO.", "FICHÈR BLOQUEJAT. ESPERATZ UN MOMENT."}},
    {MessageId::SavingElsewhere,
     {"Un altre programa està desant el fitxer %1. Fa %2 s que s'espera que acabi.",
      "Otro programa está guardando el fichero %1. Hace %2 s que se espera a que termine.",
      "Outro programa está a gardar o ficheiro %1. Hai %2 s que se agarda a que remate.",
      "Un autre programa es a sauvar lo fichièr %1. Fa %2 s que s'espèra qu'acabe."}},
    {MessageId::NotRegularFile,
     {"no és un fitxer normal", "no es un fichero normal", "non é un ficheiro normal",
      "es pas un fichièr normal"}},
    {MessageId::LinkToNothing,
     {"és un enllaç simbòlic a %1, que no existeix", "es un enlace simbólico a %1, que no existe",
      "é unha ligazón simbólica a %1, que non existe",
      "es un ligam simbolic cap a %1, que existís pas"}},
    {MessageId::LockHeld,
     {"un altre programa l'ha tingut bloquejat durant %1 s",
      "otro programa lo ha tenido bloqueado durante %1 s",
      "estivo bloqueado por outro programa durante %1 s",
      "un autre programa l'a tengut blocat pendent %1 s"}},
    {MessageId::CannotLock,
     {"no es pot bloquejar: %1", "no se puede bloquear: %1", "non se pode bloquear: %1",
      "se pòt pas blocar: %1"}},
    {MessageId::ErrorAccess,
     {"permís denegat", "permiso denegado", "permiso denegado", "permission refusada"}},
    {MessageId::ErrorNotPermitted,
     {"operació no permesa", "operación no permitida", "operación non permitida",
      "operacion pas permesa"}},
    {MessageId::ErrorReadOnlyFileSystem,
     {"sistema de fitxers només de lectura", "sistema de ficheros de solo lectura",
      "sistema de ficheiros só de lectura", "sistèma de fichièrs en lectura sola"}},
    {MessageId::ErrorNoSpace,
     {"no queda espai al disc", "no queda espacio en el disco", "non queda espazo no disco",
      "i a pas pus de plaça sul disc"}},
    {MessageId::ErrorTooLarge,
     {"fitxer massa gran", "fichero demasiado grande", "ficheiro demasiado grande",
      "fichièr tròp grand"}},
    {MessageId::ErrorNoEntry,
     {"no existeix el fitxer o la carpeta", "no existe el fichero o la carpeta",
      "non existe o ficheiro ou o cartafol", "lo fichièr o lo repertòri existís pas"}},
    {MessageId::ErrorNotFolder,
     {"una part del camí no és una carpeta", "una parte de la ruta no es una carpeta",
      "unha parte da ruta non é un cartafol", "una part del camin es pas un repertòri"}},
    {MessageId::ErrorLinkLoop,
     {"massa enllaços simbòlics encadenats", "demasiados enlaces simbólicos encadenados",
      "demasiadas ligazóns simbólicas encadeadas", "tròp de ligams simbolics encadenats"}},
    {MessageId::ErrorInputOutput,
     {"error d'entrada/sortida", "error de entrada/salida", "erro de entrada/saída",
      "error d'entrada/sortida"}},
    {MessageId::ErrorBusy,
     {"el fitxer està en ús", "el fichero está en uso", "o ficheiro está en uso",
      "lo fichièr es en usatge"}},
    {MessageId::SuiteRootUnset,
     {"KYBROOT no està definida: el fitxer de formularis %1 s'ha buscat a la carpeta on s'ha "
      "engegat el programa, %2, i no hi és. KYBROOT ha d'indicar la carpeta de la suite.",
      "KYBROOT no está definida: el fichero de formularios %1 se ha buscado en la carpeta donde "
      "se ha iniciado el programa, %2, y no está. KYBROOT debe indicar la carpeta de la suite.",
      "KYBROOT non está definida: o ficheiro de formularios %1 buscouse no cartafol onde se "
      "iniciou o programa, %2, e non está. KYBROOT debe indicar o cartafol da suite.",
      "KYBROOT es pas definida: lo fichièr de formularis %1 es estat cercat dins lo dorsièr ont "
      "es estat aviat lo programa, %2, e i es pas. KYBROOT deu indicar lo dorsièr de la "
      "suita."}},
    {MessageId::SuiteRootMissing,
     {"La carpeta %1 que indica KYBROOT no existeix: s'hi busca el fitxer de formularis %2.",
      "La carpeta %1 que indica KYBROOT no existe: en ella se busca el fichero de formularios "
      "%2.",
      "O cartafol %1 que indica KYBROOT non existe: nel búscase o ficheiro de formularios %2.",
      "Lo dorsièr %1 qu'indica KYBROOT existís pas: i se cerca lo fichièr de formularis %2."}},
    {MessageId::FormFileNotInSuite,
     {"El fitxer de formularis %1 no és a %2, la carpeta de la suite que indica KYBROOT.",
      "El fichero de formularios %1 no está en %2, la carpeta de la suite que indica KYBROOT.",
      "O ficheiro de formularios %1 non está en %2, o cartafol da suite que indica KYBROOT.",
      "Lo fichièr de formularis %1 es pas dins %2, lo dorsièr de la suita qu'indica "
      "KYBROOT."}},
    {MessageId::FormFileNotOpened,
     {"No es pot obrir el fitxer de formularis %1.",
      "No se puede abrir el fichero de formularios %1.",
      "Non se pode abrir o ficheiro de formularios %1.",
      "Se pòt pas dobrir lo fichièr de formularis %1."}},
    {MessageId::FormFileUnusable,
     {"No es pot fer servir el fitxer de formularis %1: %2.",
      "No se puede usar el fichero de formularios %1: %2.",
      "Non se pode usar o ficheiro de formularios %1: %2.",
      "Se pòt pas utilizar lo fichièr de formularis %1: %2."}},
    {MessageId::FormFileEmpty,
     {"el fitxer és buit", "el fichero está vacío", "o ficheiro está baleiro",
      "lo fichièr es void"}},
    {MessageId::FormCountWrong,
     {"el nombre de formularis és %1", "el número de formularios es %1",
      "o número de formularios é %1", "lo nombre de formularis es %1"}},
    {MessageId::FieldMaximumWrong,
     {"el màxim de camps és %1", "el máximo de campos es %1", "o máximo de campos é %1",
      "lo maximum de camps es %1"}},
    {MessageId::BrowseCountWrong,
     {"el nombre de llistes de consulta és %1", "el número de listas de consulta es %1",
      "o número de listas de consulta é %1", "lo nombre de listas de consulta es %1"}},
    {MessageId::FormFieldsWrong,
     {"el formulari %1 (línia %2) té %3 camps i el màxim és %4",
      "el formulario %1 (línea %2) tiene %3 campos y el máximo es %4",
      "o formulario %1 (liña %2) ten %3 campos e o máximo é %4",
      "lo formulari %1 (linha %2) a %3 camps e lo maximum es %4"}},
    {MessageId::FieldWidthWrong,
     {"el camp %1 del formulari %2 (línia %3) té l'amplada %4",
      "el campo %1 del formulario %2 (línea %3) tiene el ancho %4",
      "o campo %1 do formulario %2 (liña %3) ten a largura %4",
      "lo camp %1 del formulari %2 (linha %3) a la largor %4"}},
    {MessageId::QuoteNotClosed,
     {"un text entre cometes que comença a la línia %1 no es tanca",
      "un texto entre comillas que empieza en la línea %1 no se cierra",
      "un texto entre comiñas que comeza na liña %1 non se pecha",
      "un tèxte entre verguetas que comença a la linha %1 se barra pas"}},
    {MessageId::SettingsFormMissing,
     {"El fitxer de formularis %1 no té el formulari 1 amb els %2 camps de la configuració.",
      "El fichero de formularios %1 no tiene el formulario 1 con los %2 campos de la "
      "configuración.",
      "O ficheiro de formularios %1 non ten o formulario 1 cos %2 campos da configuración.",
      "Lo fichièr de formularis %1 a pas lo formulari 1 amb los %2 camps de la "
      "configuracion."}},
};

// Walks the table once, comparing each row's id with its position, then checks that the rows end
// exactly at Count. A row placed out of order fails the comparison, and an id added before Count
// without a row leaves i short of Count, so in either case the static_assert below stops the
// build.
constexpr bool RowsInOrder() {
  std::size_t i = 0;
  for (const MessageRow& row : kMessages) {
    // The post-increment compares the row with its own position and only then moves on to the next
    // one.
    if (static_cast<std::size_t>(row.id) != i++) return false;
  }
  // Ids in order only prove that no row is out of place; this also catches a missing last row, or
  // an extra row whose id is Count.
  return i == static_cast<std::size_t>(MessageId::Count);
}
static_assert(RowsInOrder(), "one row per MessageId, in the order of the enumeration");

}  // namespace

// substr clamps to the code's length, so a short or empty code is accepted and falls through to
// Catalan. The comparisons are case-sensitive: "SPANISH" gives Spanish, while "spa" gives Catalan.
MessageLanguage LanguageOf(std::string_view code) {
  code = code.substr(0, 3);
  if (code == "SPA") return MessageLanguage::Spanish;
  if (code == "GLG") return MessageLanguage::Galician;
  if (code == "OCI") return MessageLanguage::Occitan;
  return MessageLanguage::Catalan;
}

// No bounds check: id must be below Count and language one of the four enumerators, or the index
// leaves the table.
std::string_view MessageSource(MessageLanguage language, MessageId id) {
  return kMessages[static_cast<std::size_t>(id)].texts[static_cast<std::size_t>(language)];
}

std::string MessageText(MessageLanguage language, MessageId id,
                        std::initializer_list<std::string_view> args) {
  // Only the table's text is converted; the arguments are appended afterwards unchanged, so they
  // must already be in code page 850.
  const std::string text = Utf8ToCp850(MessageSource(language, id));
  std::string out;
  // The size of the template is only a starting guess; the output grows past it when arguments are
  // longer than their placeholders.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the last character next is '\0', so a '%' that ends the text is copied as it stands.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Only a single digit from 1 to 9 makes a placeholder: "%0" and a '%' followed by text are
    // copied literally, and "%10" reads as %1 followed by the character '0'.
    if (text[i] == '%' && next >= '1' && next <= '9') {
      // Placeholders are 1-based and args is 0-based: "%3" has next '3', so n is 2 and the third
      // argument is used.
      const std::size_t n = static_cast<std::size_t>(next - '1');
      // A placeholder without a matching argument is dropped and nothing takes its place. For
      // example, TerminalTooSmall given only two arguments turns "(ara és de %3 x %4)" into "(ara
      // és de  x )".
      if (n < args.size()) out += *(args.begin() + n);
      // Skips the digit that has just been consumed, so it is not copied as text.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The language is resolved from rt.session.Language at each call through LanguageOf, so a code the
// table does not know gives Catalan texts, as it does in the other overload.
std::string MessageText(const LocaleRuntime& rt, MessageId id,
                        std::initializer_list<std::string_view> args) {
  return MessageText(LanguageOf(rt.session.Language), id, args);
}

}  // namespace zt
