/*
 * Asks where to save an image, opens help and other documents on the desktop, and tells a bitmap's
 * colour type from its palette. A save path goes from the dialog through the added extension to
 * the overwrite check, and comes back empty if the user cancels or the check says no. Local files
 * reach the desktop only through OpenDocument, while web addresses go there directly from
 * ViewHelpUrl. The view functions return 1 when the desktop took the request and 0 otherwise.
 */
#include "WvCommonCtrl/WvUIUtil.h"

#include "WvCommonCtrl/WvCommonCtrlMessage.h"
#include "WvDC/WvMemDC.h"
#include "platform/messagebox.h"

#include <FreeImage.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {

// Filter text and the extension a bare name takes with it.
struct SaveFilter {
    const char* text;
    const char* extension;
};

// The first row also supplies the extension when the chosen filter can't be matched, so its place
// matters.
constexpr SaveFilter kImageFilters[] = {
    {"Independent JPEG Group (*.jpg, *.jif, *.jpeg, *.jpe) (*.jpg)", ".jpg"},
    {"PC Paintbrush Image File(*.pcx) (*.pcx)", ".pcx"},
    {"Bitmap Image File(*.bmp) (*.bmp)", ".bmp"},
    {"Tagged Image File Format(*.tif,*.tiff) (*.tif)", ".tif"},
    {"Portable Network Graphics(*.png) (*.png)", ".png"},
};
constexpr SaveFilter kGeoTiffFilters[] = {
    {"Geo Tagged Image File Format(*.tif,*.tiff) (*.tif)", ".tif"},
};

// The chooser does not ask about replacing: the name it gives may still
// take an extension, and the question must be about the file written.
template <size_t N>
CString AskSavePath(const SaveFilter (&filters)[N], CString title, CString initialFolder,
                    const platform::OutputSet& guard)
{
    QFileDialog dialog(nullptr);
    dialog.setObjectName("SaveImageFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Qt dialog, so the filters behave alike everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList names;
    for (const SaveFilter& filter : filters)
        names << filter.text;
    dialog.setNameFilters(names);
    if (!title.IsEmpty())
        dialog.setWindowTitle(QString::fromUtf8(title.GetString()));
    if (!initialFolder.IsEmpty())
        dialog.setDirectory(QString::fromUtf8(initialFolder.GetString()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return CString();
    QString path = dialog.selectedFiles().first();
    // With the PNG filter "scene" becomes "scene.png", but "scene.gif" keeps its own ending
    // whatever the filter. Anything after the last dot counts, so "scene.v2" gets no extension
    // either.
    if (QFileInfo(path).suffix().isEmpty()) {
        const qsizetype chosen = names.indexOf(dialog.selectedNameFilter());
        path += filters[chosen < 0 ? 0 : chosen].extension;
    }
    // The caller's guard stays as it was; the copy takes the final path and carries the guard's
    // other entries into the check.
    platform::OutputSet set = guard;
    set.output = path.toUtf8().toStdString();
    if (!WvUIUtil::MayWriteOutputs(set, title))
        return CString();
    return CString(set.output);
}

void ShowError(const CString& text)
{
    platform::MessageBox(text.str(), {}, MB_OK | MB_ICONERROR);
}

// Only documents are handed to the desktop: never a program, script or
// launcher, whatever its permissions.
bool IsDocument(const QString& path)
{
    static const QStringList kDocuments = {"pdf", "html", "htm", "txt"};
    // Only the part after the last dot decides, in any case: "Manual.PDF" passes, "notes.txt.sh"
    // does not.
    return kDocuments.contains(QFileInfo(path).suffix().toLower());
}

int OpenDocument(const CString& path)
{
    const QString file = QString::fromUtf8(path.GetString());
    if (!IsDocument(file)) {
        WvCommonCtrlError("Can't open %s: not a document", path.GetString());
        return 0;
    }
    // A file URL needs a full path, so a relative one is resolved against the working directory
    // first.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())) ? 1 : 0;
}

}  // namespace

// Returns true only when writing may go ahead. A refusal shows an error, an existing file needs a
// Yes, and any other result passes, with its message shown if it has one.
bool WvUIUtil::MayWriteOutputs(const platform::OutputSet& set, CString caption)
{
    const platform::OutputPathCheck check = platform::CheckOutputs(set);
    if (check.Refused()) {
        platform::MessageBox(check.text, caption.str(), MB_OK | MB_ICONERROR);
        return false;
    }
    // No is the default button, so a stray Enter does not replace a file.
    if (check.kind == platform::OutputPathCheck::kExists)
        return platform::MessageBox(check.text, caption.str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    // Nothing to ask, but files a stopped run left were settled.
    if (!check.text.empty())
        platform::MessageBox(check.text, caption.str(), MB_OK | MB_ICONINFORMATION);
    return true;
}

CString WvUIUtil::SaveImageFileDialog(CString title, CString initialFolder, const platform::OutputSet& guard)
{
    return AskSavePath(kImageFilters, title, initialFolder, guard);
}

CString WvUIUtil::SaveImageGeoTiffFileDialog(CString title, CString initialFolder, const platform::OutputSet& guard)
{
    return AskSavePath(kGeoTiffFilters, title, initialFolder, guard);
}

int WvUIUtil::SaveImageFile(WvMemDC* surface, CString title, CString& path, const platform::OutputSet& guard)
{
    // The caller's path is overwritten even on cancel, when it becomes empty and 0 is returned.
    path = SaveImageFileDialog(title, CString(), guard);
    if (path.IsEmpty())
        return 0;
    return surface->SaveGraph(path, 0);
}

int WvUIUtil::ViewHelpPdf(CString folder, CString name)
{
    // The name comes without its extension: folder "docs" and name "guide" give "docs/guide.pdf".
    const CString path = folder + "/" + name + ".pdf";
    if (!IsFileExist(path)) {
        ShowError("Can't find " + name + ".pdf");
        return 0;
    }
    return OpenDocument(path);
}

int WvUIUtil::ViewHelpUrl(CString url)
{
    const QUrl address(QString::fromUtf8(url.GetString()), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A web address must also name a host. Whatever fails this test is tried as a local file;
    // "C:/help/a.pdf", for one, parses with the scheme "c" and goes on to the file check.
    if (address.isValid() && (scheme == "http" || scheme == "https") && !address.host().isEmpty())
        return QDesktopServices::openUrl(address) ? 1 : 0;
    if (IsFileExist(url))
        return OpenDocument(url);
    WvCommonCtrlError("Can't open %s", url.GetString());
    return 0;
}

int WvUIUtil::ViewContent(CString path)
{
    if (!IsFileExist(path)) {
        ShowError("Can't find " + path);
        return 0;
    }
    return OpenDocument(path);
}

unsigned WvUIUtil::CheckPhotometric(FIBITMAP* bitmap, unsigned bitsPerPixel)
{
    // FreeImage returns null for a bitmap without a palette, so bitsPerPixel must be the bitmap's
    // real depth: the cases 1, 4 and 8 read the palette unchecked.
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    switch (bitsPerPixel) {
    case 1: {
        auto is = [](const RGBQUAD& c, BYTE v) { return c.rgbRed == v && c.rgbGreen == v && c.rgbBlue == v; };
        // Entry 0 is the colour of a 0 bit, so black then white means that low values are dark.
        // Two other colours make it a palette image.
        if (is(palette[0], 0) && is(palette[1], 255))
            return FIC_MINISBLACK;
        if (is(palette[0], 255) && is(palette[1], 0))
            return FIC_MINISWHITE;
        return FIC_PALETTE;
    }
    case 4:
    case 8: {
        // Entry i the grey (i, i, i), as FreeImage tells a grey image.
        const unsigned entries = 1u << bitsPerPixel;
        // The values must equal the index, not merely be grey. A 4-bit ramp of 0, 17, 34 and so on
        // fails at entry 1 and counts as a palette image.
        for (unsigned i = 0; i < entries; ++i) {
            const RGBQUAD& c = palette[i];
            if (c.rgbRed != i || c.rgbGreen != i || c.rgbBlue != i)
                return FIC_PALETTE;
        }
        return FIC_MINISBLACK;
    }
    case 24:
        return FIC_RGB;
    default:
        return FIC_MINISBLACK;
    }
}
