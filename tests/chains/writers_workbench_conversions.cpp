#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::WorkbenchConversionWriters() { return {}; }

}  // namespace outputpath
