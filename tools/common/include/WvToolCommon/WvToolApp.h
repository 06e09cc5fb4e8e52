// The application object of a stand-alone tool: it names the tool's log
// lines, writes "Application begin." when made and "Application end." when
// gone, and shows the library's message boxes as Qt boxes captioned with
// the tool's name while someone watches.
#pragma once

#include "WvCommonCtrl/WvProgramApp.h"

class WvToolApp : public WvProgramApp {
    Q_OBJECT
public:
    // The version texts every tool logs.
    static constexpr const char* kVersion = "1.2.0-20130308 Beta";
    static constexpr const char* kBits = "32bit";
    static constexpr const char* kEdition = "normal version";

    // tag: the program's name, used for the log lines and box captions.
    // attended: as for WvProgramApp.
    WvToolApp(int& argc, char** argv, const char* tag, bool attended = true);
    ~WvToolApp() override;
};
