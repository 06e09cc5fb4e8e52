/* Preloaded into a program of the system: at its first H5Fopen of the
 * path TALV_SWAP_TO (or its TALV_SWAP_AT-th), the file TALV_SWAP_FROM is
 * renamed over that path just before HDF5 opens it, as a download or
 * export replacing a file would between the product check and the open.
 * The checker itself, which opens the path too, is left alone. */
#define _GNU_SOURCE
#include <hdf5.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

hid_t H5Fopen(const char* name, unsigned flags, hid_t access)
{
    static int opens = 0;
    hid_t (*open)(const char*, unsigned, hid_t) = (hid_t(*)(const char*, unsigned, hid_t))dlsym(RTLD_NEXT, "H5Fopen");
    const char* from = getenv("TALV_SWAP_FROM");
    const char* to = getenv("TALV_SWAP_TO");
    const char* at = getenv("TALV_SWAP_AT");
    if (from != NULL && to != NULL && strcmp(name, to) == 0 &&
        strcmp(program_invocation_short_name, "WvProductCheck") != 0 && ++opens == (at != NULL ? atoi(at) : 1)) {
        if (rename(from, to) != 0) perror("swap_on_open");
    }
    return open(name, flags, access);
}
