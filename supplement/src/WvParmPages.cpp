/*
 * Constant layouts and tables that describe the parameter pages of the dialog as data, so that a
 * page is changed here rather than in widget code. A layout joins a caption, the function that
 * makes the record, the groups of input fields and a text with the expressions the coefficients
 * enter. A table adds rows and columns for values that come per band, per threshold or per month.
 * The page list of the parameter dialog pairs layouts with tables, and a page class takes both by
 * reference. The initialisers are positional, so a value keeps its meaning only in its own place.
 */
#include "WvSupplement/WvParmPages.h"

#include "WvParm/WvDataParmAC.h"
#include "WvParm/WvDataParmBF.h"
#include "WvParm/WvDataParmBI.h"
#include "WvParm/WvDataParmCDOM.h"
#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmDust.h"
#include "WvParm/WvDataParmF0.h"
#include "WvParm/WvDataParmFGI.h"
#include "WvParm/WvDataParmIOP.h"
#include "WvParm/WvDataParmKD.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvDataParmLAND.h"
#include "WvParm/WvDataParmMask.h"
#include "WvParm/WvDataParmPP.h"
#include "WvParm/WvDataParmRI.h"
#include "WvParm/WvDataParmTSS.h"
#include "WvParm/WvDataParmVIS.h"
#include "WvParm/WvDataParmWCV.h"
#include "WvParm/WvDataParmWQL.h"

// Coefficient n of an expression is element n of the record key's array.
namespace wvparmpages {

// MakeParmRecord<WvDataParmCDOM> is named and not called here, so no record is made with the
// constant. Both expressions reduce to their first coefficient for plain ratios: with Rrs412 =
// Rrs555, Moon gives c1; with X = 1, L is 0 and Yoc gives 10^c1.
const WvParmPageLayout kCDOM{
    "WvUIViewCDOM", 23016, "L2ParameterCDOM", "CDOM Analysis", MakeParmRecord<WvDataParmCDOM>, 23158, 23159,
    {{"Coefficients[Moon(2010)]", {{23062, "MOON_COEFFS_1"}, {23063, "MOON_COEFFS_2"}}},
     {"Coefficients[Yoc]",
      {{23028, "YOC_COEFFS_1"}, {23029, "YOC_COEFFS_2"}, {23030, "YOC_COEFFS_3"}, {23031, "YOC_COEFFS_4"}}}},
    23344, 23345, 23294, 23251,
    "Moon(2010): CDOM = c1 (Rrs412 / Rrs555)^c2\n"
    "Yoc: X = Rrs443^c4 (Rrs490 / Rrs555), L = log10 X, CDOM = 10^(c1 − c2 L − c3 L²)",
    false, true};

// The place of a coefficient differs between similar groups. For R = 0, OC2 gives 10^c2 + c1, as
// its c1 is an offset outside the power, while OC3G gives 10^c1, so sets can't be copied from one
// to the other. The OC3G group is bound to the OC4_COEFFS keys. The two WL fields hold the
// position of the peak P and not a factor. In the area expression (745 − 660) / 2 is 42.5, which
// makes it c1 (42.5 |P − B|)^c2.
const WvParmPageLayout kCHL{
    "WvUIViewCHL", 23017, "L2ParameterCHL", "CHL Analysis", MakeParmRecord<WvDataParmCHL>, 23164, 23165,
    {{"Coefficients[Fluorescence Area]",
      {{23008, "FLU_AREA_COEFFS_1"}, {23009, "FLU_AREA_COEFFS_2"}, {23023, "FLU_AREA_WL"}}},
     {"Coefficients[Fluorescence Difference]",
      {{23010, "FLU_DIFF_COEFFS_1"}, {23011, "FLU_DIFF_COEFFS_2"}, {23022, "FLU_DIFF_WL"}}},
     {"Coefficients[OC2]",
      {{23012, "OC2_COEFFS_1"}, {23013, "OC2_COEFFS_2"}, {23014, "OC2_COEFFS_3"}, {23015, "OC2_COEFFS_4"},
       {23020, "OC2_COEFFS_5"}}},
     {"Coefficients[OC3G]",
      {{23016, "OC4_COEFFS_1"}, {23017, "OC4_COEFFS_2"}, {23018, "OC4_COEFFS_3"}, {23019, "OC4_COEFFS_4"},
       {23021, "OC4_COEFFS_5"}}},
     {"Coefficients[Ratio V2010]", {{23024, "RATIOV2010_CONST"}, {23025, "RATIOV2010_POW"}}},
     {"Coefficients[Yoc]",
      {{23028, "YOC_COEFFS_1"}, {23029, "YOC_COEFFS_2"}, {23030, "YOC_COEFFS_3"}, {23031, "YOC_COEFFS_4"}}}},
    23346, 23347, 23283, 23291,
    "Fluorescence Area: CHL = c1 (|P − B| (745 − 660) / 2)^c2, P the peak at WL over the baseline B\n"
    "Fluorescence Difference: CHL = c1 |P − B|^c2\n"
    "OC2: R = log10(Rrs490 / Rrs555), CHL = 10^(c2 + c3 R + c4 R² + c5 R³) + c1\n"
    "OC3G: R = log10(max(Rrs443, Rrs490) / Rrs555), CHL = 10^(c1 + c2 R + c3 R² + c4 R³ + c5 R⁴)\n"
    "Ratio V2010: CHL = CONST ((Rrs443 + Rrs490 − Rrs412) / Rrs555)^POW\n"
    "Yoc: X = (Rrs412 / Rrs490)^c4 (Rrs443 / Rrs555), L = log10 X, CHL = 10^(c1 − c2 L − c3 L²)"};

// In Mueller c3 scales the band ratio before the power c4 is taken, so it does not act as a plain
// factor of the result. Morel needs a CHL value, and lee needs the absorption a and the
// backscattering bb. With the sun overhead θs is 0 and the first term of lee is just a; with a = 0
// the exponential is 1 and c2 (1 − c3) bb remains.
const WvParmPageLayout kKD{
    "WvUIViewKD", 23021, "L2ParameterKD", "Kd490 Analysis", MakeParmRecord<WvDataParmKD>, 23182, 23189,
    {{"Coefficients[Mueller(2000)]",
      {{23269, "MUELLER_COEFFS_1"}, {23270, "MUELLER_COEFFS_2"}, {23271, "MUELLER_COEFFS_3"},
       {23272, "MUELLER_COEFFS_4"}}},
     {"Coefficients[Morel(2007)]",
      {{23273, "MOREL_COEFFS_1"}, {23274, "MOREL_COEFFS_2"}, {23275, "MOREL_COEFFS_3"}}},
     {"Coefficients[lee(2005)]",
      {{23277, "LEE_COEFFS_1"}, {23278, "LEE_COEFFS_2"}, {23279, "LEE_COEFFS_3"}, {23280, "LEE_COEFFS_4"}}}},
    23352, 23353, 23281, 23282,
    "Mueller(2000): Kd = c1 + c2 x^c4, x = c3 Rrs490 / Rrs555\n"
    "Morel(2007): Kd = c1 + c2 CHL^c3\n"
    "lee(2005): Kd = (1 + c1 θs) a + c2 (1 − c3 e^(−c4 a)) bb, θs the solar zenith angle"};

// RCA takes E from the Exponential line, so the four exponential coefficients change its result
// too. In E only c2 is subtracted: Lw443 = 10 gives x = 1 and E = 10^(c1 − c2 + c3 + c4). In Band
// Ratio x490 cancels out, which leaves (x555 + k x443) / (x555 − k x443): k = 0 gives 1, and k =
// 0.5 with x555 = x443 gives 1.5 / 0.5 = 3.
const WvParmPageLayout kRI{
    "WvUIViewRI", 23022, "L2ParameterRI", "RI Analysis", MakeParmRecord<WvDataParmRI>, 23187, 23188,
    {{"Coefficients[Exponential]",
      {{23301, "EXPONENTIAL_COEFFS_1"}, {23302, "EXPONENTIAL_COEFFS_2"}, {23303, "EXPONENTIAL_COEFFS_3"},
       {23304, "EXPONENTIAL_COEFFS_4"}}},
     {"Coefficients[Band Ratio]", {{23305, "BAND_RATIO_COEFFS"}}},
     {"Coefficients[RCA]", {{23306, "RCA_COEFFS_1"}, {23307, "RCA_COEFFS_2"}}}},
    23356, 23357, 23297, 23298,
    "Exponential: E = 10^(c1 − c2 x + c3 x² + c4 x³), x = 0.1 Lw443\n"
    "Band Ratio: RI = [x490 / (x555 − k x443)] / [x490 / (x555 + k x443)], x = 0.1 Lw\n"
    "RCA: RI = c1 exp(c2 E)"};

// The signs are part of the expression: c2 is added and c3 subtracted, so a positive c3 lowers TSS
// as the ratio Rrs490 / Rrs555 grows. Field numbers hold only within a page, since 23037 is
// YOC_COEFFS_1 here and KD_FIT_COEFFS_1 in kVIS.
const WvParmPageLayout kTSS{
    "WvUIViewTSS", 23023, "L2ParameterTSS", "TSS Analysis", MakeParmRecord<WvDataParmTSS>, 23194, 23195,
    {{"Coefficients[Moon(2010)]", {{23035, "MOON_COEFFS_1"}, {23036, "MOON_COEFFS_2"}}},
     {"Coefficients[Yoc]", {{23037, "YOC_COEFFS_1"}, {23038, "YOC_COEFFS_2"}, {23039, "YOC_COEFFS_3"}}}},
    23360, 23361, 23292, 23293,
    "Moon(2010): TSS = c1 Rrs555^c2\n"
    "Yoc: TSS = 10^(c1 + c2 (Rrs555 + Rrs660) − c3 Rrs490 / Rrs555)"};

// A_B_FIT_COEFFS has no field: the page leaves it as read.
const WvParmPageLayout kVIS{
    "WvUIViewVIS", 23024, "L2ParameterVIS", "VIS Analysis", MakeParmRecord<WvDataParmVIS>, 23200, 23201,
    {{"Coefficients with Kd(490)", {{23037, "KD_FIT_COEFFS_1"}, {23038, "KD_FIT_COEFFS_2"}}}},
    23358, 23359, 23295, 23296,
    "VIS = c1 + c2 Kd(490)"};

// The third entry of a field is its label, given here because the expression uses G, C1, C2 and L
// instead of numbered coefficients. For example NIR 0.5, red 0.1, blue 0.05 with G 2.5, C1 6, C2
// 7.5, L 1 gives 2.5 · 0.4 / (0.5 + 0.6 − 0.375 + 1) = 0.58. L is what remains of the denominator
// when the three reflectances are zero.
const WvParmPageLayout kLAND{
    "WvUIViewLAND", 23044, "L2ParameterLAND", "Land Analysis", MakeParmRecord<WvDataParmLAND>, 23315, 23316,
    {{"EVI Coefficient",
      {{23306, "EVI_G", "G :"}, {23307, "EVI_C1", "C1 :"}, {23308, "EVI_C2", "C2 :"}, {23309, "EVI_L", "L :"}}}},
    23354, 23355, 23312, 23310,
    "EVI = G (NIR − red) / (NIR + C1 red − C2 blue + L)"};

// No coefficient groups and no expression text. The two zeros and the null are written out only to
// reach the closing flags, because the initialiser is positional.
const WvParmPageLayout kDUST{
    "WvUIViewDUST", 23045, "L2ParameterDUST", "Dust Analysis", MakeParmRecord<WvDataParmDust>, 23366, 23367,
    {}, 23348, 23349, 0, 0, nullptr, false, true};

// The zeros stand where kCDOM has 23344 and 23345. This is the one layout here that sets the first
// of the two closing flags.
const WvParmPageLayout kBF{
    "WvUIViewBF", 23014, "L2ParameterBF", "Bi-Directional Correction", MakeParmRecord<WvDataParmBF>, 23152, 23153,
    {{"Default", {{23286, "ATM_TAU"}, {23285, "CHL_CONC", "< chl > :"}}}},
    0, 0, 23289, 23290,
    "Rrs corrected by the bidirectional factor of τ and < chl >",
    true, true};

// The group list is empty because the coefficients differ per band: kACTable holds them, and the
// page list joins the two.
const WvParmPageLayout kAC{
    "WvUIViewAC", 23015, "L2ParameterAC", "Atmospheric Correction", MakeParmRecord<WvDataParmAC>, 23145, 23147,
    {}, 23340, 23341, 23275, 23250,
    "Per band λ: the aerosol reflectance model α(λ), β(λ) and the diffuse transmittance Td(λ)", false, true};

// The page is named after Rrs, but its record is WvDataParmF0: what is edited is the divisor F0(λ)
// in kRRSTable. Doubling F0 of a band halves its Rrs, for example from 9 / 180 = 0.05 to 9 / 360 =
// 0.025.
const WvParmPageLayout kRRS{
    "WvUIViewRRS", 23038, "L2ParameterRRS", "RRS Analysis", MakeParmRecord<WvDataParmF0>, 23224, 23225, {},
    0, 0, 23274, 23272, "Rrs(λ) = Lw(λ) / F0(λ)"};

// The initialiser stops at the empty group list, and the members after it take their defaults. The
// thresholds come from kMASKTable.
const WvParmPageLayout kMASK{
    "WvUIViewMASK", 23029, "L2ParameterMask", "Masking", MakeParmRecord<WvDataParmMask>, 23248, 23249, {}};

// The grade limits are in kFGITable, so there are no single fields.
const WvParmPageLayout kFGI{
    "WvUIViewFGI", 23019, "L3ParameterFGI", "FGI Analysis", MakeParmRecord<WvDataParmFGI>, 23170, 23171, {}};

// The labels count from 0 and the keys from 1: z0 is ZEU_COEFFS_1, and n8 is NPP_COEFFS_9.
// GPP_MAX_SST is a temperature limit ahead of the g series, so g0 is still GPP_COEFFS_1. The
// numbers don't follow the order of the list, so take the key from the entry and don't count it
// off.
const WvParmPageLayout kPP{
    "WvUIViewPP", 23034, "L3ParameterPP", "PP Analysis", MakeParmRecord<WvDataParmPP>, 23206, 23207,
    {{"ZEU Coefficient",
      {{23087, "ZEU_COEFFS_1", "z0 :"}, {23089, "ZEU_COEFFS_2", "z1 :"}, {23095, "ZEU_COEFFS_3", "z2 :"},
       {23096, "ZEU_COEFFS_4", "z3 :"}}},
     {"GPP Coefficient",
      {{23088, "GPP_MAX_SST", "Max SST :"}, {23090, "GPP_COEFFS_1", "g0 :"}, {23091, "GPP_COEFFS_2", "g1 :"},
       {23092, "GPP_COEFFS_3", "g2 :"}, {23093, "GPP_COEFFS_4", "g3 :"}, {23094, "GPP_COEFFS_5", "g4 :"}}},
     {"NPP Coefficient",
      {{23100, "NPP_COEFFS_1", "n0 :"}, {23101, "NPP_COEFFS_2", "n1 :"}, {23102, "NPP_COEFFS_3", "n2 :"},
       {23103, "NPP_COEFFS_4", "n3 :"}, {23104, "NPP_COEFFS_5", "n4 :"}, {23105, "NPP_COEFFS_6", "n5 :"},
       {23106, "NPP_COEFFS_7", "n6 :"}, {23107, "NPP_COEFFS_8", "n7 :"}, {23108, "NPP_COEFFS_9", "n8 :"}}}},
    0, 0, 23300, 23303,
    "ZEU: euphotic depth from z0 ... z3\n"
    "GPP: gross production from g0 ... g4, limited above Max SST\n"
    "NPP: net production from n0 ... n8"};

// A null label with true after it marks a field that shares the label of an entry above: "Offset
// X, Y :" serves OFFSET_X and OFFSET_Y. Such fields must stay behind their labelled entry and in
// the order the label names them. The numbers give no hint of that order, as the four range fields
// are 23012, 23016, 23017 and 23013.
const WvParmPageLayout kWCV{
    "WvUIViewWCV", 23035, "L3ParameterWCV", "WCV Analysis", MakeParmRecord<WvDataParmWCV>, 23212, 23213,
    {{"Flags",
      {{23006, "TIME_GAP", "Time Gap :"},
       {23007, "MAX_VELOCITY", "Max Velocity :"},
       {23008, "MIN_VELOCITY", "Min Velocity :"},
       {23009, "CORRTHRED", "Correlation Threshold :"},
       {23010, "OFFSET_X", "Offset X, Y :"},
       {23011, "OFFSET_Y", nullptr, true},
       {23012, "RANGE_LEFT", "Range Lef, Right, Top, Down :"},
       {23016, "RANGE_RIGHT", nullptr, true},
       {23017, "RANGE_TOP", nullptr, true},
       {23013, "RANGE_DOWN", nullptr, true},
       {23014, "SEARCH_SCALE_X", "Search Scale X, Y :"},
       {23015, "SEARCH_SCALE_Y", nullptr, true},
       {23018, "CENTER_SCALE_X", "Center Scale X, Y :"},
       {23019, "CENTER_SCALE_Y", nullptr, true},
       {23020, "START_X", "Target StartX, StartY, Width, Height:"},
       {23022, "START_Y", nullptr, true},
       {23023, "WIDTH", nullptr, true},
       {23021, "HEIGHT", nullptr, true}}}}};

// The upper bound of a grade is open, so with grades 0 to 1 and 1 to 2 the value 1 gets the score
// of the second. WQL grades twice: scores of 2, 3 and 1 add up to 6, and 6 is then looked up among
// the SORT grades.
const WvParmPageLayout kWQL{
    "WvUIViewWQL", 23036, "L3ParameterWQL", "WQL Analysis", MakeParmRecord<WvDataParmWQL>, 23218, 23219, {},
    0, 0, 23305, 23304,
    "Grade of a value: the score of the grade with min <= value < max\n"
    "WQL = the SORT grade of the CHL, TSS and CDOM scores summed"};

// Without groups, since WvUIViewBI builds its own controls for this record.
const WvParmPageLayout kBI{
    "WvUIViewBI", 23025, "L2ParameterBrI", "Browsing Image", MakeParmRecord<WvDataParmBI>, 23230, 23231,
    {}, 23342, 23343};

// Eight rows, one per band. The first column has no key, so it only names the row; the others name
// the record array whose elements they show.
const WvParmTable kACTable{
    23004, 8,
    {{"Band.", nullptr, 1, "Band "}, {"α(λ)", "ALPHA", 1, "α(λ):"}, {"β(λ)", "BETA", 1, "β(λ):"},
     {"Td(λ)", "TD", 1, "Td(λ):"}},
    "Atmospheric Correction Edit"};

// The text after the edit title is a further caption, which kACTable leaves out.
const WvParmTable kRRSTable{
    23108, 8, {{"Band", nullptr, 1, "Band "}, {"F0(λ)", "RADIANCE", 3, "F0(λ) :"}}, "F0(λ) Edit",
    "Solar Downwelling Irradiance"};

// The null fills the place where kRRSTable has its extra caption, so that 23045 and its "Logical"
// choice with the key FLAG_LOGICAL land in their own members. That choice belongs to the whole
// table and not to one of the 11 rows.
const WvParmTable kMASKTable{
    23041, 11,
    {{"No.", nullptr, 1, ""}, {"Lower Threshold", "THRESHOLD_COEFF0", 2, "Lower Threshold:"},
     {"Upper Threshold", "THRESHOLD_COEFF1", 2, "Upper Threshold:"}},
    "Mask Threshold Edit", nullptr, 23045, "Logical", "FLAG_LOGICAL"};

// Row 4 m + g is month m, grade g: element 4 m + g + 1 of each array.
const WvParmTable kFGITable{
    23021, 48,
    {{"Month", nullptr, 1, "", 4, 12}, {"Grade", nullptr, 1, "", 1, 4}, {"CHL Lower", "CHL_LOWER", 1, "CHL Lower"},
     {"CHL Upper", "CHL_UPPER", 1, "CHL Upper"}, {"SST Lower", "SST_LOWER", 1, "SST Lower"},
     {"SST Upper", "SST_UPPER", 1, "SST Upper"}},
    "FGI Edit", nullptr, 0, nullptr, nullptr, 23070, {{"Mackerel", "FGI_MACKEREL"}, {"Squid", "FGI_SQUID"}}};

// The group of CDOM at 412 nm is hidden in the page and bound to nothing.
const WvParmPageLayout kIOP{
    "WvUIViewIOP", 23020, "L2ParameterIOP", "IOP Analysis", MakeParmRecord<WvDataParmIOP>, 23176, 23177,
    {{"Coefficients[bb]",
      {{23010, "BB_COEFFS_1"}, {23011, "BB_COEFFS_2"}, {23012, "BB_COEFFS_3"}, {23013, "BB_COEFFS_4"}}},
     {"Coefficients[b]", {{23014, "B_COEFFS_1"}, {23015, "B_COEFFS_2"}}},
     {"Coefficients[DOM 400]", {{23006, "CDOM_400_COEFFS_1"}, {23007, "CDOM_400_COEFFS_2"}}},
     {"Slope", {{23016, "CDOM_SLOPE_COEFF", "s :"}}}},
    23350, 23351, 23276, 23277,
    "Per band λ: the chlorophyll absorption α(λ), β(λ) and the sediment absorption δ(λ), ε(λ);\n"
    "backscattering bb, scattering b, CDOM absorption at 400 nm and its slope s"};

// The keys don't follow the Greek letters: δ and ε are SS_ABS_ALPHA and SS_ABS_BETA, the sediment
// pair, while α and β are the chlorophyll pair.
const WvParmTable kIOPTable{
    23025, 8,
    {{"Band", nullptr, 1, "Band "}, {"α(λ)", "CHL_ABS_ALPHA", 1, "α(λ):"}, {"β(λ)", "CHL_ABS_BETA", 1, "β(λ):"},
     {"δ(λ)", "SS_ABS_ALPHA", 1, "δ(λ):"}, {"ε(λ)", "SS_ABS_BETA", 1, "ε(λ):"}},
    "IOP Edit"};

const WvParmPageLayout kLRIT{
    "WvUIViewLRIT", 23026, "L2ParameterLRIT", "LRIT Image", MakeParmRecord<WvDataParmLRIT>, 23236, 23237, {}};

const WvParmPageLayout kDP{
    "WvUIViewDP", 23033, "L2ParameterArea", "Divide Area", MakeParmRecord<WvDataParmDP>, 23242, 23243, {}};

}  // namespace wvparmpages
