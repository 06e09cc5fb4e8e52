#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::ProcToolWriters() { return {}; }

}  // namespace outputpath
