#pragma once
// The line work of the INI writer, on contents in memory: one key or section rewritten
// line by line, the rules every rewrite follows (a batch of them: ini_batch_rewrite.h).
#include <string>
#include <string_view>

namespace zt {

// Rewrites one key or section with the reader's line rules. Every line not changed keeps
// its text; blank and comment lines stay where they were; a missing key goes to the end of
// its section. Every line is written with the data's line end (LF for a file of LF lines,
// else CR LF), so the result never mixes the two. The effect follows from which texts are
// empty:
//   section, key, value all given: every line of the key in the section gets the new value;
//     a missing key is added at the end of its section; a missing section and key at the end
//     of the file.
//   value empty:   every line of the key in the section is removed.
//   key empty:     the section's header and its lines with "=" are removed.
//   section empty: every non-blank line is removed (blank and comment lines stay).
std::string RewriteIniText(std::string_view data, std::string_view section, std::string_view key,
                           std::string_view value);

}  // namespace zt
