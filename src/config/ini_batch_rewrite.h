#pragma once
// Many key edits of INI contents in memory done in one pass, with exactly the bytes of one
// RewriteIniText per edit, one after the other.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zt {

struct IniEdit {
  std::string section;
  std::string key;
  std::string value;
};

// Receives the new contents piece by piece; false stops the rewrite (a failed write).
using IniSink = std::function<bool(std::string_view piece)>;

// The bytes that RewriteIniText gives when applied for each edit in order, made in one pass
// over data: the lines of the edited sections are worked on one by one, everything between
// them is passed on as whole runs of lines. Returns false when the sink refused a piece.
bool RewriteIniValues(std::string_view data, std::span<const IniEdit> edits, const IniSink& sink);

std::string RewriteIniValues(std::string_view data, std::span<const IniEdit> edits);

}  // namespace zt
