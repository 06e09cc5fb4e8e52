/*
 * The first match wins: not regular, then not open, then empty, so a folder gets its own wording.
 */
#include "PathReason.h"


namespace dataset {

std::string UnreadableReason(const platform::InputFile& file)
{
    if (file.NotRegular()) return file.Message();
    if (!file.Open()) return "Cannot open " + file.Path() + ": " + file.Reason();
    return file.Size() == 0 ? file.Path() + " is empty" : std::string();
}

}  // namespace dataset
