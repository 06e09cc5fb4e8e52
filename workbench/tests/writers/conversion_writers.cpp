#include "WorkbenchWriters.h"

void AddConversionWriters(talvtest::WriterRuns&) {}
