// Opens a product file through the data objects and prints what they read,
// one "key value" a line, for tests to hold against h5py:
//
//   OpenedFileInfo FILE [IMAGE [SCALED]]
//
//   count N
//   image NAME|WIDTH|HEIGHT|FILL        one line per image, in image order
//   ScanStartTime / ScanCenterTime / ScanEndTime  YYYY-MM-DD HH:MM:SS
//   centre LON LAT
//   statistics MIN MAX MEAN STDDEV      of IMAGE, loaded scaled unless SCALED is 0
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: OpenedFileInfo FILE [IMAGE [SCALED]]\n");
        return 2;
    }
    WvObjectHDFMeta meta;
    if (!meta.ReadFileMeta(CString(argv[1])))
        return 1;
    std::printf("count %d\n", meta.GetDataCount());
    for (int i = 0; i < meta.GetDataCount(); ++i)
        std::printf("image %s|%d|%d|%g\n", meta.GetImageName(i).GetString(), static_cast<int>(meta.GetDimSize().cx),
                    static_cast<int>(meta.GetDimSize().cy), meta.GetFillValue(i));
    CTime first, centre, last;
    if (!meta.GetScanTime(&first, &centre, &last))
        return 1;
    std::printf("ScanStartTime %s\n", first.Format("%Y-%m-%d %H:%M:%S").GetString());
    std::printf("ScanCenterTime %s\n", centre.Format("%Y-%m-%d %H:%M:%S").GetString());
    std::printf("ScanEndTime %s\n", last.Format("%Y-%m-%d %H:%M:%S").GetString());
    float lon = 0, lat = 0;
    meta.GetCenterCoordinate(lon, lat);
    std::printf("centre %.6f %.6f\n", lon, lat);
    if (argc > 2) {
        WvObjectTreeItem item(&meta, std::atoi(argv[2]));
        if (!item.LoadData(1, argc > 3 ? std::atoi(argv[3]) : 1, nullptr, nullptr))
            return 1;
        float min = 0, max = 0, mean = 0, stddev = 0;
        item.GetProperty(&min, &max, &mean, &stddev);
        std::printf("statistics %.9g %.9g %.9g %.9g\n", min, max, mean, stddev);
        item.UnLoadData(1);
    }
    return 0;
}
