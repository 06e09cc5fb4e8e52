// The view's picture: the loaded band or the animation frame on screen, on
// one client-sized surface a paint, with the drawing objects over it.
#include "WvUICompositeTimeView.h"

#include "WvDC/WvDCMain.h"
#include "WvUtil/WvQtBridge.h"

std::unique_ptr<WvDCMain> WvUICompositeTimeView::Draw()
{
    const CRect client = SurfaceRect();
    auto dc = std::make_unique<WvDCMain>(nullptr, &client);
    WvDCMain* shown = Source();
    dc->FillSolidRect(client, shown ? kBackground : RGB(0, 0, 0));
    if (m_anim.display && m_anim.index >= 0 && m_anim.index < static_cast<int>(m_frames.size()))
        emit StatusText(0, ToQString(m_frames[static_cast<size_t>(m_anim.index)].name));
    if (shown) {
        DrawFramedPicture(dc.get(), shown, client);
        m_objects.OnPaint(dc.get(), FALSE);
    }
    return dc;
}

WvDCMain* WvUICompositeTimeView::Source() const
{
    if (!m_anim.display)
        return m_pImage.get();
    if (m_anim.index < 0 || m_anim.index >= static_cast<int>(m_frames.size()))
        return nullptr;
    return m_frames[static_cast<size_t>(m_anim.index)].image.get();
}

WvDCMain* WvUICompositeTimeView::OriginPicture() const { return m_pImage ? m_pImage.get() : Source(); }
