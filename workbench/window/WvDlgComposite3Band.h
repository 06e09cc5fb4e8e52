// "Composite 3-Band": three images of the opened files, as red, green and
// blue, equalised into one colour image and stored with the three bands in
// a new temporary composite file of the workbench's temporary folder,
// which the workbench then opens. The dialog stays open for more.
#pragma once

#include "WvDlgThreeBand.h"

#include "platform/afx.h"

#include <functional>

class WvDlgComposite3Band : public WvDlgThreeBand {
public:
    // open: how the workbench opens a written composite (its path).
    WvDlgComposite3Band(WvUIDataHeaderManager* files, const CString& tempFolder,
                        std::function<void(const CString&)> open, QWidget* parent = nullptr);
    ~WvDlgComposite3Band() override;

    void OnBnClickedComposite();
    CString GetOutputPath() const { return m_strOutputPath; }

    // Products 0, 1, 2: the bands' physical values with each band's own
    // fill value; product 3: the colour buffer (0x00BBGGRR, fill 0). Origin
    // and size are the red set's. 1 when the whole file was written; on a
    // failure no file is left at path.
    static int WriteCompositeFile(const CString& path, const DWORD* colours, WvDataSet* const sets[3],
                                  const int ids[3]);

protected:
    // Starts the composite of the accepted bands.
    bool OnAccepted(const WvThreeBandData& data) override;
    void OnJobEnded(const CString& path) override;

private:
    // The worker's composite of request's bands into its output folder.
    static int Composite(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome);

    CString m_strTempFolder;
    CString m_strOutputPath;  // set by a successful job
    std::function<void(const CString&)> m_open;
};
