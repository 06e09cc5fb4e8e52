#include "WorkbenchWriters.h"

void AddToolWriters(talvtest::WriterRuns&) {}
