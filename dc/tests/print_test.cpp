// The printed page: the image at the print scale by nearest pixels, colour
// bar, framed ruler and the two caption columns where the layout puts them,
// on a preview surface and on a printer writing a PDF, read back with
// pdfinfo and rendered with pdftoppm.
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCPrint.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIPrinterOption.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "chart_support.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace charttest;

constexpr COLORREF kBar = RGB(0, 160, 0);
constexpr COLORREF kRuler = RGB(230, 120, 20);
constexpr COLORREF kWhite = RGB(255, 255, 255);
const Font kCaption{"Arial", 16, FW_NORMAL};

// The image's colour at a pixel: 40-pixel blocks of their own colour,
// black on every odd row and column (a copy at half size by nearest pixels
// keeps none of them).
COLORREF Pattern(int x, int y)
{
    if (x % 2 || y % 2)
        return RGB(0, 0, 0);
    const int bx = x / 40, by = y / 40;
    return RGB(20 + bx * 9, 30 + by * 11, 250 - bx * 4 - by * 3);
}

// A 1000 x 800 image of the pattern, written through the surface's pixel copy.
std::unique_ptr<WvDCMain> Image()
{
    const CRect rect(0, 0, 1000, 800);
    auto image = std::make_unique<WvDCMain>(nullptr, &rect);
    auto* bits = static_cast<uint8_t*>(image->GetDIBits(1000, 800, TRUE));
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) {
            const COLORREF c = Pattern(x, y);
            uint8_t* p = bits + (static_cast<std::size_t>(y) * 1000 + x) * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    image->UpdateDC();
    image->FreeDIBits();
    return image;
}

std::unique_ptr<WvMemDC> Plain(int width, int height, COLORREF colour)
{
    const CRect rect(0, 0, width, height);
    auto part = std::make_unique<WvMemDC>(nullptr, &rect);
    part->SetBackgroundColor(colour, TRUE);
    return part;
}

class PrintPageTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // The caption values of a real product file.
        const std::string name = "ARDE_VEXA_L2A_GA_20200601030000.he5";
        std::vector<float> chl(40 * 30, 1.5f);
        WvDataSetL2 product(WvDataSet::kModeCreate, "");
        const int ids[1] = {WvProductId::L2A_CHL};
        void* const buffers[1] = {chl.data()};
        const CTime time = talvtest::Utc(2020, 6, 1, 3, 0, 0);
        ASSERT_TRUE(product.CreateBlank(Path(name).c_str(), 40, 30, SUBTYPE_L2A, 1, ids, buffers, time, time, time));
        ASSERT_TRUE(product.CloseFile());
        WvObjectHDFMeta meta;
        ASSERT_EQ(meta.ReadFileMeta(m_folder.Path().c_str(), name.c_str()), 1);
        m_options.SetItemValues(&meta, 0);
        ASSERT_EQ(m_options.GetPrintItemValue(0), CString(name.c_str()));
        // Two items off: they take no line in either column.
        m_options.SetPrint(2, FALSE);
        m_options.SetPrint(5, FALSE);
    }

    // The caption lines expected from top: name left at 5, ":" at the
    // widest name + 10, the value (after its tab) 5 further.
    void ExpectCaptions(const QImage& page, int top)
    {
        int widest = 0;
        for (int i = 0; i < m_options.GetPrintItemCount(); ++i)
            widest = std::max(widest, static_cast<int>(Extent(&kCaption, m_options.GetPrintItemName(i)).cx) *
                                          m_options.IsPrint(i));
        int y = top;
        for (int i = 0; i < m_options.GetPrintItemCount(); ++i) {
            if (!m_options.IsPrint(i))
                continue;
            SCOPED_TRACE(i);
            ExpectText(page, kCaption, TA_LEFT, 5, y, m_options.GetPrintItemName(i));
            ExpectText(page, kCaption, TA_LEFT, widest + 10, y, ":");
            const CString value = CString("\t") + m_options.GetPrintItemValue(i);
            const CSize size = Extent(&kCaption, value);
            if (!m_options.GetPrintItemValue(i).IsEmpty()) {
                ExpectText(page, kCaption, TA_LEFT, widest + 15, y, value);
                // The whole value is drawn: its ink ends where its extent does.
                int last = 0;
                for (int x = widest + 15; x < page.width(); ++x)
                    if (Count(page, CRect(x, y, x + 1, y + size.cy), RGB(0, 0, 0)) > 0)
                        last = x;
                EXPECT_NEAR(last, widest + 15 + size.cx, 4);
            }
            y += size.cy;
        }
        // Nothing written below the last line.
        EXPECT_EQ(Count(page, CRect(0, y + 2, page.width() - 1, page.height() - 1), RGB(0, 0, 0)), 0);
    }

    // Prints the page onto the device (its resolution 100 dpi) and reads
    // the PDF back once the device has finished it.
    void PrintToPdf(QPagedPaintDevice& device, const std::string& pdf);

    WvUIPrinterOption m_options;
};

TEST_F(PrintPageTest, PreviewPlacesImageBarRulerAndCaptions)
{
    const std::unique_ptr<WvDCMain> image = Image();
    const std::unique_ptr<WvMemDC> bar = Plain(300, 24, kBar), ruler = Plain(180, 20, kRuler);
    struct Case {
        bool bar, ruler;
        int rulerTop, captionTop;
    };
    // The image is 500 x 400 on the page at scale 0.5.
    for (const Case& c : {Case{true, true, 430, 454}, Case{false, true, 406, 430}, Case{true, false, 0, 434},
                          Case{false, false, 0, 410}}) {
        SCOPED_TRACE(std::to_string(c.bar) + std::to_string(c.ruler));
        const CRect rect(0, 0, 1100, 900);
        WvDCPrint page(nullptr, &rect);
        page.SetBackgroundColor(kWhite, TRUE);
        page.SetData(image.get(), nullptr, c.bar ? bar.get() : nullptr, c.ruler ? ruler.get() : nullptr, 180,
                     &m_options);
        page.DoPrint(0.5);
        const QImage& out = page.GetSurfaceImage();
        int wrong = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 500; ++x)
                wrong += Pixel(out, x, y) != Pattern(2 * x, 2 * y);
        EXPECT_EQ(wrong, 0) << "image pixels";
        EXPECT_EQ(Pixel(out, 500, 200), kWhite);
        EXPECT_EQ(Pixel(out, 250, 400), kWhite);
        EXPECT_EQ(Count(out, CRect(5, 406, 305, 430), kBar), c.bar ? 300 * 24 : 0);
        if (c.ruler) {
            const int top = c.rulerTop;
            // Blue frame round (5, top) .. (185, top + 20), the ruler inside.
            EXPECT_EQ(Count(out, CRect(5, top, 185, top + 20), kBlue), 2 * 180 + 2 * 18);
            EXPECT_EQ(Count(out, CRect(6, top + 1, 184, top + 19), kRuler), 178 * 18);
            EXPECT_EQ(Pixel(out, 5, top), kBlue);
            EXPECT_EQ(Pixel(out, 184, top + 19), kBlue);
        }
        EXPECT_EQ(Count(out, CRect(0, 401, 1100, c.captionTop), RGB(0, 0, 0)), 0) << "nothing above the captions";
        ExpectCaptions(out, c.captionTop);
    }
}

// A printer's page has no bitmap: the page draws straight onto it, so
// the PDF is written by the device (a printer's, or Qt's PDF writer).
void PrintPageTest::PrintToPdf(QPagedPaintDevice& device, const std::string& pdf)
{
    const int dpi = 100;
    {
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(QPageLayout::Landscape);
        device.setPageMargins(QMarginsF(0, 0, 0, 0));
        WvPainter painter(&device);
        ASSERT_TRUE(painter.IsPrinting());
        const CRect rect = painter.GetClipBox();
        EXPECT_GT(rect.Width(), rect.Height());
        const std::unique_ptr<WvDCMain> image = Image();
        const std::unique_ptr<WvMemDC> bar = Plain(300, 24, kBar), ruler = Plain(180, 20, kRuler);
        WvDCPrint page(&painter, &rect);
        EXPECT_TRUE(page.GetSurfaceImage().isNull());
        page.SetBackgroundColor(kWhite, TRUE);
        page.SetData(image.get(), nullptr, bar.get(), ruler.get(), 180, &m_options);
        page.DoPrint(0.5);
    }
    int code = -1;
    const std::string info = talvtest::RunProgram({"pdfinfo", pdf}, &code);
    ASSERT_EQ(code, 0) << info;
    const QString text = QString::fromStdString(info);
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(text);
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_EQ(pages.captured(1).toStdString(), "1");
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(text);
    ASSERT_TRUE(size.hasMatch()) << info;
    // A4 landscape: 297 mm by 210 mm in points.
    EXPECT_NEAR(size.captured(1).toDouble(), 297 / 25.4 * 72, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 210 / 25.4 * 72, 1.0);

    talvtest::RunProgram({"pdftoppm", "-r", std::to_string(dpi), "-aa", "no", "-aaVector", "no", "-png",
                          "-singlefile", pdf, Path("page")},
                         &code);
    ASSERT_EQ(code, 0);
    QImage out(QString::fromStdString(Path("page.png")));
    ASSERT_FALSE(out.isNull());
    out = out.convertToFormat(QImage::Format_RGB888);
    EXPECT_NEAR(out.width(), 1169, 1);
    EXPECT_NEAR(out.height(), 827, 1);
    // Block centres of the image (the PDF may keep it compressed, so
    // within a few levels), the page white beside it.
    auto near = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 12;
    };
    for (int by = 0; by < 20; by += 3)
        for (int bx = 0; bx < 25; bx += 3) {
            const int x = bx * 20 + 10, y = by * 20 + 10;
            EXPECT_TRUE(near(Pixel(out, x, y), Pattern(2 * x, 2 * y))) << x << ", " << y;
        }
    EXPECT_EQ(Pixel(out, 505, 200), kWhite);
    EXPECT_TRUE(near(Pixel(out, 150, 418), kBar));
    EXPECT_TRUE(near(Pixel(out, 95, 440), kRuler));
    EXPECT_TRUE(near(Pixel(out, 5, 440), kBlue));
    EXPECT_TRUE(near(Pixel(out, 184, 440), kBlue));
    EXPECT_TRUE(near(Pixel(out, 95, 430), kBlue));
    ExpectCaptions(out, 454);
}

TEST_F(PrintPageTest, PrintedToPdfThroughThePrinter)
{
    const std::string pdf = Path("printer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setFullPage(true);
    printer.setResolution(100);
    PrintToPdf(printer, pdf);
}

TEST_F(PrintPageTest, PrintedToPdfThroughThePdfWriter)
{
    const std::string pdf = Path("writer.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(100);
        PrintToPdf(writer, pdf);
    }
}

}  // namespace
