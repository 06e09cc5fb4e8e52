#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::ViewerAndRunLogWriters() { return {}; }

}  // namespace outputpath
