/*
 * Shows one picked point and its value per image, and reports the user's changes to it. Data comes
 * in through SetPointInfo, which stores everything and redraws both the fields and the list. Edits
 * go the other way: TakeFields copies the widgets into the members, then ApplyEditedPoint is
 * emitted and the receiver reads the new point through the getters. The members must therefore be
 * up to date before a signal goes out. The pane itself converts nothing between pixels and
 * degrees.
 */
#include "WvUIViewPointInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The field has no parent yet; it gets one when the constructor's layouts are installed on the
// pane.
QLineEdit* Field(const char* id)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    return edit;
}

}  // namespace

WvUIViewPointInfo::WvUIViewPointInfo(QWidget* parent)
    : QWidget(parent),
      m_editX(Field("1188")),
      m_editY(Field("1189")),
      m_editLon(Field("1190")),
      m_editLat(Field("1191")),
      m_lonText(new QLabel),
      m_latText(new QLabel),
      m_kind(new QComboBox),
      m_list(new QTreeWidget),
      m_drawPoint(new QCheckBox("Draw point"))
{
    setObjectName("201");
    m_lonText->setObjectName("1193");
    m_latText->setObjectName("1192");
    m_kind->setObjectName("1079");
    m_list->setObjectName("1033");
    m_drawPoint->setObjectName("1194");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Coordinate"), 0, 0, 1, 4);
    grid->addWidget(new QLabel("DMS"), 0, 3);
    // The pixel rows have no degree-minute-second label, hence the null that the loop tests.
    const struct {
        const char* label;
        QLineEdit* edit;
        const char* unit;
        QLabel* dms;
    } rows[] = {{"Image-X :", m_editX, "pixel", nullptr},
                {"Image-Y :", m_editY, "pixel", nullptr},
                {"Longitude :", m_editLon, "degree", m_lonText},
                {"Latitude :", m_editLat, "degree", m_latText}};
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(row.label), r, 0);
        grid->addWidget(row.edit, r, 1);
        grid->addWidget(new QLabel(row.unit), r, 2);
        if (row.dms)
            grid->addWidget(row.dms, r, 3);
        ++r;
    }
    auto* move = new QHBoxLayout;
    move->addWidget(new QLabel("Move :"));
    const struct {
        const char* id;
        const char* text;
        int dx, dy;
    } buttons[] = {{"1114", "left", -1, 0}, {"1116", "right", 1, 0}, {"1117", "up", 0, -1}, {"1115", "down", 0, 1}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text);
        button->setObjectName(b.id);
        // The steps are copied into the lambda because the buttons array is gone once the
        // constructor returns.
        connect(button, &QPushButton::clicked, this, [this, dx = b.dx, dy = b.dy] { Move(dx, dy); });
        move->addWidget(button);
    }
    move->addWidget(m_drawPoint);
    auto* value = new QHBoxLayout;
    value->addWidget(new QLabel("Value"));
    value->addWidget(new QLabel("Value :"));
    value->addWidget(m_kind, 1);

    // Installing this layout and adding the nested ones makes the pane the parent of their
    // widgets, which then live and die with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(move);
    layout->addLayout(value);
    layout->addWidget(m_list, 1);

    // The order must match the enum, because the combo's index is stored as m_nKind: 0 is
    // kPhysical, 1 is kDigital.
    m_kind->addItems({"Physical Value", "Digital Value"});
    m_kind->setCurrentIndex(m_nKind);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({"Band", "Value", "Unit"});
    for (int c = 0; c < 3; ++c)
        m_list->headerItem()->setTextAlignment(c, Qt::AlignRight);

    // Connected after the combo is filled and set, so OnKindChanged does not run during
    // construction.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &WvUIViewPointInfo::OnKindChanged);
    for (QLineEdit* edit : {m_editX, m_editY, m_editLon, m_editLat})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // Must come before the signal, whose receiver reads the getters. The flag names the
            // pair that was edited: Longitude or Latitude sends true, Image-X or Image-Y false.
            // The other pair still holds its earlier values.
            TakeFields();
            emit ApplyEditedPoint(edit == m_editLon || edit == m_editLat);
        });
    // The state is stored first, so IsDrawPoint() already gives the new value to whoever handles
    // the signal.
    connect(m_drawPoint, &QCheckBox::toggled, this, [this](bool on) {
        m_bDrawPoint = on;
        emit DrawPointChanged(on);
    });
    UpdateFields();
}

// Nothing is emitted from here: setText does not trigger editingFinished, so a receiver may answer
// ApplyEditedPoint with this call without starting a loop. The arguments give latitude before
// longitude.
void WvUIViewPointInfo::SetPointInfo(QWidget* view, std::vector<WvPointInfo> records, int column, int row, float lat,
                                     float lon, const CString& latText, const CString& lonText)
{
    m_pView = view;
    m_records = std::move(records);
    m_nColumn = column;
    m_nRow = row;
    m_dLatitude = lat;
    m_dLongitude = lon;
    m_strLatText = latText;
    m_strLonText = lonText;
    Refill();
    UpdateFields();
}

// Degrees are shown with six decimals, and TakeFields reads that text back, so after an edit or a
// move 10.12345678 has become 10.123457.
void WvUIViewPointInfo::UpdateFields()
{
    m_editX->setText(QString::number(m_nColumn));
    m_editY->setText(QString::number(m_nRow));
    m_editLon->setText(QString::number(m_dLongitude, 'f', 6));
    m_editLat->setText(QString::number(m_dLatitude, 'f', 6));
    m_lonText->setText(QString::fromUtf8(m_strLonText.GetString()));
    m_latText->setText(QString::fromUtf8(m_strLatText.GetString()));
}

// Reads all four fields whichever was edited. Text that does not parse counts as 0, so "12.5" in
// Image-X gives column 0.
void WvUIViewPointInfo::TakeFields()
{
    m_nColumn = m_editX->text().toInt();
    m_nRow = m_editY->text().toInt();
    m_dLongitude = m_editLon->text().toDouble();
    m_dLatitude = m_editLat->text().toDouble();
}

void WvUIViewPointInfo::Refill()
{
    // clear() deletes the old rows, which the list owns; the new ones are added to it through
    // their constructor.
    m_list->clear();
    for (const WvPointInfo& record : m_records) {
        const bool physical = m_nKind == kPhysical;
        CString value;
        if (!record.inside)
            value = "Invalid pos.";
        else
            value.Format("%g", physical ? record.physical : record.digital);
        auto* row = new QTreeWidgetItem(m_list, {QString::fromUtf8(record.name.GetString()),
                                                 QString::fromUtf8(value.GetString()),
                                                 physical ? QString::fromUtf8(record.unit.GetString()) : QString()});
        for (int c = 0; c < 3; ++c)
            row->setTextAlignment(c, Qt::AlignRight);
    }
}

// m_nKind must change before Refill, which picks the number and the unit by it. Digital values
// have no unit, so that column is hidden.
void WvUIViewPointInfo::OnKindChanged(int kind)
{
    m_nKind = kind;
    m_list->setColumnHidden(2, kind != kPhysical);
    if (kind == kPhysical)
        m_list->setColumnWidth(2, kUnitWidth);
    Refill();
}

// Takes the typed text first, so an entry not yet applied counts as the starting point. "up" is dy
// = -1: from 120, 45 it goes to 120, 44. There is no limit here, so "left" at column 0 reports -1.
// Longitude and latitude stay as they were until SetPointInfo brings new ones.
void WvUIViewPointInfo::Move(int dx, int dy)
{
    TakeFields();
    m_nColumn += dx;
    m_nRow += dy;
    UpdateFields();
    emit ApplyEditedPoint(false);
}
