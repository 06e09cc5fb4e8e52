// The workbench's writers for the writers' table, by menu.
#pragma once

#include "TalvTest/WriterDriver.h"

// File: the conversions, GeoTIFF, Save As, Save Current Image; Option: the
// MI converter.
void AddConversionWriters(talvtest::WriterRuns& runs);
// Band math, the colour-table, annotation and expression exports, the
// spectral profile's graph and table.
void AddToolWriters(talvtest::WriterRuns& runs);
// The writers into a folder: the level-3 auxiliary import.
void AddFolderWriters(talvtest::WriterRuns& runs);
