#pragma once

// Sets the C library's heap up for lists of many thousand names; call it
// first thing in main(), before any thread starts. glibc keeps freed blocks
// of up to 128 bytes, which most file names are, unmerged in its fast bins
// and merges them all at once at the next large allocation: opening a folder
// of 100,000 drawings spent a fifth of its time there, merging the strings
// of the folder shown before. And new memory costs a page fault per page,
// which huge pages make rarer. Other C libraries are left as they are.
void setUpHeapForLargeFolders();
