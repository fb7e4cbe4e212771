#pragma once
// What the record layer and the browse list may use of the runtime context: the forms slice
// and the record state.
#include "forms/forms_runtime.h"
#include "records/record_state.h"

namespace zt {

struct RecordsRuntime : FormsRuntime {
  using FormsRuntime::FormsRuntime;

  RecordState records;
};

}  // namespace zt
