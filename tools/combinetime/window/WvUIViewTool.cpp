/*
 * Builds a row of icon buttons from one table and reports each click as a ToolCommand signal with
 * a code and a value. The constructor makes the buttons, inserts the interval combo and "Repeat"
 * among them, and ends with EnableTools(0) for the state without files. Later state changes find a
 * button again by its id through Button. The play button alone goes through OnPlay, because its
 * code depends on m_bPlaying; the other buttons send the fixed code of their table row.
 */
#include "WvUIViewTool.h"

#include "WvCommonCtrl/WvCommandIcons.h"
#include "WvCommonCtrl/WvDialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// One row per button. The id is what Button looks up and what the enabling lists below refer to,
// so it must be unique in the table; captions may repeat, as "M" does.
struct ToolButton {
    int id;
    const char* caption;
    WvCommandGlyph glyph;
    const char* tip;
    int code;
    bool enabled;  // before the set-up
};

// Left to right as on the pane; the interval and "Repeat" sit before "I".
// The buttons show their bitmaps; the captions stay their names.
constexpr ToolButton kButtons[] = {
    {1024, "A", WvCommandGlyph::Open, "Add file", WvUIViewTool::AddFiles, true},
    {1025, "R", WvCommandGlyph::Run, "Run combine time-series", WvUIViewTool::RunComposite, false},
    {1026, "M", WvCommandGlyph::MakeFrames, "Make animation frames", WvUIViewTool::MakeFrames, false},
    {1027, "O", WvCommandGlyph::Option, "Combine time-series option", WvUIViewTool::CompositeOption, false},
    {1032, "M", WvCommandGlyph::FrameInfo, "Animation frame information", WvUIViewTool::FrameInformation, false},
    {1033, "sel", WvCommandGlyph::Selection, "Selection", WvUIViewTool::SelectMode, true},
    {1034, "scr", WvCommandGlyph::Scroll, "View Scroll", WvUIViewTool::ScrollMode, true},
    {1035, "col", WvCommandGlyph::ColorScale, "Color Scale", WvUIViewTool::ColorScale, true},
    {1020, "In", WvCommandGlyph::ZoomIn, "Zoom In", WvUIViewTool::ZoomIn, true},
    {1021, "Out", WvCommandGlyph::ZoomOut, "Zoom Out", WvUIViewTool::ZoomOut, true},
    {1022, "Fit", WvCommandGlyph::ZoomFit, "Zoom Fit", WvUIViewTool::ZoomFit, true},
    {1023, "100", WvCommandGlyph::Zoom100, "Zoom 100", WvUIViewTool::Zoom100, true},
    {1036, "user", WvCommandGlyph::ZoomRange, "Zoom In Range", WvUIViewTool::ZoomRange, true},
    {1000, "<<", WvCommandGlyph::First, "First frame", WvUIViewTool::First, false},
    {1001, "<", WvCommandGlyph::Previous, "Previous frame", WvUIViewTool::Prev, false},
    {1002, "\u25B6", WvCommandGlyph::Play, "Play", WvUIViewTool::Play, false},
    {1003, "\u25A0", WvCommandGlyph::Stop, "Stop", WvUIViewTool::Stop, false},
    {1004, ">", WvCommandGlyph::Next, "Next frame", WvUIViewTool::Next, false},
    {1005, ">>", WvCommandGlyph::Last, "Last", WvUIViewTool::Last, false},
    {1031, "I", WvCommandGlyph::FileInfo, "File Information", WvUIViewTool::FileInformation, true},
    {1030, "S", WvCommandGlyph::DisplaySetting, "Display Setting", WvUIViewTool::DisplaySetting, true},
    {1028, "H", WvCommandGlyph::Help, "TALV Manual", WvUIViewTool::HelpContents, true},
    {1029, "a", WvCommandGlyph::About, "About", WvUIViewTool::About, true},
};

// Enabled with open files; 1025 and 1032 have rules of their own.
constexpr int kFileButtons[] = {1026, 1027, 1031, 1030, 1033, 1034, 1035, 1036, 1020, 1021, 1022, 1023};
// SetPlayState enables these together when playback starts; nothing in this class disables them
// again.
constexpr int kPlaybackButtons[] = {1000, 1001, 1002, 1003, 1004, 1005};
constexpr int kSeconds[] = {1, 3, 5, 7, 9};

}  // namespace

WvUIViewTool::WvUIViewTool(QWidget* parent)
    : QWidget(parent), m_pInterval(new QComboBox), m_pRepeat(new QCheckBox("Repeat"))
{
    setObjectName("WvUIViewTool");
    m_pInterval->setObjectName("idc_1007");
    m_pRepeat->setObjectName("idc_1006");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (const ToolButton& b : kButtons) {
        // The label, the combo and the check box go into the layout just before button 1031 does,
        // so moving that row in the table moves them too.
        if (b.id == 1031) {
            auto* label = new QLabel("Interval:");
            label->setObjectName("idc_1011");
            layout->addWidget(label);
            layout->addWidget(m_pInterval);
            layout->addWidget(m_pRepeat);
        }
        auto* button = wvkit::Named(new QToolButton, b.id);
        button->setText(QString::fromUtf8(b.caption));
        button->setIcon(WvCommandIcon(b.glyph));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setToolTip(b.tip);
        button->setEnabled(b.enabled);
        layout->addWidget(button);
        const int code = b.code;
        // Play's table code is not used for its click: OnPlay chooses between Play and Pause.
        if (b.id == 1002)
            connect(button, &QToolButton::clicked, this, &WvUIViewTool::OnPlay);
        else
            connect(button, &QToolButton::clicked, this, [this, code] { emit ToolCommand(code, 0); });
    }
    layout->addStretch(1);
    // The seconds are stored as item data, so the command sends the number and not the row: row 2
    // shows "5 Sec" and sends 5.
    for (int s : kSeconds)
        m_pInterval->addItem(QString("%1 Sec").arg(s), s);
    // Row 1 is 3 seconds. Setting it here emits no Interval command, so a receiver learns the
    // interval only once the user picks one.
    m_pInterval->setCurrentIndex(1);
    connect(m_pInterval, &QComboBox::activated, this, [this](int row) {
        if (row >= 0)
            emit ToolCommand(Interval, m_pInterval->itemData(row).toInt());
    });
    // clicked, unlike toggled, stays silent when code calls setChecked, so only the user's click
    // sends Repeat.
    connect(m_pRepeat, &QCheckBox::clicked, this, [this](bool on) { emit ToolCommand(Repeat, on ? 1 : 0); });
    // Must come after the loop, as it looks up buttons by id. It overrides the table for the file
    // buttons: 1020 is listed as enabled but starts disabled, while 1024 stays enabled so that a
    // first file can be added.
    EnableTools(0);
}

// Gives null for an id without a button, and the callers here use the result unchecked: an id in
// the lists above needs its row in kButtons.
QToolButton* WvUIViewTool::Button(int id) const { return findChild<QToolButton*>(QString("idc_%1").arg(id)); }

void WvUIViewTool::EnableTools(int count)
{
    for (int id : kFileButtons)
        Button(id)->setEnabled(count != 0);
    if (count >= 2)
        Button(1025)->setEnabled(true);
    // Opening files does not enable 1032; that is left to EnableFrameInfo, and only a count of 0
    // takes it back here.
    if (count == 0)
        Button(1032)->setEnabled(false);
}

void WvUIViewTool::EnableFrameInfo(bool enable) { Button(1032)->setEnabled(enable); }

// Changes the look and the stored state but emits nothing, so calling it starts or stops no
// playback.
void WvUIViewTool::SetPlayState(bool playing)
{
    m_bPlaying = playing;
    Button(1002)->setText(QString::fromUtf8(playing ? "\u275A\u275A" : "\u25B6"));
    Button(1002)->setIcon(WvCommandIcon(playing ? WvCommandGlyph::Pause : WvCommandGlyph::Play));
    if (playing)
        for (int id : kPlaybackButtons)
            Button(id)->setEnabled(true);
}

// "▶" plays or pauses, by the look it had.
void WvUIViewTool::OnPlay()
{
    // Taken before the emit: with m_bPlaying false the click sends Play and then shows the pause
    // look. A directly connected slot still sees the old IsPlaying, and the state set afterwards
    // replaces any that the slot set.
    const bool playing = !m_bPlaying;
    emit ToolCommand(playing ? Play : Pause, 0);
    SetPlayState(playing);
}
