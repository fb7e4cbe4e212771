/*
 * Adapts the INI rewrites to ReplaceFile's FileRewrite steps: Plan gets the file's current
 * contents and Write hands the new bytes to a sink. WriteIniValue runs one RewriteIniText through
 * OneKeyRewrite, and UpdateIniFile runs the caller's edit plan through EditsRewrite and
 * RewriteIniValues. Each rewrite keeps what Plan computed for the later Write.
 */
#include "config/ini_writer.h"

#include "config/ini_batch_rewrite.h"
#include "config/ini_rewrite.h"

namespace zt {
namespace {

class OneKeyRewrite : public FileRewrite {
 public:
  OneKeyRewrite(std::string_view section, std::string_view key, std::string_view value)
      : section_(section), key_(key), value_(value) {}
  bool Plan(std::string_view current) override {
    contents_ = RewriteIniText(current, section_, key_, value_);
    return true;
  }
  bool Write(const std::function<bool(std::string_view)>& write) override {
    return write(contents_);
  }

 private:
  // These are views of the caller's texts, which outlive the rewrite because it lives only inside
  // WriteIniValue.
  std::string_view section_, key_, value_;
  std::string contents_;
};

class EditsRewrite : public FileRewrite {
 public:
  explicit EditsRewrite(const IniEditPlan& plan) : plan_(plan) {}
  bool Plan(std::string_view current) override {
    current_ = current;
    edits_ = plan_(current);
    // An empty edit list returns false, the case in which the header says the file is not touched.
    return !edits_.empty();
  }
  bool Write(const std::function<bool(std::string_view)>& write) override {
    return RewriteIniValues(current_, edits_, write);
  }

 private:
  const IniEditPlan& plan_;
  // This is a view of the contents given to Plan, and Write reads it, so those contents must still
  // be alive when Write runs.
  std::string_view current_;
  std::vector<IniEdit> edits_;
};

}  // namespace

bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value, FileProblem* problem, const IniWriteOptions& options) {
  OneKeyRewrite rewrite(section, key, value);
  return ReplaceFile(path, rewrite, problem, options);
}

bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value, FileProblem* problem) {
  return WriteIniValue(path, section, key, value, problem, IniWriteOptions{});
}

bool UpdateIniFile(std::string_view path, const IniEditPlan& plan, FileProblem* problem,
                   const IniWriteOptions& options) {
  EditsRewrite rewrite(plan);
  return ReplaceFile(path, rewrite, problem, options);
}

}  // namespace zt
