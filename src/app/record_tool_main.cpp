// zentario-records: the record file tool's command line.
#include <iostream>
#include <string>
#include <vector>

#include "app/record_tool.h"

// Flushes standard output once the command returns, so a failed write gives status 1 even when the
// command itself succeeded.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = zt::RunRecordTool(args, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "zentario-records: the output could not be written\n";
    return 1;
  }
  return status;
}
