// Access object of MTNETDIR; its rows are only read, through the joins of
// the MTDATA selects.
#pragma once

#include "WvDB/WvDAO.h"

class WvDAOMtnetdir : public WvDAO {
    DECLARE_DYNAMIC(WvDAOMtnetdir)
public:
    ~WvDAOMtnetdir() override;
};
