// The generator's steps read and make whole-grid images of 127 MB each,
// many times a run. Touching a fresh buffer page by page costs more than
// reading the image into it, so the program's allocator is asked to back
// large blocks with huge pages; it takes that from its environment only at
// start, hence the restart.
#pragma once

// Runs the program anew (same arguments, same environment plus the
// allocator's huge-page setting) unless it already has the setting; returns
// only when it has it or when the restart is not possible.
void RestartWithLargePages(char** argv);
