/*
 * Resamples images through the inverse mapping of a GCP model: each output pixel is mapped back to
 * a source position and takes the pixel found there. WvProcCorrectGCP does this for the products
 * of an L1B or L2 file and writes a new file, while WvProcCorrectGCPImage works on a
 * three-byte-per-pixel picture in the caller's memory. In both, SetData comes first and Calculate
 * then fits the coefficients before any pixel is mapped. The model and the picture buffers are
 * held as plain pointers, so they must outlive the run.
 */
#include "WvProc/WvProcCorrectGCP.h"

#include "WvProc/WvDataGCP.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"

#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcCorrectGCP, WvProcessGUI)
IMPLEMENT_DYNAMIC(WvProcCorrectGCPImage, WvProcessGUI)

namespace {

enum { kLevel1B = 1, kLevel2 = 2 };
enum { kTypeUInt32 = 1, kTypeUInt8 = 5, kTypeFloat = 10 };

// Reported when the model cannot be fitted, with its reason.
CString ModelError(WvDataGCP& model)
{
    // The model's own reason is preferred; the fixed sentence stands in when it gives none, so the
    // user does not see an empty message.
    CString text;
    model.GetError(text);
    return text.IsEmpty() ? CString("Failed to calculate the GCP coefficients") : text;
}

}  // namespace

// ---- data-set correction ----

WvProcCorrectGCP::WvProcCorrectGCP(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Convert GCP:";
}

WvProcCorrectGCP::~WvProcCorrectGCP() { DestroyForDeletion(); }

int WvProcCorrectGCP::SetData(int kind, WvDataGCP* model, CString source, CArray<int>& products, CString output)
{
    m_nKind = kind;
    m_pModel = model;
    m_strSource = source;
    m_arrProducts.Copy(products);
    m_strOutput = output;
    return 1;
}

// Fills destination row by row from source; both hold width by height values. The inverse
// coefficients must already exist, so CalculateCoefficient has to succeed first. Going from output
// to source gives each output pixel exactly one value, with no holes.
template <class T>
int WvProcCorrectGCP::Calculate(int width, int height, T* source, T* destination, T fill, float span, float base)
{
    int option = -1;
    if (m_pModel == nullptr || !m_pModel->GetInverse() || !m_pModel->GetOption(option))
        return 0;
    const WvDataGCP::Coefficients k = *m_pModel->GetInverse();
    // A height of 500 reports every 5 rows. Below 100 rows this is 0, which must not reach the
    // modulo: integer images then report on each row and float images on the first alone.
    const int every = static_cast<int>(height * 0.01);
    for (int i = 0; i < height; ++i) {
        if (every > 0 ? i % every == 0 : (!std::is_floating_point_v<T> || i == 0))
            SendProgress(base + static_cast<float>(i) * span / static_cast<float>(height));
        T* out = destination + static_cast<size_t>(i) * width;
        for (int j = 0; j < width; ++j) {
            // Nearest neighbour keeps the mapped position, cut toward zero.
            double u, v;
            WvDataGCP::Map(k, j, i, u, v);
            // The cast comes before the range test, so a position of -0.4 becomes column 0 and
            // still counts as inside, while -1.0 gets the fill value.
            const int column = static_cast<int>(u), row = static_cast<int>(v);
            out[j] = column >= 0 && column < width && row >= 0 && row < height
                         ? source[static_cast<size_t>(row) * width + column]
                         : fill;
        }
    }
    return 1;
}

// The template body lives in this source file, so the three pixel types are instantiated here for
// callers elsewhere to link against.
template int WvProcCorrectGCP::Calculate(int, int, unsigned char*, unsigned char*, unsigned char, float, float);
template int WvProcCorrectGCP::Calculate(int, int, unsigned int*, unsigned int*, unsigned int, float, float);
template int WvProcCorrectGCP::Calculate(int, int, float*, float*, float, float, float);

int WvProcCorrectGCP::Calculate()
{
    if (m_pModel == nullptr) {
        SendErrorMessage(RESULT_FAILED, "No GCP data");
        return 0;
    }
    // Only the two kinds have data sets to correct.
    if (m_nKind != kLevel1B && m_nKind != kLevel2) {
        SendErrorMessage("Unknown kind of file: %d", m_nKind);
        return 0;
    }
    SendProgress(1.0f, "Preparing Calculate");
    const std::vector<int> ids(m_arrProducts.GetData(), m_arrProducts.GetData() + m_arrProducts.GetSize());

    SendProgress(2.0f, "Open source file");
    std::unique_ptr<WvDataSet> source, output;
    if (m_nKind == kLevel1B) {
        source = std::make_unique<WvDataSetL1B>(WvDataSet::kModeRead);
        output = std::make_unique<WvDataSetL1B>(WvDataSet::kModeCreate);
    } else {
        source = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, "");
        output = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, "");
    }
    CString folder, file;
    // The file name is split and the source opened in one condition; a failure in either, or in
    // the creation below, ends in the same message.
    bool opened = SplitFolderFile(m_strSource, folder, file) && source->OpenDataSet(folder, file, 0);
    if (opened) {
        const int startX = source->GetHeaderFile()->startX, startY = source->GetHeaderFile()->startY;
        const int width = source->GetXDim(), height = source->GetYDim();
        output->SetFileName(m_strOutput);
        SendProgress(3.0f, "Create output file");
        const int kind = source->GetDataSetTypeSub();
        const int count = static_cast<int>(ids.size());
        // The L2 form takes one more argument than the base class call, hence the cast; m_nKind
        // guarantees that the object is a WvDataSetL2.
        opened = m_nKind == kLevel1B
                     ? output->CreateDataSet(kind, count, ids.data(), startX, startY, width, height, source.get(),
                                             nullptr, nullptr)
                     : static_cast<WvDataSetL2*>(output.get())
                           ->CreateDataSet(kind, count, ids.data(), startX, startY, width, height, source.get(), 1,
                                           nullptr, nullptr);
    }
    if (!opened) {
        SendErrorOpenDataSet("Cant' load file");
        return 0;
    }

    // A corrected file lacking a product is no corrected file.
    auto discard = [&] {
        // The output object is destroyed before its file is removed, so nothing still holds or
        // writes the file when it goes. Returning 0 lets callers report and leave in one
        // statement.
        output.reset();
        std::remove(m_strOutput.GetString());
        return 0;
    };
    SendProgress(4.0f, "Calculate coefficient");
    // By now the output file exists, so from here on every failure has to leave through discard.
    if (!m_pModel->CalculateCoefficient()) {
        SendErrorCalcParm(ModelError(*m_pModel));
        return discard();
    }

    const int width = output->GetXDim(), height = output->GetYDim();
    // Products split what is left after the first 4 percent: four of them get 24 each, and
    // progress runs 28, 52, 76, 100. An empty list must not divide by zero.
    const float share = ids.empty() ? 0.0f : (100.0f - 4.0f) / static_cast<float>(ids.size());
    float progress = 4.0f;
    bool allWritten = true;
    for (const int id : ids) {
        // A stop request is looked at between products, not inside one, and drops the whole output
        // file.
        if (IsForceStop())
            return discard();
        const int type = output->GetProductDataType(id);
        void* in = source->ReadProduct(id, nullptr, nullptr, nullptr);
        void* out = output->CreateProduct(id, nullptr, nullptr);
        const int image = output->GetImageIndex(id);
        int done = 0;
        if (in == nullptr || out == nullptr) {
            SendErrorLoadImage(output->GetProductName(id), -1);
            // The loop goes on after a failed product so that further failures are reported too;
            // the flag makes the file be discarded at the end.
            allWritten = false;
        } else {
            switch (type) {
            // The fill is fetched through the accessor of the pixel's own type, which also selects
            // the matching instance of the template.
            case kTypeUInt32:
                done = Calculate(width, height, static_cast<unsigned int*>(in), static_cast<unsigned int*>(out),
                                 output->GetImageFillValueI(image), share, progress);
                break;
            case kTypeUInt8:
                done = Calculate(width, height, static_cast<unsigned char*>(in), static_cast<unsigned char*>(out),
                                 output->GetImageFillValueC(image), share, progress);
                break;
            case kTypeFloat:
                done = Calculate(width, height, static_cast<float*>(in), static_cast<float*>(out),
                                 output->GetImageFillValueF(image), share, progress);
                break;
            default:
                break;  // no other types are stored
            }
        }
        if (done && !output->WriteProduct(id, nullptr, nullptr, out)) {
            SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Failed to Write L2 Composite Area Image");
            allWritten = false;
        }
        // Both copies are released before the next product, so one pair at a time is held.
        // WriteProduct has to come first, as it reads from out.
        source->RemoveProduct(id);
        output->RemoveProduct(id);
        progress += share;
        SendProgress(progress);
    }
    // Closing can fail too, so success is not returned until it has been checked.
    if (!output->CloseFile()) {
        SendErrorWriteImage("GCP", -1);
        return discard();
    }
    return allWritten ? 1 : discard();
}

// ---- image correction ----

WvProcCorrectGCPImage::WvProcCorrectGCPImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Convert GCP:";
}

WvProcCorrectGCPImage::~WvProcCorrectGCPImage() { DestroyForDeletion(); }

// The stride counts pixels, not bytes: Calculate multiplies it by 3.
int WvProcCorrectGCPImage::SetData(WvDataGCP* model, int stride, int width, int height, unsigned char* source,
                                   unsigned char* destination)
{
    m_pModel = model;
    m_nStride = stride;
    m_nWidth = width;
    m_nHeight = height;
    m_pSource = source;
    m_pDestination = destination;
    return 1;
}

int WvProcCorrectGCPImage::Calculate()
{
    if (m_pModel == nullptr || m_pSource == nullptr || m_pDestination == nullptr)
        return 0;
    SendProgress(1.0f, "Calcualte coefficient");
    if (!m_pModel->CalculateCoefficient()) {
        SendErrorCalcParm(ModelError(*m_pModel));
        return 0;
    }
    // Dereferenced without a test, relying on the successful fit just above.
    const WvDataGCP::Coefficients k = *m_pModel->GetInverse();
    const int w = m_nWidth, h = m_nHeight;
    // A height of 2500 reports every 2 rows. Below 1000 the product is cut to 0, and the height
    // takes its place so that the modulo is valid and row 0 alone reports.
    int every = static_cast<int>(h * 0.001);
    if (every < 1)
        every = h;
    for (int r = 0; r < h; ++r) {
        // A stop leaves the rows done so far in the caller's destination.
        if (IsForceStop())
            return 0;
        // Rows lie bottom-up in memory while the model counts from the top: with 100 rows, row 0
        // is the 100th in the buffer. The source row below is flipped in the same way.
        unsigned char* out = m_pDestination + static_cast<size_t>(h - 1 - r) * m_nStride * 3;
        for (int c = 0; c < w; ++c) {
            double u, v;
            WvDataGCP::Map(k, c, r, u, v);
            // Inside is decided before cutting to whole pixels.
            if (!(u >= 0 && u < w && v >= 0 && v < h))
                continue;
            const unsigned char* in =
                m_pSource + (static_cast<size_t>(h - 1 - static_cast<int>(v)) * m_nStride + static_cast<int>(u)) * 3;
            out[c * 3] = in[0];
            out[c * 3 + 1] = in[1];
            out[c * 3 + 2] = in[2];
        }
        if (r % every == 0)
            SendProgress(static_cast<float>(r) * 99.0f / static_cast<float>(h) + 1.0f);
    }
    return 1;
}
