// The frame of the conversion dialogs: the file among the opened ones, its
// bands and the output path. Made with the automatic flag, exec() converts
// the given bands of the given file into the given path at once, without
// showing anything (no display needed), and returns Accepted only when the
// files were written; otherwise the user chooses and OK converts. Neither
// writes over the converted file or another one open in the program, also
// through the names derived from the output; OK asks once before existing
// files are replaced, the automatic form replaces them whole. The user's
// conversion runs as a job under the progress window, the dialog waiting
// until its files are written.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/outputpath.h"

#include <functional>
#include <vector>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class WvUIDataHeader;
class WvUIDataHeaderManager;

// The file (its index among the opened ones), its bands chosen and the
// output path as typed.
struct WvConvertData {
    int file = -1;
    CArray<int> bands;
    QString output;
};

class WvUIDlgConvert : public WvDataDialog<WvConvertData> {
    Q_OBJECT

public:
    WvUIDlgConvert(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                   const CArray<int>& bands, int automatic, const QString& caption, const QString& filter);
    ~WvUIDlgConvert() override;

    void SetData(const WvConvertData& data) override;
    WvConvertData GetData() const override;
    // A file, a band and an output; the kind's options are checked after.
    QString Validate(const WvConvertData& data) const override;

    int exec() override;
    void reject() override;
    // Why the last conversion failed; empty after a success.
    CString GetErrorMessage() const { return m_strError; }
    // The files the last conversion wrote (an image per band, a header
    // beside its data).
    const std::vector<CString>& GetOutputFiles() const { return m_outputs; }

protected:
    // Writes the files; 1, or 0 with the last error set. Runs on a worker
    // thread: it holds the options' values, never the dialog's controls.
    using Conversion = std::function<int()>;
    // The conversion of the bands of header to path with the options as
    // they stand now.
    virtual Conversion MakeConversion(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const = 0;
    // Every file the conversion writes for path, the path's own first when
    // it is one of them.
    virtual std::vector<CString> OutputFiles(WvUIDataHeader* header, const CArray<int>& bands,
                                             const CString& path) const;
    // The message of the options a kind adds, empty when they are good.
    virtual QString ValidateOptions() const { return {}; }
    QFormLayout* Form() const { return m_form; }
    int IsAutomatic() const { return m_automatic; }

private:
    void FillBands();
    // The options, then the conversion; false after saying why not.
    bool OnAccepted(const WvConvertData& data) override;
    // The refusal checks, then the conversion here and now.
    int Run(WvUIDataHeader* header, const CArray<int>& bands, const CString& path);
    // The conversion as a job; the dialog ends when its files are written.
    void Start(WvUIDataHeader* header, const CArray<int>& bands, const CString& path);
    // What the conversion reads and what is open, for output.
    platform::OutputSet Guard(WvUIDataHeader* header, const CString& output) const;
    // The files written, what the conversion reads and what is open.
    platform::OutputSet Outputs(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const;
    // Why the name typed or a file written may not be written; kFree or
    // kExists when it may.
    platform::OutputPathCheck Refusal(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const;

    WvUIDataHeaderManager* m_manager;
    WvUIDataHeader* m_header;
    CString m_path;
    CArray<int> m_bands;
    int m_automatic;
    CString m_strError;
    std::vector<CString> m_outputs;
    QFormLayout* m_form = nullptr;
    QComboBox* m_files = nullptr;
    QListWidget* m_bandList = nullptr;
    QLineEdit* m_output = nullptr;
    // Last: its jobs end before what they read goes.
    WvJobRunner m_runner{this};
};
