#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep: when it does not, the target stops with the message, and the
// fuzzer (or the replay of a corpus) reports the input as a finding.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
