/*
 * Gathers the three groups' writers in one table and hands it, with the arguments, to the driver.
 */
#include "WorkbenchWriters.h"

int main(int argc, char** argv)
{
    talvtest::WriterRuns runs;
    AddConversionWriters(runs);
    AddToolWriters(runs);
    AddFolderWriters(runs);
    return talvtest::WriterDriverMain(argc, argv, runs);
}
