#pragma once
// One record manager operation on an open record file, as every access of the record layer
// makes it.
#include <cstdint>

namespace zt {

struct RecordsRuntime;

// One record manager operation on slot's file, with the lock bias, the retry while
// locked (lock mode 1, message shown meanwhile) and the copy of the record read.
void RecordOperation(RecordsRuntime& rt, std::int16_t slot, std::int16_t operation,
                     std::int16_t& status);

}  // namespace zt
