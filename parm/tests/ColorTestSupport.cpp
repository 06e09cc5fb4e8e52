#include "ColorTestSupport.h"
#include "TalvTest/TestSupport.h"

int RunChecker(const std::string& script, const std::vector<std::string>& args)
{
    return talvtest::RunPython(std::string(TALV_COLOR_SCRIPTS) + "/" + script, args);
}
