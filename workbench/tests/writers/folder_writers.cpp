#include "WorkbenchWriters.h"

void AddFolderWriters(talvtest::WriterRuns&) {}
