/*
 * Supplies the text, image and binary variants of the conversion dialog, which differ in file
 * filter, options and the WvConvertWriters call they end in. MakeConversion packs header, bands,
 * path and options into a closure, so widgets are read when the closure is built, not when it
 * runs. In automatic mode the text variant takes its options from the constructor's arguments and
 * passes over the widgets. The image variant also works out its own output names, since they
 * depend on the bands.
 */
#include "WvConvertImageText/WvUIDlgConvertAscii.h"

#include "WvConvertImageText/WvConvertWriters.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectTreeItem.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

WvUIDlgConvertAscii::WvUIDlgConvertAscii(WvUIDataHeaderManager* manager, WvUIDataHeader* header,
                                         const CString& path, const CArray<int>& bands, const CString& separator,
                                         int first, int automatic)
    : WvUIDlgConvert(manager, header, path, bands, automatic, "Convert to Ascii", "Text File(*.txt);;All Files(*)"),
      m_separator(separator), m_first(first)
{
    // An empty argument shows as a comma, so an interactive run starts from a separator that
    // ValidateOptions accepts.
    m_separatorEdit = wvkit::Named(new QLineEdit(separator.IsEmpty() ? QString(",") : separator.GetString()),
                                   "IDC_EDIT_SEPARATOR");
    wvkit::AddFormRow(Form(), "Separator", m_separatorEdit);
    m_titles = wvkit::Named(new QCheckBox("Column titles in the first line"), "IDC_CHECK_TITLE");
    m_titles->setChecked(first != 0);
    Form()->addRow(m_titles);
}

WvUIDlgConvertAscii::~WvUIDlgConvertAscii() = default;

// The typed text is taken untrimmed, so a single space or a tab counts as a separator.
CString WvUIDlgConvertAscii::Separator() const
{
    return IsAutomatic() ? m_separator : CString(m_separatorEdit->text().toUtf8().constData());
}

QString WvUIDlgConvertAscii::ValidateOptions() const
{
    // FindOneOf gives the position of the first forbidden character, or -1 for none: ";" gives -1
    // and passes, while "sep" gives 1 for its "e" and is refused.
    const CString separator = Separator();
    // A separator that holds a digit, a sign, a point or a line end would
    // run into the numbers.
    if (separator.IsEmpty() || separator.FindOneOf("0123456789+-.eE\n\r") >= 0)
        return "Invalid separator.";
    return {};
}

WvUIDlgConvert::Conversion WvUIDlgConvertAscii::MakeConversion(WvUIDataHeader* header, const CArray<int>& bands,
                                                               const CString& path) const
{
    const int titles = IsAutomatic() ? m_first : (m_titles->isChecked() ? 1 : 0);
    // All captures are copies except header, which is a bare pointer: it must stay alive until the
    // closure has run.
    return [header, bands, path, separator = Separator(), titles] {
        return WvConvertWriters::WriteText(header, bands, path, separator, titles);
    };
}

WvUIDlgConvertImage::WvUIDlgConvertImage(WvUIDataHeaderManager* manager, WvUIDataHeader* header,
                                         const CString& path, const CArray<int>& bands, int automatic)
    : WvUIDlgConvert(manager, header, path, bands, automatic, "Convert to Image",
                     "PNG(*.png);;TIFF(*.tif);;BMP(*.bmp);;JPEG(*.jpg)")
{
}

WvUIDlgConvert::Conversion WvUIDlgConvertImage::MakeConversion(WvUIDataHeader* header, const CArray<int>& bands,
                                                               const CString& path) const
{
    return [header, bands, path] { return WvConvertWriters::WriteImage(header, bands, path); };
}

std::vector<CString> WvUIDlgConvertImage::OutputFiles(WvUIDataHeader* header, const CArray<int>& bands,
                                                      const CString& path) const
{
    std::vector<CString> files;
    const std::vector<WvObjectTreeItem*> items = WvConvertWriters::ResolveBands(header, bands);
    // Every path gets the full band count as well as its own band's index, so the count is fixed
    // before the loop.
    const int count = static_cast<int>(items.size());
    for (WvObjectTreeItem* item : items)
        files.push_back(WvConvertWriters::ImagePath(path, item->GetIndex(), count));
    // The list is never empty: when no band resolves, the chosen path stands for itself.
    if (files.empty())
        files.push_back(path);
    return files;
}

WvUIDlgConvertBinary::WvUIDlgConvertBinary(WvUIDataHeaderManager* manager, WvUIDataHeader* header,
                                           const CString& path, const CArray<int>& bands, int automatic)
    : WvUIDlgConvert(manager, header, path, bands, automatic, "Convert to Binary",
                     "Binary File(*.bin);;All Files(*)")
{
}

WvUIDlgConvert::Conversion WvUIDlgConvertBinary::MakeConversion(WvUIDataHeader* header, const CArray<int>& bands,
                                                                const CString& path) const
{
    return [header, bands, path] { return WvConvertWriters::WriteBinary(header, bands, path); };
}
