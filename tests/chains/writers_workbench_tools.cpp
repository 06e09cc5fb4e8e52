#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::WorkbenchToolWriters() { return {}; }

}  // namespace outputpath
