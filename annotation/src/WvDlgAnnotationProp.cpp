/*
 * Edits one annotation through a set of controls and writes it back on OK. ShowAnnotation turns
 * the annotation into a WvAnnotationPropData and SetData puts that into the controls; GetData,
 * Validate and OnAccepted take the way back. While the dialog is open, pixel fields and
 * longitude/latitude fields are converted into each other through the image's metadata. For a line
 * the size fields hold its end point instead, and several methods branch on that. InitControls
 * must run first, since it fills the combos in which SetData selects.
 */
#include "WvAnnotation/WvDlgAnnotationProp.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvMemDC.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

// The value of an entry has to equal its position: SetData and GetData use the combo's index
// itself as the alignment. Value 0 also switches the caption off in OnAccepted.
const AlignTypeEntry WvDlgAnnotationProp::m_crAlign[10] = {
    {0, "Hide"},
    {1, "Align Left/Top"},
    {2, "Align Left/Middle"},
    {3, "Align Left/Bottom"},
    {4, "Align Center/Top"},
    {5, "Align Center/Middle"},
    {6, "Align Center/Bottom"},
    {7, "Align Right/Top"},
    {8, "Align Right/Middle"},
    {9, "Align Right/Bottom"},
};

namespace {

// ShowMessage recognises this notice by comparing texts, so the refusal has to use the same
// constant.
const char* const kNoCaption = "Fill out description";

QLineEdit* Edit(const char* id) { return wvkit::Named(new QLineEdit, id); }

// How many of the sections below the general one a type shows.
int SectionsShown(int type)
{
    switch (type) {
    case ANNO_TEXT: return 0;
    case ANNO_LINE:
    case ANNO_POINT: return 1;
    case ANNO_RECT:
    case ANNO_ELLIPSE: return 2;
    case ANNO_POLYGON: return 3;
    default: return 4;
    }
}

}  // namespace

WvDlgAnnotationProp::WvDlgAnnotationProp(WvParmAnnotation* annotation, WvObjectTreeItem* item, QWidget* parent)
    : WvDataDialog(parent), m_pAnnotation(annotation), m_pItem(item)
{
    setWindowTitle("Annotation Property");
    auto* layout = new QVBoxLayout(this);
    auto* general = new QGridLayout;
    m_comboType = wvkit::Named(new QComboBox, "idc_5013");
    m_editName = Edit("idc_5008");
    m_editCaption = Edit("idc_5015");
    m_comboAlign = wvkit::Named(new QComboBox, "idc_5014");
    m_btnFont = wvkit::Named(new QPushButton("Font..."), "idc_5012");
    m_editX = Edit("idc_5016");
    m_editY = Edit("idc_5017");
    m_editW = Edit("idc_5018");
    m_editH = Edit("idc_5019");
    m_editLon = Edit("idc_5022");
    m_editLat = Edit("idc_5023");
    m_editEndLon = Edit("idc_5027");
    m_editEndLat = Edit("idc_5028");
    m_labelLocation = new QLabel("Location:");
    m_labelSize = new QLabel("Size:");
    m_labelW = new QLabel("W");
    m_labelH = new QLabel("H");
    int row = 0;
    general->addWidget(new QLabel("Type:"), row, 0);
    general->addWidget(m_comboType, row++, 1, 1, 4);
    general->addWidget(new QLabel("Name:"), row, 0);
    general->addWidget(m_editName, row++, 1, 1, 4);
    general->addWidget(new QLabel("Caption:"), row, 0);
    general->addWidget(m_editCaption, row++, 1, 1, 4);
    general->addWidget(new QLabel("Align:"), row, 0);
    general->addWidget(m_comboAlign, row, 1, 1, 3);
    // The font dialog has no colour: the caption's colour has its own picker.
    m_btnText = wvkit::Named(new CColorPicker, "idc_text_colour");
    m_btnText->setToolTip("Text colour");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_btnFont);
    fontRow->addWidget(m_btnText);
    general->addLayout(fontRow, row++, 4);
    general->addWidget(m_labelLocation, row, 0);
    general->addWidget(new QLabel("X"), row, 1);
    general->addWidget(m_editX, row, 2);
    general->addWidget(new QLabel("Y"), row, 3);
    general->addWidget(m_editY, row++, 4);
    general->addWidget(new QLabel("Lon/Lat:"), row, 0);
    general->addWidget(m_editLon, row, 2);
    general->addWidget(m_editLat, row++, 4);
    general->addWidget(m_labelSize, row, 0);
    general->addWidget(m_labelW, row, 1);
    general->addWidget(m_editW, row, 2);
    general->addWidget(m_labelH, row, 3);
    general->addWidget(m_editH, row++, 4);
    // Kept as local variables; InitControls finds these labels by object name to hide them for
    // shapes other than a line.
    QLabel* endLabels[3] = {wvkit::Named(new QLabel("End Lon/Lat:"), "idc_5039"),
                            wvkit::Named(new QLabel("Lon"), "idc_5040"), wvkit::Named(new QLabel("Lat"), "idc_5041")};
    general->addWidget(endLabels[0], row, 0);
    general->addWidget(endLabels[1], row, 1);
    general->addWidget(m_editEndLon, row, 2);
    general->addWidget(endLabels[2], row, 3);
    general->addWidget(m_editEndLat, row++, 4);
    layout->addLayout(general);

    m_sections[0] = new QGroupBox("Line/Fill");
    auto* lineForm = new QFormLayout(m_sections[0]);
    m_btnLine = wvkit::Named(new CColorPicker, "idc_5011");
    m_btnLine->SetShape(2);
    m_comboStyle = wvkit::Named(new CLineStyleCombo, "idc_5025");
    m_comboThickness = wvkit::Named(new CLineThicknessCombo, "idc_5021");
    m_checkFill = wvkit::Named(new QCheckBox("Fill"), "idc_5029");
    m_btnFill = wvkit::Named(new CColorPicker, "idc_5020");
    lineForm->addRow("Line Color:", m_btnLine);
    lineForm->addRow("Line Style:", m_comboStyle);
    lineForm->addRow("Line Thickness:", m_comboThickness);
    lineForm->addRow(m_checkFill, m_btnFill);
    m_sections[1] = new QGroupBox("Area");
    auto* areaForm = new QFormLayout(m_sections[1]);
    m_checkArea = wvkit::Named(new QCheckBox("Calculate Area"), "idc_5043");
    m_editArea = Edit("idc_5044");
    m_editArea->setReadOnly(true);
    areaForm->addRow(m_checkArea, m_editArea);
    m_sections[2] = new QGroupBox("Points");
    auto* pointBox = new QVBoxLayout(m_sections[2]);
    m_listPoints = wvkit::Named(new WvListCtrl, "idc_5024");
    pointBox->addWidget(m_listPoints);
    m_sections[3] = new QGroupBox("Distance");
    auto* unitForm = new QFormLayout(m_sections[3]);
    m_comboUnit = wvkit::Named(new WvComboBoxEx, "idc_5042");
    unitForm->addRow("Unit:", m_comboUnit);
    for (QGroupBox* section : m_sections)
        layout->addWidget(section);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    // toggled also fires when the program changes the box, so the colour picker follows SetData as
    // well as the user.
    connect(m_checkFill, &QCheckBox::toggled, m_btnFill, &QWidget::setEnabled);
    connect(m_btnFont, &QPushButton::clicked, this, [this] { ChooseFont(); });
    // clicked comes from the user and not from setChecked, so showing an annotation keeps its
    // stored area instead of calculating a new one.
    connect(m_checkArea, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            CalcArea();
    });
    // editingFinished is not sent by setText. The pixel fields and the degree fields can therefore
    // update each other without calling back and forth.
    for (QLineEdit* e : {m_editX, m_editY})
        connect(e, &QLineEdit::editingFinished, this, [this] { UpdateLocation(1); });
    for (QLineEdit* e : {m_editLon, m_editLat})
        connect(e, &QLineEdit::editingFinished, this, [this] { UpdateLocation(0); });
    for (QLineEdit* e : {m_editW, m_editH})
        connect(e, &QLineEdit::editingFinished, this, [this] { UpdateWidthHeight(1); });
    for (QLineEdit* e : {m_editEndLon, m_editEndLat})
        connect(e, &QLineEdit::editingFinished, this, [this] { UpdateWidthHeight(0); });

    // Combos, columns and visible sections first, then the values that select among them.
    InitControls();
    ShowAnnotation();
}

WvDlgAnnotationProp::~WvDlgAnnotationProp() = default;

// Prepares the controls for the annotation's type. It appends entries and columns, so a second
// call would double them. Without an annotation the combos stay empty.
void WvDlgAnnotationProp::InitControls()
{
    if (m_pAnnotation == nullptr)
        return;
    const int type = m_pAnnotation->GetType();
    setWindowTitle(ToQString("Property - [" + m_pAnnotation->GetName() + "]"));
    for (int k = 0; k < 4; ++k)
        m_sections[k]->setVisible(type > ANNO_DISTANCE || k < SectionsShown(type));
    for (const AlignTypeEntry& a : m_crAlign)
        m_comboAlign->addItem(a.name, a.value);
    m_comboAlign->setCurrentIndex(0);
    m_listPoints->InsertColumnEx(0, "Name", 60);
    m_listPoints->InsertColumnEx(1, "X", 50);
    m_listPoints->InsertColumnEx(2, "Y", 50);
    if (type == ANNO_DISTANCE)
        m_listPoints->InsertColumnEx(3, "Distance", 120);
    m_listPoints->setRootIsDecorated(false);
    // These names must stay in the order of the type numbers, because SetData uses the type as the
    // index. The combo is disabled below: the type is shown and cannot be changed here.
    for (const char* name : {"Line", "Rectangle", "Ellipse", "Text", "Polygon", "Point", "Distance"})
        m_comboType->addItem(name);
    m_comboType->setEnabled(false);
    m_comboStyle->InitializeDefault();
    m_comboThickness->InitializeDefault();
    // The unit number is the item data, which GetData reads back.
    for (int unit = 0; unit < 4; ++unit)
        m_comboUnit->InsertItemEx(unit, m_pAnnotation->GetDistanceTypeString(unit).GetString(), unit);

    if (type != ANNO_LINE)
        for (const char* id : {"idc_5027", "idc_5028", "idc_5039", "idc_5040", "idc_5041"})
            findChild<QWidget*>(id)->setVisible(false);
    if (type == ANNO_DISTANCE)
        for (QWidget* w : std::initializer_list<QWidget*>{m_editCaption, m_comboAlign, m_btnFont, m_btnText, m_checkFill})
            w->setEnabled(false);
    // These shapes are given by their vertices, so place and size can be read but not typed. The
    // disabled fields still go through GetData and Validate and need the integers that
    // ShowAnnotation puts there.
    if (type == ANNO_POLYGON || type == ANNO_DISTANCE)
        for (QLineEdit* e : {m_editX, m_editY, m_editW, m_editH, m_editLon, m_editLat, m_editEndLon, m_editEndLat})
            e->setEnabled(false);
    // Enabled for the shapes that enclose an area; a line, a point, a text or a distance cannot
    // ask for one.
    m_checkArea->setEnabled(type == ANNO_RECT || type == ANNO_ELLIPSE || type == ANNO_POLYGON);
}

void WvDlgAnnotationProp::ShowAnnotation()
{
    WvParmAnnotation* a = m_pAnnotation;
    if (a == nullptr)
        return;
    const int type = a->GetType();
    const CRect r = a->CalcBoundaryRect(100.0f);
    // For most shapes the fields show the top left corner and the extent of the boundary
    // rectangle. For a line, GetLine replaces both by the two end points: a line from (10, 20) to
    // (50, 5) shows 10, 20, 50, 5 and not 10, 5 with 40 by 15.
    CPoint location = r.TopLeft(), size(r.Width(), r.Height());
    const bool line = type == ANNO_LINE;
    if (line)
        a->GetLine(location, size);
    WvAnnotationPropData data;
    data.type = type;
    data.name = ToQString(a->GetName());
    data.caption = ToQString(a->GetText());
    data.x = QString::number(location.x);
    data.y = QString::number(location.y);
    data.w = QString::number(size.x);
    data.h = QString::number(size.y);
    data.lineColor = a->GetLineColor();
    data.fillColor = a->GetFillColor();
    data.textColor = a->GetTextColor();
    data.fill = a->IsFill() != 0;
    data.lineStyle = a->GetLineStyle();
    data.lineThickness = a->GetLineThickness();
    a->GetFont(data.font);
    // Clamped to the ten entries of m_crAlign, since the value becomes a combo index. A caption
    // that is not shown appears as entry 0, Hide.
    data.align = a->IsText() ? std::clamp(a->GetTextAlign(), 0, 9) : 0;
    data.unit = a->GetDistanceType();
    data.area = a->IsArea() != 0;
    if (data.area)
        data.areaText = QString::asprintf("%g", static_cast<double>(a->GetArea()));
    SetData(data);
    m_labelLocation->setText(line ? "Start:" : "Location:");
    m_labelSize->setText(line ? "End:" : "Size:");
    m_labelW->setText(line ? "X" : "W");
    m_labelH->setText(line ? "Y" : "H");
    if (type == ANNO_POLYGON || type == ANNO_DISTANCE)
        for (int k = 0; k < a->GetCount(); ++k)
            InsertItem(a->GetAnnoPoint(k), k);
    // Reads the X and Y fields, so it has to come after SetData has filled them. The same holds
    // for a line's end point below.
    UpdateLocation(1);
    if (line)
        UpdateWidthHeight(1);
}

void WvDlgAnnotationProp::SetData(const WvAnnotationPropData& data)
{
    m_comboType->setCurrentIndex(data.type);
    m_editName->setText(data.name);
    m_editCaption->setText(data.caption);
    m_editX->setText(data.x);
    m_editY->setText(data.y);
    m_editW->setText(data.w);
    m_editH->setText(data.h);
    m_btnLine->SetColor(data.lineColor);
    m_btnFill->SetColor(data.fillColor);
    m_checkFill->setChecked(data.fill);
    // Set explicitly, because toggled is sent on a change only: a box that was already off would
    // leave the picker enabled.
    m_btnFill->setEnabled(data.fill);
    // Kept in a member until GetData, as no control holds the font.
    m_font = data.font;
    m_btnText->SetColor(data.textColor);
    m_comboStyle->SetSelectedValue(data.lineStyle);
    m_comboThickness->SetSelectedValue(data.lineThickness);
    // Selected by item data. The -1 for no unit turns into the largest unsigned long, which none
    // of the entries 0 to 3 carries.
    m_comboUnit->SelecteItem(static_cast<unsigned long>(data.unit));
    m_comboAlign->setCurrentIndex(data.align);
    m_checkArea->setChecked(data.area);
    // Without the area flag the field keeps the text it had.
    if (data.area)
        m_editArea->setText(data.areaText);
}

// Collects the controls' state without judging it: place and size stay text, so that Validate can
// refuse what is not a number.
WvAnnotationPropData WvDlgAnnotationProp::GetData() const
{
    WvAnnotationPropData data;
    data.type = m_comboType->currentIndex();
    data.name = m_editName->text();
    data.caption = m_editCaption->text();
    data.x = m_editX->text();
    data.y = m_editY->text();
    data.w = m_editW->text();
    data.h = m_editH->text();
    data.lineColor = m_btnLine->GetColor();
    data.fillColor = m_btnFill->GetColor();
    data.textColor = m_btnText->GetColor();
    data.fill = m_checkFill->isChecked();
    data.lineStyle = m_comboStyle->GetSelectedValue();
    data.lineThickness = m_comboThickness->GetSelectedValue();
    data.font = m_font;
    data.align = m_comboAlign->currentIndex();
    // No selection becomes -1, which OnAccepted takes as no change of unit.
    data.unit = m_comboUnit->currentIndex() >= 0 ? static_cast<int>(m_comboUnit->GetSelectedItemData()) : -1;
    data.area = m_checkArea->isChecked();
    data.areaText = m_editArea->text();
    return data;
}

// Finds the first fault in the order X, Y, W, H, caption. Validate takes the message and OnRefused
// the field, so the text shown and the field focused belong together.
WvDlgAnnotationProp::Refusal WvDlgAnnotationProp::FirstRefusal(const WvAnnotationPropData& data) const
{
    const std::pair<const QString*, QLineEdit*> numbers[] = {
        {&data.x, m_editX}, {&data.y, m_editY}, {&data.w, m_editW}, {&data.h, m_editH}};
    for (const auto& [text, field] : numbers) {
        bool ok = false;
        // Surrounding blanks and a minus sign are accepted. An empty field, 12a, 1.5 and a number
        // beyond the range of int are refused.
        text->trimmed().toInt(&ok);
        if (!ok)
            return {field, "Please enter an integer."};
    }
    if (data.type == ANNO_TEXT && data.caption.isEmpty())
        return {m_editCaption, kNoCaption};
    // A null field and an empty message mean that nothing is refused.
    return {};
}

QString WvDlgAnnotationProp::Validate(const WvAnnotationPropData& data) const { return FirstRefusal(data).message; }

// The missing caption is a notice that also stays in the log; a typing
// fault is an error.
void WvDlgAnnotationProp::ShowMessage(const QString& text)
{
    if (text == kNoCaption)
        WvUtil::AfxMessageBox("%s", kNoCaption);
    else
        wvkit::ShowError(text);
}

// Searches for the fault again from the same data, as the message alone does not tell the field.
void WvDlgAnnotationProp::OnRefused(const WvAnnotationPropData& data)
{
    if (QLineEdit* field = FirstRefusal(data).field)
        field->setFocus();
}

// Adds one vertex; row counts from 0 and the shown name from 1, so row 0 reads Point1. The fourth
// column exists for distances only, hence the test before it is filled.
void WvDlgAnnotationProp::InsertItem(const WvAnnoPoint& point, int row)
{
    CString name;
    name.Format("Point%d", row + 1);
    m_listPoints->InsertItemEx(row, 0, -1, name.GetString());
    m_listPoints->InsertItemEx(row, 1, -1, QString::number(point.GetPoint().x).toStdString().c_str());
    m_listPoints->InsertItemEx(row, 2, -1, QString::number(point.GetPoint().y).toStdString().c_str());
    if (m_pAnnotation->GetType() == ANNO_DISTANCE) {
        CString distance;
        distance.Format("%f %s", static_cast<double>(point.GetDistance()),
                        m_pAnnotation->GetDistanceTypeString(-1).GetString());
        m_listPoints->InsertItemEx(row, 3, -1, distance.GetString());
    }
}

// Converts between the typed pixel and its longitude and latitude. Without an item or its metadata
// the fields stay as they are.
void WvDlgAnnotationProp::UpdateLocation(int toDegree)
{
    const WvObjectHDFMeta* meta = m_pItem != nullptr ? m_pItem->GetMeta() : nullptr;
    if (meta == nullptr)
        return;
    int x = 0, y = 0;
    double lon = 0, lat = 0;
    bool okX, okY, okLon, okLat;
    x = m_editX->text().toInt(&okX);
    y = m_editY->text().toInt(&okY);
    lon = m_editLon->text().toDouble(&okLon);
    lat = m_editLat->text().toDouble(&okLat);
    // Both source fields must parse before the conversion is tried, and the target fields are
    // written when it succeeds. A half-typed pair therefore leaves the other pair alone. The last
    // argument gives the direction: 1 from pixel to degree, 0 back.
    if (toDegree && okX && okY && meta->ConvertPixel2Degree(lon, lat, x, y, 1)) {
        m_editLon->setText(QString::asprintf("%f", lon));
        m_editLat->setText(QString::asprintf("%f", lat));
    } else if (!toDegree && okLon && okLat && meta->ConvertPixel2Degree(lon, lat, x, y, 0)) {
        m_editX->setText(QString::number(x));
        m_editY->setText(QString::number(y));
    }
}

void WvDlgAnnotationProp::UpdateWidthHeight(int toDegree)
{
    const WvObjectHDFMeta* meta = m_pItem != nullptr ? m_pItem->GetMeta() : nullptr;
    if (m_pAnnotation != nullptr && m_pAnnotation->GetType() == ANNO_LINE) {
        bool okW, okH, okLon, okLat;
        // For a line these two fields are the end point's coordinates, so they can be converted
        // like a location.
        int w = m_editW->text().toInt(&okW), h = m_editH->text().toInt(&okH);
        double lon = m_editEndLon->text().toDouble(&okLon), lat = m_editEndLat->text().toDouble(&okLat);
        if (meta != nullptr && toDegree && okW && okH && meta->ConvertPixel2Degree(lon, lat, w, h, 1)) {
            m_editEndLon->setText(QString::asprintf("%f", lon));
            m_editEndLat->setText(QString::asprintf("%f", lat));
        } else if (meta != nullptr && !toDegree && okLon && okLat && meta->ConvertPixel2Degree(lon, lat, w, h, 0)) {
            m_editW->setText(QString::number(w));
            m_editH->setText(QString::number(h));
        }
    } else {
        m_editEndLon->setText("0");
        m_editEndLat->setText("0");
    }
    // Done for every shape and whether or not a conversion took place, since the area depends on
    // the size fields that may just have changed.
    if (m_checkArea->isChecked())
        CalcArea();
}

void WvDlgAnnotationProp::CalcArea()
{
    bool okX, okY, okW, okH;
    const int x = m_editX->text().toInt(&okX), y = m_editY->text().toInt(&okY);
    const int w = m_editW->text().toInt(&okW), h = m_editH->text().toInt(&okH);
    // With a field that is not an integer the area shown before stays.
    if (m_pAnnotation == nullptr || !okX || !okY || !okW || !okH)
        return;
    // The fields give a corner and a size, the rectangle needs edges: X 10 and W 30 give left 10
    // and right 40.
    CRect rect(x, y, x + w, y + h);
    // On a copy: the annotation changes on OK only.
    WvParmAnnotation copy(*m_pAnnotation);
    // The result goes to the field alone; OnAccepted stores it from there.
    const float area = WvUIAnnotationHelper::CalcArea(&copy, this, &rect);
    m_editArea->setText(QString::asprintf("%g", static_cast<double>(area)));
}

void WvDlgAnnotationProp::ChooseFont()
{
    QFont start(m_font.lfFaceName);
    // A negative lfHeight is a character height in pixels, so -16 starts the font dialog at 16.
    // Zero means no height was chosen and leaves Qt's default size.
    if (m_font.lfHeight != 0)
        start.setPixelSize(std::abs(static_cast<int>(m_font.lfHeight)));
    start.setItalic(m_font.lfItalic != 0);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, this);
    if (!ok)
        return;
    std::strncpy(m_font.lfFaceName, font.family().toStdString().c_str(), sizeof(m_font.lfFaceName) - 1);
    // strncpy adds no terminator when the name fills the array, so a long family name is cut and
    // closed here.
    m_font.lfFaceName[sizeof(m_font.lfFaceName) - 1] = '\0';
    // Qt reports -1 for a font whose size was given in points; the earlier height is kept then. A
    // size of 20 pixels is stored as -20, the sign LOGFONT uses for character height.
    if (font.pixelSize() > 0)
        m_font.lfHeight = -font.pixelSize();
    // Other weights are reduced to bold or normal.
    m_font.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    m_font.lfItalic = font.italic() ? 1 : 0;
}

// Writes the values into the annotation in an order that matters: caption and font before the text
// is measured, and the rectangle before a line's end points. It expects data that Validate has
// passed.
bool WvDlgAnnotationProp::OnAccepted(const WvAnnotationPropData& data)
{
    WvParmAnnotation* a = m_pAnnotation;
    if (a == nullptr)
        return false;
    // Trimmed as in FirstRefusal, so what passed there converts here; a failed toInt would
    // silently give 0.
    const int x = data.x.trimmed().toInt(), y = data.y.trimmed().toInt();
    const int w = data.w.trimmed().toInt(), h = data.h.trimmed().toInt();
    const int type = a->GetType();
    a->SetName(data.name.toStdString().c_str());
    a->SetText(data.caption.toStdString().c_str());
    CRect rect(x, y, x + w, y + h);
    a->SetRect(rect);
    a->SetLineColor(data.lineColor);
    a->SetFillColor(data.fillColor);
    a->SetShowFill(data.fill ? 1 : 0);
    a->SetLineStyle(data.lineStyle);
    a->SetLineThickness(data.lineThickness);
    a->SetFont(data.font);
    a->SetTextColor(data.textColor);
    a->SetTextAlign(data.align);
    if (type == ANNO_TEXT) {
        // The box holds at least the caption in the chosen font.
        const CRect probe(0, 0, 8, 8);
        // A small surface is enough, because it serves to measure the caption and nothing is drawn
        // on it.
        WvMemDC surface(nullptr, &probe);
        surface.SelectFont(data.font.lfFaceName, data.font.lfHeight, data.font.lfWeight, data.font.lfItalic != 0);
        const CSize extent = surface.GetTextExtent(a->GetText());
        // The box grows to the right and downwards and never shrinks. With left 10, a typed width
        // of 20 and a caption 75 wide, right goes from 30 to 85; a typed width of 100 stays.
        rect.right = std::max(rect.right, rect.left + static_cast<int>(extent.cx));
        rect.bottom = std::max(rect.bottom, rect.top + static_cast<int>(extent.cy));
        a->SetRect(rect);
    }
    // Alignment 0 is the Hide entry, so the one combo controls both placement and visibility.
    a->SetShowText(data.align != 0 ? 1 : 0);
    if (type == ANNO_LINE)
        a->SetLine(x, y, w, h);
    // Skipped when no unit is chosen or the unit is the same. The new unit is set before the
    // distances are calculated again; the call between them is static and not tied to this
    // annotation.
    if (type == ANNO_DISTANCE && data.unit >= 0 && data.unit != a->GetDistanceType()) {
        a->SetDistanceType(data.unit);
        WvParmAnnotation::SetDistanceTypePermanent(data.unit);
        a->CalcAllDistance();
    }
    a->SetIsArea(data.area ? 1 : 0);
    // Taken from the shown text, so it has the six significant digits of the %g format. With the
    // flag off, the annotation's stored area is not touched.
    if (data.area)
        a->SetArea(data.areaText.toFloat());
    return true;
}

// Closes the dialog after a successful Commit; otherwise it stays open with the typed values.
void WvDlgAnnotationProp::accept()
{
    if (Commit())
        QDialog::accept();
}
