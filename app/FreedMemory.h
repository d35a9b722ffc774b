#pragma once

// Memory the program has freed, given back to the system. The allocator
// keeps the pages freed in the middle of its heap for later use, and they
// stay resident: each run's plans, messages and repaints leave a few more
// such pages behind, though nothing uses them.
class FreedMemory
{
public:
    // False where the allocator offers no way to do it.
    static bool giveBack();
};
