#include "app/FreedMemory.h"

#include <cstdlib> // which C library this is
#ifdef __GLIBC__
#include <malloc.h>
#endif

bool FreedMemory::giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}
