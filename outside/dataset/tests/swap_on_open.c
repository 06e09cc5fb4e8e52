/* Preloaded into a program of the system: at its first H5Fopen of a name
 * that leads to the path TALV_SWAP_TO (the path itself, a link to it, or
 * the name of a descriptor held on it), or at its TALV_SWAP_AT-th, the file
 * TALV_SWAP_FROM is renamed over that path just before HDF5 opens it, as a
 * download or export replacing a file would between the check of the file
 * and its open. The checker is left alone, as are the children the program
 * forks to judge a file in. */
#define _GNU_SOURCE
#include <hdf5.h>

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static pid_t g_loadedIn;

__attribute__((constructor)) static void Loaded(void)
{
    g_loadedIn = getpid();
}

/* A name of HDF5's family driver (which GDAL tries first for a name with a
 * lone 0 in it) stands for its first member, the name with 0 for %d. */
static int LeadsTo(const char* name, const char* to)
{
    char member[PATH_MAX], named[PATH_MAX], target[PATH_MAX];
    const char* family = strstr(name, "%d");
    if (family != NULL && (size_t)snprintf(member, sizeof member, "%.*s0%s", (int)(family - name), name, family + 2) <
                              sizeof member)
        name = member;
    return strcmp(name, to) == 0 ||
           (realpath(name, named) != NULL && realpath(to, target) != NULL && strcmp(named, target) == 0);
}

hid_t H5Fopen(const char* name, unsigned flags, hid_t access)
{
    static int swapped = 0, opens = 0;
    hid_t (*open)(const char*, unsigned, hid_t) = (hid_t(*)(const char*, unsigned, hid_t))dlsym(RTLD_NEXT, "H5Fopen");
    const char* from = getenv("TALV_SWAP_FROM");
    const char* to = getenv("TALV_SWAP_TO");
    const char* at = getenv("TALV_SWAP_AT");
    if (!swapped && from != NULL && to != NULL && getpid() == g_loadedIn &&
        strcmp(program_invocation_short_name, "WvProductCheck") != 0 && LeadsTo(name, to) &&
        ++opens == (at != NULL ? atoi(at) : 1)) {
        swapped = 1;
        if (rename(from, to) != 0) perror("swap_on_open");
    }
    return open(name, flags, access);
}
