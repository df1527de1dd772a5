// The x86 vector instructions the window's pixel loops use: SSE2 where the build targets it, and
// on x86 the later sets, which the loops ask the processor for at run time.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVANE_HAVE_SHUFFLE 1
#endif
