#pragma once

#include "stamp/FolderWalk.h"
#include "stamp/StampOptions.h"

namespace tessaly {

// The pictures of a batch: the arguments, then the names that --files-from
// lists, each folder among them walked when -r is given. A walked picture
// keeps the folders between the given folder and it, so that -d can mirror
// them. Problems are the lines for names that are refused before anything
// is planned (missing, empty, a folder without -r, a named pipe or device)
// and for folders that could not be read; a folder in which -r finds no
// picture gets a note. Raises when the list cannot be read.
WalkReport gatherInputs(const StampOptions& options);

} // namespace tessaly
