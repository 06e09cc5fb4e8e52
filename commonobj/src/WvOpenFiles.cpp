/*
 * Lists the full paths of a manager's headers; a null manager gives an empty list.
 */
#include "WvCommonObj/WvOpenFiles.h"

#include "WvCommonObj/WvUIDataHeader.h"

std::vector<std::string> WvOpenFiles(const WvUIDataHeaderManager* headers)
{
    return headers != nullptr ? headers->GetFullPaths() : std::vector<std::string>{};
}
