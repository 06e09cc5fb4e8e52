/*
 * Converts between annotations in memory and an annotation-list file by way of a temporary
 * WvDataParmAnnotation. Export copies the annotations into that list, labels it and writes it.
 * Import reads the whole list first and copies its entries out afterwards.
 */
#include "WvAnnotation/WvAnnotationListFile.h"

#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvParmExport.h"

#include <filesystem>
#include <system_error>

namespace WvAnnotationListFile {

int Export(const std::vector<const WvParmAnnotation*>& annotations, const CString& path)
{
    WvDataParmAnnotation list(1);
    for (const WvParmAnnotation* a : annotations)
        list.AddParameter(*a);
    // Drops the folder and the last extension: lists/roi.v2.ini gives the title roi.v2.
    const CString title = std::filesystem::path(path.GetString()).stem().string().c_str();
    list.SetTitle(title);
    list.SetVersion(1.0f);
    list.SetDescription(title);
    list.SetAuthor("TALV");
    return WvParmExport(list, path) ? 1 : 0;
}

int Import(const CString& path, std::vector<std::unique_ptr<WvParmAnnotation>>& into)
{
    // With an error_code the file test reports a file system error as false instead of throwing.
    std::error_code error;
    // Reading a missing record would write one.
    if (!std::filesystem::is_regular_file(path.GetString(), error))
        return 0;
    WvDataParmAnnotation list(path, 0);
    if (!list.ReadParameters())
        return 0;
    for (int k = 0; k < list.GetCount(); ++k)
        into.push_back(std::make_unique<WvParmAnnotation>(*list.GetParameter(k)));
    return 1;
}

}  // namespace WvAnnotationListFile
