// Every mode of the four ocean steps on one set of inputs, as the owner and
// the files see it: the notices, each product's bytes and its attributes
// read back with h5dump. The transcript in data/ocean_modes.txt was made by
// the steps as first landed; any change to a text, a value or an attribute
// shows as a difference here.
#include "WvProc/WvProcL2CDOM.h"
#include "WvProc/WvProcL2CHL.h"
#include "WvProc/WvProcL2RI.h"
#include "WvProc/WvProcL2TSS.h"

#include "Level2Files.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kOceanModesWidth = 9;
constexpr int kOceanModesHeight = 7;
constexpr int kOceanModesPixels = kOceanModesWidth * kOceanModesHeight;
constexpr float kOceanModesFill = -999.0f;
const char* const kOceanModesTime = "20071018050000";

// FNV-1a over the bytes: a product's values in eight hex digits.
std::string Digest(const void* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const unsigned char*>(data)[i];
        hash *= 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

class OceanModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_l2aFile = m_folder.File(std::string("ARDE_VEXA_L2A_GA_") + kOceanModesTime + ".he5");
        m_l2pFile = m_folder.File(std::string("ARDE_VEXA_L2P_GA_") + kOceanModesTime + ".he5");
        ASSERT_EQ(CreateLevel2File(m_l2aFile, 4, {1, 2, 3, 17, 18, 19, 20, 26}, kOceanModesWidth, kOceanModesHeight), "");
        ASSERT_EQ(CreateLevel2File(m_l2pFile, 8, {0, 1, 2, 3, 4, 5, 6, 24}, kOceanModesWidth, kOceanModesHeight), "");
        m_l2a = std::make_unique<WvDataSetL2>(2, m_folder.Path().c_str());
        m_l2p = std::make_unique<WvDataSetL2>(2, m_folder.Path().c_str());
        ASSERT_TRUE(m_l2a->OpenDataSet(m_l2aFile.c_str(), 4));
        ASSERT_TRUE(m_l2p->OpenDataSet(m_l2pFile.c_str(), 8));

        // Water of many kinds over the window, one pixel masked, an input
        // at fill in each band, zeros and negatives where rules reject them.
        std::vector<unsigned char> mask(kOceanModesPixels, 0);
        mask[4] = 1;
        ASSERT_TRUE(m_l2a->WriteProductFile(26, nullptr, nullptr, mask.data(), ""));
        for (int band = 0; band < 7; ++band) {
            std::vector<float> rrs(kOceanModesPixels);
            for (int p = 0; p < kOceanModesPixels; ++p)
                rrs[p] = 0.0015f + 0.00037f * static_cast<float>((p * (band + 2) + band) % 13) +
                         0.0009f * static_cast<float>((band * 5) % 4);
            rrs[(band * 7 + 5) % kOceanModesPixels] = kOceanModesFill;
            rrs[(band * 11 + 2) % kOceanModesPixels] = 0.0f;
            rrs[(band * 3 + 40) % kOceanModesPixels] = -0.001f;
            ASSERT_TRUE(m_l2p->WriteProductFile(band, nullptr, nullptr, rrs.data(), ""));
        }
        for (int band = 0; band < 3; ++band) {
            std::vector<float> lw(kOceanModesPixels);
            for (int p = 0; p < kOceanModesPixels; ++p)
                lw[p] = 2.0f + 0.7f * static_cast<float>((p * (band + 3)) % 17) + 5.0f * band;
            lw[(band * 5 + 12) % kOceanModesPixels] = kOceanModesFill;
            ASSERT_TRUE(m_l2a->WriteProductFile(1 + band, nullptr, nullptr, lw.data(), ""));
        }
    }

    // One run of a step with mode `mode` selected and its option bit set:
    // the notices, both stored products and the attributes in the file.
    template <class Step, class... Data>
    void Run(std::ostream& out, const char* parameters, int id, const char* image, int mode, Data*... data)
    {
        tagWvParmWork work;
        work.processMode = mode;
        work.optionMask = 1 << mode;
        RecordingOwner owner;
        {
            Step step(&owner, &work);
            int start[2] = {0, 0};
            int edge[2] = {kOceanModesWidth, kOceanModesHeight};
            step.Create(8, kOceanModesWidth, kOceanModesHeight, m_folder.File(parameters).c_str(), data..., start, edge);
            step.Start();
            EXPECT_TRUE(owner.WaitForExit());
            DWORD exitCode = 1;
            step.Stop(exitCode);
        }
        const CString name = Step::GetProcessModeName(mode);
        out << "== " << parameters << " mode " << mode << " " << name.GetString() << "\n";
        for (const Notice& notice : owner.Notices())
            out << notice.wParam << " " << notice.code << " " << notice.message << "\n";
        for (const CString& suffix : {CString(""), name}) {
            WvDataSetL2 set(3, "");
            const void* values = nullptr;
            if (set.OpenDataSet(m_l2a->MakeGridFileName(id, suffix, "he5"), 4))
                values = set.ReadProduct(id, nullptr, nullptr, nullptr);
            out << "product '" << suffix.GetString() << "' "
                << (values ? Digest(values, sizeof(float) * kOceanModesPixels) : std::string("none")) << "\n";
        }
        for (const char* attribute : {"Algorithm", "CoefficientCount", "Coefficients", "Unit"})
            out << attribute << " " << AttributeValue(image, attribute) << "\n";
    }

    // The value line of h5dump for the attribute; "none" without it.
    std::string AttributeValue(const char* image, const char* name)
    {
        const std::string path = std::string("/HDFEOS/GRIDS/Image Data/Data Fields/") + image + "/" + name;
        std::istringstream dump(talvtest::RunProgram({"h5dump", "-a", path, m_l2aFile}));
        std::string line;
        while (std::getline(dump, line)) {
            const size_t at = line.find("(0): ");
            if (at != std::string::npos)
                return line.substr(at + 5);
        }
        return "none";
    }

    talvtest::TempFolder m_folder;
    std::string m_l2aFile, m_l2pFile;
    std::unique_ptr<WvDataSetL2> m_l2a, m_l2p;
};

TEST_F(OceanModes, EveryModeAsFirstLanded)
{
    std::ostringstream out;
    for (int mode = 0; mode < WvProcL2CHL::MODE_COUNT; ++mode)
        Run<WvProcL2CHL>(out, "L2ParameterCHL.ini", 18, "CHL Image Pixel Values", mode, m_l2p.get(), m_l2a.get());
    for (int mode = 0; mode < WvProcL2TSS::MODE_COUNT; ++mode)
        Run<WvProcL2TSS>(out, "L2ParameterTSS.ini", 20, "TSS Image Pixel Values", mode, m_l2p.get(), m_l2a.get());
    for (int mode = 0; mode < WvProcL2CDOM::MODE_COUNT; ++mode)
        Run<WvProcL2CDOM>(out, "L2ParameterCDOM.ini", 17, "CDOM Image Pixel Values", mode, m_l2p.get(),
                          m_l2a.get());
    for (int mode = 0; mode < WvProcL2RI::MODE_COUNT; ++mode)
        Run<WvProcL2RI>(out, "L2ParameterRI.ini", 19, "RI Image Pixel Values", mode, m_l2a.get());

    std::ifstream file(OCEAN_MODES_TRANSCRIPT);
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
}

}  // namespace
