#pragma once
// The one place where the layers' calls upwards are connected: the pop-ups that key input
// opens, the browse list that the form loop opens, and this application's browse
// callbacks. Each layer sees its hooks typed on its own slice of the runtime context.
#include "app/runtime.h"

namespace zt {

void ConnectLayerHooks(Runtime& rt);

}  // namespace zt
