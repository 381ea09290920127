#pragma once

// Sets the C library's heap up for lists of many thousand names; call it
// first thing in main(), before any thread starts. Only how long freeing and
// first touching memory take changes, never what the program computes: the
// plain path is no set-up at all, the C library's defaults, and every C
// library but glibc keeps it. glibc keeps freed blocks of up to 128 bytes,
// which most file names are, unmerged in its fast bins and merges them all
// at once at the next large allocation: opening a large folder paid there
// for the strings of the folder shown before. And new memory costs a page
// fault per page, which huge pages make rarer. docs/benchmark.md has the
// figures.
void setUpHeapForLargeFolders();
