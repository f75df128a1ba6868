#pragma once

namespace tessaly {

// The cores that nothing but the calling thread wants at this moment: the
// machine's cores less the threads the system has ready to run, the caller
// among them (on a machine shared with other work, a second core is often
// busy). Where the system does not say, every core but the caller's.
int idleCores();

} // namespace tessaly
