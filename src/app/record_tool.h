#pragma once
// The record file tool, zentario-records: makes record files from a description and CSV or
// fixed-width data, lists them along any key and checks them. The command line is in
// record_tool_main.cpp; this is its work, on any output streams.
#include <ostream>
#include <string>
#include <vector>

namespace zt {

// Runs one command (args without the program's name). Exit status: 0 done, 1 failed (the
// reason on err), 2 a command line it does not understand.
int RunRecordTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kRecordToolHelp;

}  // namespace zt
