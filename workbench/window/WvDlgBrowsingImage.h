// "Generate Browsing Image(RGB)": three images of the opened files as red,
// green and blue, equalised into one colour image written full size and as
// ".SMALL" and ".THN" copies into an output folder, with the title lines,
// fill colour, format and JPEG quality of the browse-image settings; the
// full image is then shown in the image viewer.
#pragma once

#include "WvDlgThreeBand.h"

#include "platform/afx.h"

#include <functional>

class QLineEdit;

class WvDlgBrowsingImage : public WvDlgThreeBand {
public:
    // settingsFolder: where L2ParameterBrI.ini lies (the interactive
    // parameter folder); tempFolder: the output folder first proposed.
    WvDlgBrowsingImage(WvUIDataHeaderManager* files, const CString& tempFolder, const CString& settingsFolder,
                       QWidget* parent = nullptr);
    ~WvDlgBrowsingImage() override;

    void OnBnClickedGenerate();
    void OnBnClickedPath();
    void reject() override;

    // How the written image is shown; the desktop's viewer unless replaced.
    void SetViewer(std::function<void(const CString&)> viewer) { m_viewer = std::move(viewer); }
    CString GetViewPath() const { return m_strViewPath; }

    void SetData(const WvThreeBandData& data) override;
    WvThreeBandData GetData() const override;
    // The bands' checks, then an output folder (asked for once there are
    // bands to take).
    QString Validate(const WvThreeBandData& data) const override;

protected:
    // Starts the pictures of the accepted bands into the output folder.
    bool OnAccepted(const WvThreeBandData& data) override;
    void OnJobEnded(const CString& path) override;

private:
    // The worker's pictures of request's bands into its output folder.
    static int GenerateBrowseImage(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome);

    CString m_strSettingsFolder;
    CString m_strViewPath;  // set by a successful job
    QLineEdit* m_editOutput;
    std::function<void(const CString&)> m_viewer;
};
