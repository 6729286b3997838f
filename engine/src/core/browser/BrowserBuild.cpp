#include "kelvo/core/BrowserBuild.h"

#include <emscripten.h>

// The page sets Module.pelloraFast from its address before the program starts.
EM_JS(int, kelvo_page_fast, (), { return Module['pelloraFast'] ? 1 : 0; });

namespace kelvo {

bool BrowserFastFrames() {
  return kelvo_page_fast() != 0;
}

}  // namespace kelvo
