/*
 * Defines the runtime class data and the destructor of WvDAOMtnetdir.
 */
#include "WvDB/WvDAOMtnetdir.h"

IMPLEMENT_DYNAMIC(WvDAOMtnetdir, CObject)

WvDAOMtnetdir::~WvDAOMtnetdir() = default;
