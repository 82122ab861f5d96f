#ifndef MEMORYSETUP_H
#define MEMORYSETUP_H

#include <malloc.h>

namespace MemorySetup {

// Blocks of a megabyte and more (a preview's page pictures, a few megabytes each) go back to
// the system as soon as they are freed. The C library would otherwise raise that threshold to
// the size of the first such block freed and keep the later ones in its heap, where they stay
// scattered among live blocks: a reader who opened eight previews kept some 50 MB more.
inline void returnLargeBlocksAtOnce()
{
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}

} // namespace MemorySetup

#endif // MEMORYSETUP_H
