#pragma once
// How a failed check shows a FileProblem: the failure, what the system said and the file.
#include <cstring>
#include <ostream>

#include "platform/file_problem.h"

namespace zt {

inline std::ostream& operator<<(std::ostream& out, const FileProblem& problem) {
  return out << "failure " << static_cast<int>(problem.failure) << " ("
             << std::strerror(problem.errorNumber) << ") on " << problem.path;
}

}  // namespace zt
