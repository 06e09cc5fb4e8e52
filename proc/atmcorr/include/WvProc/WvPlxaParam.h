// The run settings of the alternative correction ("PLXA", mode 2 of the
// atmospheric-correction step), as the generator fills them from its
// auxiliary-data folder `aux` and output folder `out`.
#pragma once

#include <platform/afx.h>

class WvPlxaParam {
public:
    CString m_strConfigFile;    // aux/plxa/plxa.ini
    CString m_strConfigFolder;  // aux/plxa/ (with the closing separator)
    CString m_strAuxFolder;     // aux
    CString m_strOutFolder;     // out, where "plxa_out.he5" is made
};
