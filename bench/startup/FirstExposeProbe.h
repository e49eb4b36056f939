#pragma once

// Writes "shown CPU_MICROSECONDS" to standard output once the first window has
// been exposed and painted, then ends the program. Install before showing it.
void reportFirstExposeAndQuit();
