#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::DataGenWriters() { return {}; }

}  // namespace outputpath
