#pragma once

#include <cerrno>

// Windows has no EDQUOT, but the fault tests still make a save fail with it:
// there it is a number no other errno has, which strerror calls unknown.
#ifndef EDQUOT
#define EDQUOT 9970
#endif
