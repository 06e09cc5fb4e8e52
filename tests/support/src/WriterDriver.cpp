#include "TalvTest/WriterDriver.h"

#include "TalvTest/GuiTest.h"
#include "platform/messagebox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace talvtest {

void DriverFault(const std::string& what) { std::cout << "driver: " << what << std::endl; }

int WriterDriverMain(int argc, char** argv, const WriterRuns& runs)
{
    const auto run = argc == 5 ? runs.find(argv[1]) : runs.end();
    if (run == runs.end()) {
        std::cerr << "usage: " << argv[0] << " <writer> <input> <second> <output>; writers:";
        for (const auto& [name, ignored] : runs)
            std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    guitest::App();
    const char* agreeValue = std::getenv("TALV_TEST_AGREE");
    const bool agree = agreeValue && std::strcmp(agreeValue, "1") == 0;
    platform::SetMessageBoxHook([agree](const std::string& text, const std::string&, UINT type) {
        std::cout << text << "\n--" << std::endl;
        return TableAnswer(type, agree);
    });
    run->second({argv[2], argv[3], argv[4]});
    return 0;
}

}  // namespace talvtest
