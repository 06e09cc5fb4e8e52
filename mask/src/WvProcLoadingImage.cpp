#include "WvMask/WvProcLoadingImage.h"

#include "WvMask/WvProcLoadingMask.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCColorMap.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvProc/WvLandPixel.h"
#include "WvProc/WvProcL2Mask.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <new>
#include <thread>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcLoadingImage, WvProcessGUI)

namespace {

// The mask classes blended over a picture, land first, then cloud, and
// each one's flag in the mask's bytes.
struct DrawnClass {
    WvDataParmMaskConfig::MaskClass maskClass;
    unsigned long flag;
};
constexpr DrawnClass kDrawnClasses[] = {{WvDataParmMaskConfig::kLand, wvproc::land::kMaskLand},
                                        {WvDataParmMaskConfig::kCloud, wvproc::land::kMaskCloud}};

}  // namespace

WvProcLoadingImage::WvProcLoadingImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Loading Image]";
}

// The bitmaps belong to whoever took them; one never taken is dropped here.
WvProcLoadingImage::~WvProcLoadingImage()
{
    DestroyForDeletion();
    delete m_pData;
    delete m_pThumbnail;
}

WvDCMain* WvProcLoadingImage::GetData() { return std::exchange(m_pData, nullptr); }

WvDCThumbnail* WvProcLoadingImage::GetThumbnail() { return std::exchange(m_pThumbnail, nullptr); }

int WvProcLoadingImage::Calculate()
{
    if (m_request.item == nullptr)
        return 0;
    const WvObjectHDFMeta* meta = m_request.item->GetMeta();
    const CSize dim = meta != nullptr ? meta->GetDimSize() : CSize();
    int w = dim.cx, h = dim.cy;
    if (m_request.useDisplaySize) {
        // Never more samples than the image has: a step below one would
        // read past the values.
        w = std::min(m_request.displayWidth, static_cast<int>(dim.cx));
        h = std::min(m_request.displayHeight, static_cast<int>(dim.cy));
    }
    if (meta == nullptr || w <= 0 || h <= 0) {
        SendProgress(0.01f, "Loading Image Data");
        return 0;
    }
    // The owner answers the first report in its own time (a progress window
    // to show first): the bitmaps are made and the values read meanwhile.
    std::future<int> made =
        std::async(std::launch::async | std::launch::deferred, [this, dim, w, h] { return MakeBitmaps(dim, w, h); });
    const WvProcess::ForceStopProbe stop = GetForceStopProbe();
    std::future<const float*> loaded =
        std::async(std::launch::async | std::launch::deferred, [this, &stop] { return LoadValues(stop); });
    SendProgress(0.01f, "Loading Image Data");
    const float* values = loaded.get();
    const int ready = made.get();
    const int drawn = values != nullptr && ready && Draw(values, dim, w, h, stop);
    if (values != nullptr)
        m_request.item->UnLoadData(1);
    if (!drawn) {
        // The picture is only whole once drawn: a failed or stopped load or
        // map leaves nothing to hand over.
        delete m_pData;
        delete m_pThumbnail;
        m_pData = nullptr;
        m_pThumbnail = nullptr;
        return 0;
    }
    BlendMask(dim);
    if (!m_request.keepThumbnail) {
        delete m_pThumbnail;
        m_pThumbnail = nullptr;
    }
    return drawn;
}

void WvProcLoadingImage::BlendMask(CSize dim)
{
    const WvImageMaskRequest& mask = m_request.mask;
    CDWordArray colours, transparencies;
    colours.SetSize(8);
    transparencies.SetSize(8);
    DWORD bits = 0;
    for (const DrawnClass& drawn : kDrawnClasses) {
        const WvMaskLook& look = mask.looks[drawn.maskClass];
        if (!look.draw)
            continue;
        const unsigned long i = WvProcL2Mask::GetMaskIndex(drawn.flag);
        bits |= drawn.flag;
        colours[i] = look.colour;
        transparencies[i] = static_cast<DWORD>(look.transparency * 100);
    }
    if (bits == 0)
        return;
    std::shared_ptr<unsigned char[]> buffer = mask.made;
    if (!buffer) {
        const WvObjectHDFMeta* meta = m_request.item->GetMeta();
        WvProcLoadingMask loader(nullptr);  // read on this thread: nobody to tell
        loader.SetData({.mode = 1,
                        .folder = meta->GetFilePath(),
                        .fileName = meta->GetFilename(),
                        .auxFolder = mask.auxFolder,
                        .auxFile = mask.auxFile,
                        .configFolder = mask.configFolder});
        buffer.reset(loader.ReadMaskBuf());
    }
    if (!buffer)
        return;
    const CRect rect = m_pData->GetRect();
    if (m_pData->GetDIBits(rect.Width(), rect.Height(), 0)) {
        m_pData->BitMaskTransEx(buffer.get(), dim, bits, colours, transparencies);
        m_pData->FreeDIBits();
    }
}

const float* WvProcLoadingImage::LoadValues(const ForceStopProbe& stop)
{
    // A failed load holds no reference of the item's values, so only the
    // successful one is released by the caller.
    const float* values = nullptr;
    for (int attempt = 0; attempt < kLoadTries && values == nullptr && !stop(); ++attempt) {
        values = m_request.item->LoadData(1, 1, nullptr, nullptr);
        if (values == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryWaitMs));
    }
    return values;
}

int WvProcLoadingImage::MakeBitmaps(CSize dim, int w, int h)
{
    delete m_pData;
    delete m_pThumbnail;
    const CRect rect(0, 0, w, h), overview(0, 0, kThumbnailWidth, ThumbnailHeight(w, h));
    // Every pixel of the picture is mapped: no blank first.
    m_pData = new (std::nothrow) WvDCMain(nullptr, &rect, WvMemDC::Contents::Unpainted);
    m_pThumbnail = new (std::nothrow) WvDCThumbnail(nullptr, &overview);
    if (m_pData == nullptr || m_pThumbnail == nullptr || m_pData->GetSurfaceImage().isNull() ||
        m_pThumbnail->GetSurfaceImage().isNull())
        return 0;
    // The rotation later fills uncovered corners with it.
    m_pData->SetBkColor(RGB(0, 0, 0));
    m_pThumbnail->SetBkColor(RGB(0, 0, 0));
    m_pThumbnail->SetData(dim, m_pData->GetSpaceValue(), 0, 0);
    return 1;
}

int WvProcLoadingImage::ThumbnailHeight(int w, int h)
{
    const int factor = std::max(1, WvMemDCBitmapWidth(w) / kThumbnailWidth);
    // An image two hundred times wider than high still gets a row.
    return std::max(1, h / factor);
}

int WvProcLoadingImage::Draw(const float* values, CSize dim, int w, int h, const ForceStopProbe& stop)
{
    const int cx = dim.cx, cy = dim.cy;
    const int sx = cx / w, sy = cy / h;
    WvParmColorTable* table = m_request.item->GetColorTable();
    if (table == nullptr)
        return 0;
    const WvDCColorMap map(*table, m_request.item->GetMin(), m_request.item->GetMax(), m_request.item->IsComposite3BandImage());
    // Row n (every step-th from 0) is reported once rows 0..n are mapped:
    // the owner's bar moves while the other cores draw.
    const int step = h / 100 >= 1 ? h / 100 : h;
    const WvDCColorMap::Stop stopped = [&stop] { return stop(); };
    int next = 0;
    const WvDCColorMap::Mapped report = [&](int rows) {
        for (; next < rows; next += step)
            SendProgress(static_cast<float>(next) * 100.0f / static_cast<float>(h));
    };
    if (!map.MapInto(*m_pData, values, cx, sx, sy, w, h, stopped, report))
        return 0;
    // Zoom below 100: the nearest-pixel reduction of the picture.
    return m_pThumbnail->StretchBltCustom(0, 0, kThumbnailWidth, ThumbnailHeight(w, h), m_pData, 0, 0, w, h,
                                          SRCCOPY, 99.0f, FALSE)
               ? 1
               : 0;
}
