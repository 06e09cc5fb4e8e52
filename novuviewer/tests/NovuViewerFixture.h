// The files every viewer test opens: an HDF5, a netCDF and an HDF4 file
// with a 2-D layer, a 3-D stack, a group and an item that is no layer,
// written once per test program by h5py, ncgen and pyhdf.
#pragma once

#include "CMainFrame.h"
#include "NOVUTreeControl.h"

#include <TalvTest/GuiTest.h>
#include <TalvTest/TestSupport.h>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class NovuViewerFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::App();
        s_folder = std::make_unique<talvtest::TempFolder>("talv-novuviewer-");
        ASSERT_EQ(talvtest::RunPython(MAKE_NOVU_FILES, {s_folder->Path()}), 0);
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::string File(const char* name) { return s_folder->File(name); }

    // The tree item at the path of labels from a root, or null.
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QStringList& path)
    {
        QTreeWidgetItem* found = nullptr;
        for (const QString& label : path) {
            QTreeWidgetItem* next = nullptr;
            const int count = found ? found->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* item = found ? found->child(i) : tree->topLevelItem(i);
                if (item->text(0) == label)
                    next = item;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }

    // Every number of a text, in order (separators: anything else).
    static std::vector<double> Numbers(const std::string& text)
    {
        std::vector<double> out;
        std::string token;
        std::istringstream in(text);
        while (in >> token) {
            for (char& c : token)
                if (c == ',' || c == ';')
                    c = ' ';
            std::istringstream parts(token);
            double v = 0;
            while (parts >> v)
                out.push_back(v);
        }
        return out;
    }

    static inline std::unique_ptr<talvtest::TempFolder> s_folder;
};
