// A main window with one fixture file opened (tests/fixtures/make_editor_fixture.py).
#pragma once

#include "CMainFrame.h"
#include "CWvDataGenView.h"
#include "WvMainTreeCtrl.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Answers every message box with one button and keeps the texts.
class Answer {
public:
    // The hook captures this, so the object must not move while it is installed. Nested ones have
    // to end in reverse order, since each puts back the handler it found.
    explicit Answer(int id)
    {
        m_previous = platform::SetMessageBoxHook([this, id](const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return id;
        });
    }
    ~Answer() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

class EditorFixture : public talvtest::TempFolderTest {
protected:
    // Qt needs its application object before the first widget, so App() comes ahead of the main
    // window.
    void SetUp() override
    {
        guitest::App();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
    }
    void TearDown() override
    {
        // Nothing asks at the end of a test: what was left modified goes.
        for (auto* view : m_frame->findChildren<CWvDataGenView*>())
            view->GetDocument()->SetModified(0);
        m_frame.reset();
    }

    // bigRows counts only when bigColumns is above 0; otherwise the script gets just the path and
    // "4". The path is returned even if the script fails, as EXPECT does not stop the test.
    std::string Make(const std::string& name, int bigColumns = 0, int bigRows = 0)
    {
        const std::string path = Path(name);
        std::vector<std::string> args{path, "4"};
        if (bigColumns > 0) {
            args.push_back(std::to_string(bigColumns));
            args.push_back(std::to_string(bigRows));
        }
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(EDITOR_FIXTURE), args, nullptr), 0);
        return path;
    }

    // The grid window of field n of the file, opened through the tree.
    CWvDataGenView* OpenField(const std::string& path, int n)
    {
        // Callers must be ready for null, which is what a file that does not open gives.
        if (!m_frame->OpenDataFile(path.c_str()))
            return nullptr;
        // The tree is searched by bare file name. Without a slash find_last_of gives npos, and
        // npos + 1 wraps to 0, which keeps the whole path.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        return m_frame->Tree()->OpenItemView(m_frame->Tree()->FindGridItem(name.c_str(), n));
    }

    // Reads a field with h5dump, independently of the editor's own reading code. T must match the
    // stored type, because the raw little-endian bytes are copied unconverted. Each call reuses
    // dump.bin.
    template <typename T>
    std::vector<T> Dump(const std::string& path, const std::string& field)
    {
        const std::string bin = Path("dump.bin");
        int code = -1;
        talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + field, "-b", "LE", "-o", bin,
                              path},
                             &code);
        EXPECT_EQ(code, 0);
        const std::string bytes = talvtest::ReadText(bin);
        // The division drops an incomplete last value: 10 bytes read as float give 2 values.
        std::vector<T> values(bytes.size() / sizeof(T));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
        return values;
    }

    std::unique_ptr<CMainFrame> m_frame;
};
