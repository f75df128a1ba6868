#pragma once

#include <QString>

namespace tessaly {

// The bash completion script of tessaly-stamp (what --completion bash
// prints and the build installs), made from the table of options and the
// table of picture kinds.
QString bashCompletionScript();

} // namespace tessaly
