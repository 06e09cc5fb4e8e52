#include "WvToolCommon/WvToolApp.h"

#include "WvToolCommon/WvToolLog.h"

#include "WvUtil/WvMessageBoxPresenter.h"

WvToolApp::WvToolApp(int& argc, char** argv, const char* tag) : QApplication(argc, argv)
{
    SetToolLogTag(tag);
    setApplicationName(tag);
    LogPrint("Application begin. %s %s %s", kVersion, kBits, kEdition);
    WvMessageBoxPresenter::Install();
}

WvToolApp::~WvToolApp()
{
    WvMessageBoxPresenter::Uninstall();
    LogPrint("%s", "Application end.");
}
