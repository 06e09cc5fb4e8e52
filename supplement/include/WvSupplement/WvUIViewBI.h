// The browse-image page: the fill colour, three caption lines (alignment,
// font size, colour, text), the bands of red, green and blue, and the image
// format of the layout.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

#include <array>

class CColorPicker;

class WvUIViewBI : public WvUIViewParm {
    Q_OBJECT
public:
    static constexpr int kLines = 3;

    explicit WvUIViewBI(QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;

private:
    CColorPicker* m_fill = nullptr;
    std::array<WvComboBoxEx*, kLines> m_align{};
    std::array<WvComboBoxEx*, kLines> m_size{};
    std::array<CColorPicker*, kLines> m_colour{};
    std::array<QLineEdit*, kLines> m_title{};
    std::array<WvComboBoxEx*, 3> m_bands{};  // red, green, blue
};
