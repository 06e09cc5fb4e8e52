#include "PathReason.h"

#include "WvHdfEos/InputRefusal.h"

namespace dataset {

std::string UnreadableReason(const platform::InputFile& file)
{
    if (const std::string refusal = hdfeos::NotRegularText(file); !refusal.empty()) return refusal;
    if (!file.Open()) return "Cannot open " + file.Path() + ": " + file.Reason();
    return file.Size() == 0 ? file.Path() + " is empty" : std::string();
}

}  // namespace dataset
