#include "TalvTest/WriterDriver.h"

#include "TalvTest/GuiTest.h"
#include "platform/messagebox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace talvtest {

bool Agreeing()
{
    const char* agree = std::getenv("TALV_TEST_AGREE");
    return agree && std::strcmp(agree, "1") == 0;
}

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
    const bool agree = Agreeing();
    platform::SetMessageBoxHook([agree](const std::string& text, const std::string&, UINT type) {
        std::cout << text << "\n--" << std::endl;
        return TableAnswer(type, agree);
    });
    run->second({argv[2], argv[3], argv[4]});
    return 0;
}

}  // namespace talvtest
