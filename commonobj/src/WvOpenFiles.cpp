#include "WvCommonObj/WvOpenFiles.h"

#include "WvCommonObj/WvUIDataHeader.h"

std::vector<std::string> WvOpenFiles(const WvUIDataHeaderManager* headers)
{
    std::vector<std::string> files;
    for (int i = 0; headers != nullptr && i < headers->GetCount(); ++i)
        files.push_back(headers->GetHeader(i)->GetFullPath().str());
    return files;
}
