// Calculator state file KYBCALC.TMP. Input: the file's bytes. Properties:
//   - what is read is within the state's ranges (window column, first shown row, decimals,
//     operators) and its numbers are finite;
//   - read, written and read again is stable: the second reading equals the first in every
//     field but the numbers, which keep 15 significant digits, and writing it again gives
//     the same text, byte for byte;
//   - saving to the file and loading it gives what reading the written text gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "tools/calculator_state.h"

namespace {

bool Close(double a, double b) {
  if (a == b) return true;
  // Fifteen significant digits; subnormal numbers have fewer to keep.
  return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b)) ||
         std::fabs(a - b) <= 1e-300;
}

bool ValidOperator(char op) {
  return std::string_view("+-*/=%R ").find(op) != std::string_view::npos;
}

void CheckRanges(const zt::CalculatorState& s) {
  FUZZ_CHECK(s.windowLeft >= 1 && s.windowLeft <= zt::kLastWindowLeft);
  FUZZ_CHECK(s.firstShown >= 2 && s.firstShown <= zt::kTapeHidden);
  FUZZ_CHECK(s.decimals >= 0 && s.decimals <= zt::kMaxDecimals);
  FUZZ_CHECK(std::isfinite(s.display) && std::isfinite(s.accumulator));
  FUZZ_CHECK(s.pendingOperator.empty() ||
             (s.pendingOperator.size() == 1 &&
              std::string_view("+-*/").find(s.pendingOperator[0]) != std::string_view::npos));
  for (const zt::TapeEntry& entry : s.tape) {
    FUZZ_CHECK(std::isfinite(entry.value));
    FUZZ_CHECK(entry.decimals >= 0 && entry.decimals <= zt::kMaxDecimals);
    FUZZ_CHECK(ValidOperator(entry.op));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const zt::CalculatorState first = zt::ParseCalculatorFile(file);
  CheckRanges(first);
  const std::string text = zt::FormatCalculatorFile(first);
  const zt::CalculatorState second = zt::ParseCalculatorFile(text);
  CheckRanges(second);

  FUZZ_CHECK(second.windowLeft == first.windowLeft && second.firstShown == first.firstShown);
  FUZZ_CHECK(second.cleared == first.cleared && second.entering == first.entering &&
             second.point == first.point && second.decimals == first.decimals);
  FUZZ_CHECK(Close(second.display, first.display) && Close(second.accumulator, first.accumulator));
  std::string lastOperator;
  for (char c : first.lastOperator)
    if (c != '"' && c != '\r' && c != '\n') lastOperator += c;
  FUZZ_CHECK(second.lastOperator == lastOperator);
  FUZZ_CHECK(second.pendingOperator == first.pendingOperator);
  for (std::size_t i = 0; i < first.tape.size(); ++i) {
    const zt::TapeEntry& a = first.tape[i];
    const zt::TapeEntry& b = second.tape[i];
    FUZZ_CHECK(Close(a.value, b.value) && a.point == b.point && a.decimals == b.decimals &&
               a.op == b.op);
  }
  FUZZ_CHECK(zt::FormatCalculatorFile(second) == text);
  FUZZ_CHECK(zt::ParseCalculatorFile(zt::FormatCalculatorFile(second)) == second);

  const std::string path = zt::fuzz::ScratchDir() + "KYBCALC.TMP";
  zt::fuzz::WriteFile(path, file);
  FUZZ_CHECK(zt::LoadCalculatorState(path) == first);
  FUZZ_CHECK(zt::SaveCalculatorState(path, first));
  FUZZ_CHECK(zt::LoadCalculatorState(path) == second);
  return 0;
}
