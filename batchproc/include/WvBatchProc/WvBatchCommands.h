// The argument vectors of the batch stages' children and the names of the
// files they make. Every value after the switch is one element "-<value>",
// the form the children read.
#pragma once

#include "WvBatchProc/WvBatchChild.h"

#include "platform/afx.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace WvBatchCommands {

constexpr const char* kDivider = "WvAreaDivider";
constexpr const char* kGenerator = "WvL2Generator";
constexpr const char* kWorkbench = "TALV";

// Export types of the export stage, in the wizard's order.
enum ExportType { kText, kBmp, kJpg, kBinary, kEnvi, kExportTypeCount };

// "<work>/<file name of input><suffix>".
CString OutputPath(const CString& workPath, const CString& input, const char* suffix);
// The export output: work path without trailing blanks, the input's file
// name and the type's extension.
CString ExportOutput(const CString& workPath, const CString& input, int exportType);
// The files an export to output writes that could be there already: the
// output, an ENVI file's header, and of an image (one per band when there
// are several, "<stem>_<band><ext>") the images per band already there.
std::vector<CString> ExportFiles(const CString& output, int exportType);
// "<work>/OBS_<time %Y%m%d%H%M%S>.txt", the work path without trailing blanks.
CString ObserverOutput(const CString& workPath, const CTime& pointTime);
// The band text of a row's mask: set bit numbers joined by ","; "-1" for
// every band (mask -1).
CString BandText(int mask);

WvBatchChild::Args Divide(const CString& programFolder, const CString& input, const CString& output,
                          const CRect& area);
// The divider's run of a batch list file: its entries' files are put in
// place together, or none is.
WvBatchChild::Args DivideList(const CString& programFolder, const CString& list);
// The batch list cutting input into each output's area, every band.
std::string DivideListText(const CString& input, const std::vector<std::pair<CString, CRect>>& areas);
WvBatchChild::Args L2(const CString& programFolder, const CString& input, const CString& workPath,
                      const CString& schedule);
WvBatchChild::Args L3(const CString& programFolder, const CString& sst, const CString& par,
                      const CString& workPath, const CString& schedule,
                      std::span<const CString> level2Files);
WvBatchChild::Args Export(const CString& programFolder, int exportType, const CString& input,
                          const CString& output, const CString& bands);
// window 0 is "1,1", 1 is "3,3".
WvBatchChild::Args Observer(const CString& programFolder, const CString& input,
                            const CString& output, const CString& bands, double lon, double lat,
                            int window);

}  // namespace WvBatchCommands
