// Many key edits in one pass, with exactly the bytes of one RewriteIniText per edit in
// order. Only the sections the edits name are worked on line by line; each run of lines
// between them is one piece that a rewrite can only pass on whole, so sixteen edits of a
// large file cost one scan and a few small passes over the pieces.
#include "config/ini_batch_rewrite.h"

#include <deque>
#include <vector>

#include "config/blanks.h"
#include "config/ini_rewrite.h"
#include "config/ini_syntax.h"

namespace zt {
namespace {

enum class Kind : unsigned char {
  Blank,  // blank or comment-only lines, with their line ends
  Text,   // lines outside the edited sections, up to a non-blank one, with their line ends
  Line,   // one non-blank line of an edited section, without its line end
};

struct Piece {
  Kind kind = Kind::Line;
  // Text: it begins with a section header, so it ends the section a rewrite is in.
  bool endsSection = false;
  // Blank and Text: every line already ends with the file's line end (copied as it is).
  bool wellEnded = true;
  std::string_view text;
};

// Names that give a line of their own when written: a rewrite may see what an earlier one
// added as a line of any kind. The piece model keeps to names and values that cannot do
// that; anything else is rewritten one edit at a time.
bool IsPlainEdit(const IniEdit& edit) {
  auto hasAny = [](std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
  };
  return !IsAllBlanks(edit.section) && !IsAllBlanks(edit.key) &&
         !hasAny(edit.section, "\r\n\x1a;[]=") && !hasAny(edit.key, "\r\n\x1a;[]=") &&
         !hasAny(edit.value, "\r\n\x1a");
}

class Pieces {
 public:
  explicit Pieces(std::string_view eol) : eol_(eol) {}

  // Splits data into pieces: the sections named by the edits line by line, the rest in
  // runs.
  std::vector<Piece> Split(std::string_view data, std::span<const IniEdit> edits) {
    std::vector<std::string_view> sections;  // each edited section once
    for (const IniEdit& edit : edits) {
      bool known = false;
      for (std::string_view name : sections) known = known || ini::NamesEqual(name, edit.section);
      if (!known) sections.push_back(edit.section);
    }
    std::vector<Piece> pieces;
    bool inEdited = false;
    // The open run of other lines: [runStart, runEnd) ends with its last non-blank line,
    // [runEnd, blankEnd) are the blank lines after it.
    std::size_t runStart = 0, runEnd = 0, blankEnd = 0;
    bool runWellEnded = true, blanksWellEnded = true, runEndsSection = false;
    auto addBlank = [&](std::size_t begin, std::size_t end, bool wellEnded) {
      if (begin == end) return;
      if (!pieces.empty() && pieces.back().kind == Kind::Blank &&
          pieces.back().text.data() + pieces.back().text.size() == data.data() + begin) {
        Piece& last = pieces.back();
        last.text = std::string_view(last.text.data(), last.text.size() + end - begin);
        last.wellEnded = last.wellEnded && wellEnded;
        return;
      }
      pieces.push_back({Kind::Blank, false, wellEnded, data.substr(begin, end - begin)});
    };
    auto closeRun = [&] {
      if (runEnd > runStart) {
        pieces.push_back(
            {Kind::Text, runEndsSection, runWellEnded, data.substr(runStart, runEnd - runStart)});
      }
      addBlank(runEnd, blankEnd, blanksWellEnded);
    };
    auto startRun = [&](std::size_t at, bool endsSection) {
      runStart = runEnd = blankEnd = at;
      runWellEnded = blanksWellEnded = true;
      runEndsSection = endsSection;
    };

    ini::ForEachLine(data, [&](std::string_view line, std::size_t begin, std::size_t end) {
      const std::string_view ending = data.substr(begin + line.size(), end - begin - line.size());
      const bool wellEnded =
          ending.size() == eol_.size() && ending.back() == '\n' && ending.front() == eol_.front();
      ini::LineKind kind = ini::KindOf(line);
      if (kind == ini::LineKind::Blank) {
        if (inEdited) {
          addBlank(begin, end, wellEnded);
        } else {
          blankEnd = end;
          blanksWellEnded = blanksWellEnded && wellEnded;
        }
        return true;
      }
      if (kind == ini::LineKind::Header) {
        std::string_view name = ini::SectionName(ini::CleanForm(line));
        bool edited = false;
        for (std::string_view section : sections) edited = edited || ini::NamesEqual(name, section);
        if (edited) {
          if (!inEdited) closeRun();
          inEdited = true;
          pieces.push_back({Kind::Line, false, true, line});
          return true;
        }
        if (inEdited) {
          inEdited = false;
          startRun(begin, true);
        }
      }
      if (inEdited) {
        pieces.push_back({Kind::Line, false, true, line});
      } else {
        runWellEnded = runWellEnded && blanksWellEnded && wellEnded;
        runEnd = blankEnd = end;
        blanksWellEnded = true;
      }
      return true;
    });
    if (!inEdited) closeRun();
    return pieces;
  }

  // One edit, as RewriteIniText does it, over pieces.
  std::vector<Piece> Apply(const std::vector<Piece>& pieces, const IniEdit& edit) {
    std::vector<Piece> out;
    out.reserve(pieces.size() + 2);
    std::vector<Piece> blankRun;
    bool inSection = false;
    bool written = false;
    auto addIfMissing = [&] {
      if (!written && !edit.value.empty()) {
        if (!inSection) out.push_back(Own("[" + edit.section + "]"));
        out.push_back(Own(edit.key + "=" + edit.value));
      }
      written = true;
    };
    auto flushBlankLines = [&] {
      out.insert(out.end(), blankRun.begin(), blankRun.end());
      blankRun.clear();
    };
    for (const Piece& piece : pieces) {
      if (piece.kind == Kind::Blank) {
        blankRun.push_back(piece);
        continue;
      }
      bool drop = false;
      const Piece* keep = &piece;
      Piece replaced;
      if (piece.kind == Kind::Text) {
        if (piece.endsSection && inSection) {
          addIfMissing();
          inSection = false;
        }
      } else {
        std::string_view clean = ini::CleanForm(piece.text);
        if (!inSection) {
          if (clean[0] == '[' && ini::NamesEqual(ini::SectionName(clean), edit.section)) {
            inSection = true;
          }
        } else if (clean[0] == '[') {
          addIfMissing();
          inSection = false;
        } else {
          std::size_t equals = clean.find('=');
          if (equals != std::string_view::npos &&
              ini::NamesEqual(clean.substr(0, equals), edit.key)) {
            std::string_view head = piece.text.substr(0, piece.text.find('=') + 1);
            replaced = Own(std::string(head) + edit.value);
            keep = &replaced;
            drop = edit.value.empty();
            written = true;
          }
        }
      }
      flushBlankLines();
      if (!drop) out.push_back(*keep);
    }
    addIfMissing();
    flushBlankLines();
    return out;
  }

  bool Render(const std::vector<Piece>& pieces, const IniSink& sink) {
    for (const Piece& piece : pieces) {
      if (piece.kind == Kind::Line) {
        if (!sink(piece.text) || !sink(eol_)) return false;
      } else if (piece.wellEnded) {
        if (!sink(piece.text)) return false;
      } else {
        bool ok = true;
        ini::ForEachLine(piece.text, [&](std::string_view line, std::size_t, std::size_t) {
          return ok = sink(line) && sink(eol_);
        });
        if (!ok) return false;
      }
    }
    return true;
  }

 private:
  // A line made by a rewrite. Its kind comes from its text, as a later rewrite reading the
  // file would see it.
  Piece Own(std::string line) {
    owned_.push_back(std::move(line));
    std::string_view text = owned_.back();
    if (!ini::CleanForm(text).empty()) return {Kind::Line, false, true, text};
    owned_.back().append(eol_);
    return {Kind::Blank, false, true, owned_.back()};
  }

  std::string_view eol_;
  std::deque<std::string> owned_;  // stable addresses for the pieces' views
};

}  // namespace

bool RewriteIniValues(std::string_view data, std::span<const IniEdit> edits, const IniSink& sink) {
  if (edits.empty()) return sink(data);
  bool plain = true;
  for (const IniEdit& edit : edits) plain = plain && IsPlainEdit(edit);
  if (!plain) {
    std::string text(data);
    for (const IniEdit& edit : edits)
      text = RewriteIniText(text, edit.section, edit.key, edit.value);
    return sink(text);
  }
  // The first rewrite ends the data at Ctrl-Z and fixes the line end; later ones keep both.
  data = ini::UpToEndOfFile(data);
  Pieces work(ini::LineEndStyle(data));
  std::vector<Piece> pieces = work.Split(data, edits);
  for (const IniEdit& edit : edits) pieces = work.Apply(pieces, edit);
  return work.Render(pieces, sink);
}

std::string RewriteIniValues(std::string_view data, std::span<const IniEdit> edits) {
  std::string out;
  out.reserve(data.size() + 64 * edits.size());
  RewriteIniValues(data, edits, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

}  // namespace zt
