// The named product ids and their table against the data-set library's
// catalogue and against the files it writes: every id of every kind, its
// image name, data type and fill value.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"

#include "../src/ProductCatalog.h"
#include "TalvTest/TestSupport.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks that three views of the product ids agree: the rows of WvProductId::kTable, the dataset
// catalogue, and the files the library writes and reads back. SubTypes() takes the kinds from the
// table and TableIds() expands one kind's rows into an id-to-Expected map, which the catalogue and
// file tests use as their reference. The kinds and short names are also compared with lists
// written out by hand, so a change to the table that alters them has to be repeated here. The last
// test covers the grouping of ids into families and needs no files.
struct Expected {
    std::string imageName;
    int dataType;
};

// The table expanded to one entry per id, band numbers filled in.
std::map<int, Expected> TableIds(int subType)
{
    // Keyed by id, so walking the map gives ascending ids and its last entry is the highest id of
    // the kind.
    std::map<int, Expected> ids;
    for (const auto& row : WvProductId::kTable) {
        if (row.subType != subType)
            continue;
        // A row covers the consecutive ids firstId to firstId + count - 1. Band numbers in names
        // start at 1 while k starts at 0, so the id firstId + 2 gets "3" in place of "%d". A name
        // without "%d" is kept as it is.
        for (int k = 0; k < row.count; ++k) {
            std::string name = row.imageName;
            if (const auto at = name.find("%d"); at != std::string::npos)
                name.replace(at, 2, std::to_string(k + 1));
            // emplace() leaves an existing entry alone and returns false, which is how two rows
            // claiming the same id show up. This has to be an EXPECT, as gtest's ASSERT macros
            // only compile in functions returning void.
            EXPECT_TRUE(ids.emplace(row.firstId + k, Expected{name, row.dataType}).second)
                << "id " << row.firstId + k << " twice in kind " << subType;
        }
    }
    return ids;
}

std::set<int> SubTypes()
{
    // A kind can have several rows in the table; the set reduces them to one entry, so each test
    // loop visits a kind once.
    std::set<int> kinds;
    for (const auto& row : WvProductId::kTable)
        kinds.insert(row.subType);
    return kinds;
}

// The fill values the file format documents per data type.
double PublishedFill(int dataType)
{
    // Types without a case of their own share -999. All four values are exact in both double and
    // float, so the tests can compare them with plain equality.
    switch (dataType) {
    case PRODUCT_UINT32: return 0.0;
    case PRODUCT_INT8: return -128.0;
    case PRODUCT_UINT8: return 255.0;
    default: return -999.0;
    }
}

// Picks the class by the set type the catalogue gives for the kind. A kind the catalogue doesn't
// know falls through to the L2 class instead of failing here. The file test passes mode 1 to
// create a file and mode 3 to open one.
std::unique_ptr<WvDataSet> ProductIdsNewSet(int subType, int mode)
{
    const dataset::KindInfo* kind = dataset::FindKind(subType);
    if (kind != nullptr && kind->setType == DATASET_L1B)
        return std::make_unique<WvDataSetL1B>(mode);
    return std::make_unique<WvDataSetL2>(mode, "");
}

class ProductIds : public talvtest::TempFolderTest {};

TEST_F(ProductIds, EveryKindOfTheTableIsACatalogueKindWithItsMask)
{
    const std::set<int> kinds = SubTypes();
    // Order doesn't matter here, since both sides are compared as sets. A kind added to the table
    // or dropped from it fails the comparison until this list follows.
    const int expected[] = {SUBTYPE_L1B, SUBTYPE_L1B_RGB, SUBTYPE_L1B_BANDMATH, SUBTYPE_L2_BANDMATH, SUBTYPE_L2A,    SUBTYPE_L2B, SUBTYPE_L2C,
                            SUBTYPE_L3,    SUBTYPE_L2P,     SUBTYPE_L3P,    SUBTYPE_L2AUX, SUBTYPE_L2_RGB,
                            SUBTYPE_L2TEMP, SUBTYPE_SST,    SUBTYPE_PAR};
    EXPECT_EQ(kinds, std::set<int>(std::begin(expected), std::end(expected)));
    for (const int subType : kinds) {
        const dataset::KindInfo* kind = dataset::FindKind(subType);
        // Must be an ASSERT, because kind is dereferenced right below.
        ASSERT_NE(kind, nullptr) << subType;
        EXPECT_EQ(kind->maskId, WvProductId::MaskOf(subType)) << subType;
        // A negative maskId means the kind has no mask product, so there is nothing to look up.
        // Otherwise the mask must be a product of the same kind, stored as PRODUCT_UINT8.
        if (kind->maskId >= 0) {
            dataset::ProductInfo mask;
            ASSERT_TRUE(dataset::FindProduct(subType, kind->maskId, mask)) << subType;
            EXPECT_EQ(mask.dataType, PRODUCT_UINT8) << subType;
        }
    }
}

// The catalogue holds exactly the table's ids, with their names and types.
TEST_F(ProductIds, TheCatalogueHoldsExactlyTheTable)
{
    for (const int subType : SubTypes()) {
        const std::map<int, Expected> table = TableIds(subType);
        std::map<int, Expected> catalogue;
        for (const auto& p : dataset::KindProducts(subType)) {
            catalogue.emplace(p.id, Expected{p.name, p.dataType});
            EXPECT_EQ(p.fill, PublishedFill(p.dataType)) << subType << "/" << p.id;
        }
        // With equal sizes, finding every table id in the catalogue proves that the two id sets
        // are the same, so no search in the other direction is needed.
        ASSERT_EQ(catalogue.size(), table.size()) << subType;
        for (const auto& [id, e] : table) {
            // Stops the test before catalogue[id] below, which would insert an empty entry for a
            // missing id.
            ASSERT_TRUE(catalogue.count(id)) << subType << "/" << id;
            EXPECT_EQ(catalogue[id].imageName, e.imageName) << subType << "/" << id;
            EXPECT_EQ(catalogue[id].dataType, e.dataType) << subType << "/" << id;
        }
    }
}

// Each name stands at the product the catalogue keeps under that id.
TEST_F(ProductIds, NamesPointAtTheirProducts)
{
    using namespace WvProductId;
    // The short names are literals, not derived from kTable, so rows that swapped ids would be
    // caught here. Offsets count from zero and names from one: L1B_BAND + 7 is "BAND8".
    const struct {
        int subType;
        int id;
        const char* shortName;
    } names[] = {
        {SUBTYPE_L1B, L1B_BAND + 7, "BAND8"},     {SUBTYPE_L2A, L2A_LW, "LW1"},
        {SUBTYPE_L2A, L2A_NLW + 2, "NLW3"},       {SUBTYPE_L2A, L2A_KD, "KD490"},
        {SUBTYPE_L2A, L2A_CDOM, "CDOM"},          {SUBTYPE_L2A, L2A_CHL, "CHL"},
        {SUBTYPE_L2A, L2A_RI, "RI"},              {SUBTYPE_L2A, L2A_TSS, "TSS"},
        {SUBTYPE_L2A, L2A_VIS, "VIS"},            {SUBTYPE_L2A, L2A_DUST_AOT, "DUSTAOT"},
        {SUBTYPE_L2A, L2A_DUST_FMF, "DUSTFMF"},   {SUBTYPE_L2A, L2A_LAND_NDVI, "NDVI"},
        {SUBTYPE_L2A, L2A_LAND_EVI, "EVI"},       {SUBTYPE_L2A, L2A_MASK, "MASK"},
        {SUBTYPE_L2B, L2B_A, "A1"},               {SUBTYPE_L2B, L2B_A_PHYTO, "APHYTO1"},
        {SUBTYPE_L2B, L2B_A_SEDI, "ASEDI1"},      {SUBTYPE_L2B, L2B_A_CDOM, "ACDOM1"},
        {SUBTYPE_L2B, L2B_BB + 7, "BB8"},         {SUBTYPE_L2B, L2B_MASK, "MASK"},
        {SUBTYPE_L2C, L2C_RCR + 4, "RCR5"},       {SUBTYPE_L2C, L2C_MASK, "MASK"},
        {SUBTYPE_L3, L3_CDOM, "CDOM"},            {SUBTYPE_L3, L3_CHL, "CHL"},
        {SUBTYPE_L3, L3_FGI, "FGI"},              {SUBTYPE_L3, L3_KD, "KD490"},
        {SUBTYPE_L3, L3_NLW_4, "NLW4"},           {SUBTYPE_L3, L3_GPP, "GPP"},
        {SUBTYPE_L3, L3_NPP, "NPP"},              {SUBTYPE_L3, L3_RI, "RI"},
        {SUBTYPE_L3, L3_TSS, "TSS"},              {SUBTYPE_L3, L3_VIS, "VIS"},
        {SUBTYPE_L3, L3_WQL, "WQL"},              {SUBTYPE_L3, L3_MASK, "MASK"},
        {SUBTYPE_L2P, L2P_RRS + 3, "RRS4"},       {SUBTYPE_L2P, L2P_BF, "BF1"},
        {SUBTYPE_L2P, L2P_LON, "LON"},            {SUBTYPE_L2P, L2P_LAT, "LAT"},
        {SUBTYPE_L2P, L2P_LANDMASK, "LANDMASK"},  {SUBTYPE_L2P, L2P_PHV, "PHV"},
        {SUBTYPE_L2P, L2P_THV, "THV"},            {SUBTYPE_L2P, L2P_SOLA, "PHS"},
        {SUBTYPE_L2P, L2P_SOLZ, "THS"},           {SUBTYPE_L2P, L2P_COSSZ, "COSSZ"},
        {SUBTYPE_L2P, L2P_MASK, "MASK"},          {SUBTYPE_L3P, L3P_SST, "SST"},
        {SUBTYPE_L3P, L3P_PAR, "PAR"},            {SUBTYPE_L3P, L3P_DL, "DL"},
        {SUBTYPE_L3P, L3P_MASK, "MASK"},          {SUBTYPE_L2AUX, L2AUX_LANDMASK, "LANDMASK"},
        {SUBTYPE_L2TEMP, L2TEMP_THS, "THS"},      {SUBTYPE_L2TEMP, L2TEMP_PHS, "PHS"},
        {SUBTYPE_L2TEMP, L2TEMP_DPH, "DPH"},      {SUBTYPE_L2TEMP, L2TEMP_BF, "BF"},
        {SUBTYPE_SST, SST_SST, "SST"},            {SUBTYPE_PAR, PAR_PAR, "PAR"},
        {SUBTYPE_L1B_RGB, RGB_RED, "RED"},        {SUBTYPE_L1B_RGB, RGB_GREEN, "GREEN"},
        {SUBTYPE_L2_RGB, RGB_BLUE, "BLUE"},       {SUBTYPE_L2_RGB, RGB_COMPOSITE, "RGB"},
    };
    for (const auto& n : names) {
        dataset::ProductInfo p;
        ASSERT_TRUE(dataset::FindProduct(n.subType, n.id, p)) << n.shortName;
        EXPECT_EQ(p.shortName, n.shortName) << n.subType << "/" << n.id;
    }
}

// A file of each kind with every id of the table: what the library writes and
// reads back is the table, and the id after the kind's last is refused.
TEST_F(ProductIds, FilesOfEveryKindCarryTheTable)
{
    for (const int subType : SubTypes()) {
        const std::map<int, Expected> table = TableIds(subType);
        // Filled in ascending id order from the map; CreateDataSet() gets its data pointer and
        // size.
        std::vector<int> ids;
        for (const auto& entry : table)
            ids.push_back(entry.first);
        // The kind number in the file name keeps the kinds from writing over each other's files.
        const std::string path = Path("kind" + std::to_string(subType) + ".he5");
        {
            // The inner block destroys the writing object before the file is opened again, so the
            // checks below go through a fresh object that has to get its contents from the file.
            auto set = ProductIdsNewSet(subType, 1);
            set->SetFileName(path.c_str());
            ASSERT_TRUE(set->CreateDataSet(subType, static_cast<int>(ids.size()), ids.data(), 100, 200, 4, 3,
                                           nullptr, nullptr, nullptr))
                << subType << ": " << set->GetLastError().GetString();
            // The result of closing is checked before anything is read back.
            ASSERT_TRUE(set->CloseFile());
        }
        auto set = ProductIdsNewSet(subType, 3);
        ASSERT_TRUE(set->OpenDataSet(path.c_str(), subType)) << set->GetLastError().GetString();
        for (const auto& [id, e] : table) {
            EXPECT_EQ(set->GetProductName(id).str(), e.imageName) << subType << "/" << id;
            EXPECT_EQ(set->GetProductDataType(id), e.dataType) << subType << "/" << id;
            // The expected fill is narrowed to float for the comparison, where the catalogue test
            // compares the same values unconverted.
            EXPECT_EQ(set->GetProductFillValue(id), static_cast<float>(PublishedFill(e.dataType)))
                << subType << "/" << id;
        }

        // The map is sorted, so rbegin() is the highest id. It can't be empty, because subType
        // itself came from a table row.
        const int beyond = table.rbegin()->first + 1;
        auto refused = ProductIdsNewSet(subType, 1);
        // A separate file name leaves the file just checked out of the refused attempt.
        refused->SetFileName(Path("beyond" + std::to_string(subType) + ".he5").c_str());
        // The refused id is passed alone, with the same remaining arguments as the successful call
        // above, so the id is what sets the two calls apart.
        EXPECT_FALSE(refused->CreateDataSet(subType, 1, &beyond, 100, 200, 4, 3, nullptr, nullptr, nullptr))
            << subType << "/" << beyond;
    }
}

}  // namespace

namespace {

// A product's family: its table row's ids in band order.
TEST(ProductFamilies, AreTheRowsOfTheTable)
{
    using namespace WvProductId;
    // The expected families are built by counting up from the first band's id, which also fixes
    // the order GetProductTypeList() must return.
    std::vector<int> nlw, band;
    for (int b = 0; b < WvImager::kBandCount; ++b) {
        nlw.push_back(L2A_NLW + b);
        band.push_back(L1B_BAND + b);
    }
    // An id from the middle or end of a row must give the whole row from its first id: L2A_NLW + 3
    // gives the same list as L2A_NLW. A single product is a family of one. An id looked up under a
    // kind it doesn't belong to, or under the unknown kind -1, gives an empty list.
    const struct {
        int subType, id;
        std::vector<int> family;
    } cases[] = {
        {SUBTYPE_L2A, L2A_NLW + 3, nlw},
        {SUBTYPE_L2A, L2A_NLW, nlw},
        {SUBTYPE_L1B, L1B_BAND + WvImager::kBandCount - 1, band},
        {SUBTYPE_L2A, L2A_CHL, {L2A_CHL}},
        {SUBTYPE_L1B, L2A_CHL, {}},
        {-1, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WvDataSetUtil::GetProductTypeList(c.subType, c.id), c.family) << c.subType << "/" << c.id;
}

}  // namespace
