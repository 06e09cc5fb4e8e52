// Damaged, truncated, foreign and lying files give errors, never crashes,
// and nothing read from a file sizes an allocation unchecked.
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"

#include "TalvTest/TestSupport.h"

#include <hdf5.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The group whose attributes describe the file as a whole. The tests change XDim, YDim,
// DataSetTypeSub and Description here through HDF5, past the checks the data-set classes make when
// they write.
constexpr const char* kFileAttributes = "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES";
constexpr const char* kChlField = "/HDFEOS/GRIDS/Image Data/Data Fields/CHL Image Pixel Values";

// The tests damage a file, as raw bytes or through HDF5, and hand it to ExpectRefused, which opens
// it for reading and for update. TearDown then counts the HDF5 ids, so a refusal that returns
// early without closing what it had opened fails the test too.
class DamagedFiles : public talvtest::TempFolderTest {
protected:
    // However a file was refused, no HDF5 id of it stays open.
    void TearDown() override { EXPECT_EQ(WvDataSet::GetOpenHdfCount(), 0); }

    // A kind 4 file with a 64 x 48 window. Field 18 gets values and the mask, 26, is left
    // unwritten. The checks are EXPECT because gtest's ASSERT returns without a value and cannot
    // stand in a method that returns a string.
    std::string MakeGood(const std::string& name)
    {
        const std::string path = Path(name);
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        const int ids[] = {18, 26};
        EXPECT_TRUE(set.CreateDataSet(4, 2, ids, 0, 0, 64, 48, nullptr, nullptr, nullptr));
        std::vector<float> values(64 * 48, 2.5f);
        EXPECT_TRUE(set.WriteProduct(18, nullptr, nullptr, values.data()));
        return path;
    }

    // Opening must fail with a reason; reading the type must say "no product file".
    void ExpectRefused(const std::string& path)
    {
        // Kind 0 accepts any kind, so a refusal here comes from the state of the file and not from
        // a mismatch with the kind asked for.
        WvDataSetL2 set(3, "");
        EXPECT_FALSE(set.OpenDataSet(path.c_str(), 0)) << path;
        EXPECT_FALSE(set.GetLastError().IsEmpty()) << path;
        // On an open set a null buffer gives back a pointer to the values, so null here shows that
        // nothing was read after the failed open.
        EXPECT_EQ(set.ReadProduct(18, nullptr, nullptr, nullptr), nullptr);
        WvDataSetL2 update(2, "");
        EXPECT_FALSE(update.OpenDataSet(path.c_str(), 0)) << path;
    }

    // Changes a good file through HDF5 itself.
    void Edit(const std::string& path, const std::function<void(hid_t)>& change)
    {
        // The close below has to come before the file is opened again, so that the change is on
        // disk when the classes read it.
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        change(file);
        ASSERT_GE(H5Fclose(file), 0);
    }

    // Replaces an attribute of a group or a field by a scalar 32-bit integer. H5Oopen takes either
    // sort of object, so the same helper serves the file attributes and a field's ProductId.
    static void SetInt(hid_t file, const char* object, const char* name, int value)
    {
        const hid_t obj = H5Oopen(file, object, H5P_DEFAULT);
        // The old attribute goes first, because H5Acreate2 fails on a name that exists and an
        // attribute's type cannot be changed in place.
        H5Adelete(obj, name);
        const hid_t space = H5Screate(H5S_SCALAR);
        const hid_t attr = H5Acreate2(obj, name, H5T_STD_I32LE, space, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(attr, H5T_NATIVE_INT, &value);
        H5Aclose(attr);
        H5Sclose(space);
        H5Oclose(obj);
    }
};

TEST_F(DamagedFiles, TruncatedAndGarbageFiles)
{
    const std::string good = MakeGood("good.he5");
    std::vector<char> bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeps the lengths below meaningful: size - 100 cannot wrap below zero, and 0, 8 and 512 are
    // real cuts of the file.
    ASSERT_GT(bytes.size(), 1000u);
    // From an empty file and the bare 8-byte HDF5 signature up to a file that lacks its last byte.
    // The length goes into the file name, so no case overwrites another.
    for (const size_t keep : {size_t{0}, size_t{8}, size_t{512}, bytes.size() / 4, bytes.size() / 2,
                              bytes.size() - 100, bytes.size() - 1}) {
        const std::string path = Path("truncated" + std::to_string(keep) + ".he5");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before ExpectRefused opens the file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(keep));
        ExpectRefused(path);
        EXPECT_EQ(WvDataSetUtil::ReadDataSetType(path.c_str()), 0);
    }
    // The HDF5 signature followed by noise, and noise alone.
    std::vector<char> noise(bytes.size());
    // Noise from a formula, so a failure repeats: byte 0 is 13, byte 1 is 7932 % 251 = 151.
    for (size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<char>((k * 7919 + 13) % 251);
    std::ofstream(Path("noise.he5"), std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
    // Done after noise.he5 is written, since it turns the same buffer into the second case.
    std::copy(bytes.begin(), bytes.begin() + 8, noise.begin());
    std::ofstream(Path("signature.he5"), std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
    ExpectRefused(Path("noise.he5"));
    ExpectRefused(Path("signature.he5"));
    // Damage in the middle of the file, where the values lie.
    std::vector<char> holed = bytes;
    for (size_t k = holed.size() / 3; k < holed.size() / 3 + 4096 && k < holed.size(); ++k) holed[k] = 0x55;
    const std::string path = Path("holed.he5");
    std::ofstream(path, std::ios::binary).write(holed.data(), static_cast<std::streamsize>(holed.size()));
    WvDataSetL2 set(3, "");
    // Either result is right, as the hole may strike values or structure. A refusal must still
    // give its reason.
    if (set.OpenDataSet(path.c_str(), 0)) {
        std::vector<float> values(64 * 48);
        set.ReadProduct(18, nullptr, nullptr, values.data());  // may fail; must not crash
    } else {
        EXPECT_FALSE(set.GetLastError().IsEmpty());
    }
}

TEST_F(DamagedFiles, ForeignHdf5File)
{
    // A valid HDF5 file with no objects of its own: HDF5 opens it, so the refusal has to come from
    // the missing product layout.
    const std::string path = Path("foreign.h5");
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    H5Fclose(file);
    ExpectRefused(path);
    ExpectRefused(Path("no such file.he5"));
}

TEST_F(DamagedFiles, AttributesThatLieAreCaught)
{
    struct Lie {
        const char* what;
        std::function<void(hid_t)> change;
    };
    const Lie lies[] = {
        {"a window far beyond the grid", [](hid_t f) { SetInt(f, kFileAttributes, "XDim", 100000); }},
        {"a negative window", [](hid_t f) { SetInt(f, kFileAttributes, "YDim", -5); }},
        {"a window the fields do not match", [](hid_t f) { SetInt(f, kFileAttributes, "XDim", 63); }},
        {"an unknown kind", [](hid_t f) { SetInt(f, kFileAttributes, "DataSetTypeSub", 77); }},
        {"two fields with one id", [](hid_t f) {
             // Field 26 now claims id 18 as well, so a lookup of 18 would have two answers.
             SetInt(f, "/HDFEOS/GRIDS/Image Data/Data Fields/Mask Image Pixel Values", "ProductId", 18);
         }},
        {"a field without its id", [](hid_t f) {
             const hid_t d = H5Oopen(f, kChlField, H5P_DEFAULT);
             H5Adelete(d, "ProductId");
             H5Oclose(d);
         }},
        {"an oversized text", [](hid_t f) {
             // 2 << 20 is 2,097,152 characters, a length that stands in the attribute's type and
             // not in the text.
             const std::string text(2 << 20, 'x');
             const hid_t obj = H5Oopen(f, kFileAttributes, H5P_DEFAULT);
             H5Adelete(obj, "Description");
             const hid_t type = H5Tcopy(H5T_C_S1);
             H5Tset_size(type, text.size());
             const hid_t space = H5Screate(H5S_SCALAR);
             const hid_t attr = H5Acreate2(obj, "Description", type, space, H5P_DEFAULT, H5P_DEFAULT);
             H5Awrite(attr, type, text.data());
             H5Aclose(attr);
             H5Sclose(space);
             H5Tclose(type);
             H5Oclose(obj);
         }},
        {"a fill value of five numbers", [](hid_t f) {
             const hid_t d = H5Oopen(f, kChlField, H5P_DEFAULT);
             H5Adelete(d, "_FillValue");
             // The field has one fill value, so a reader that trusted the name and read into a
             // single float would be overrun by the other four.
             const hsize_t n = 5;
             const float five[5] = {};
             const hid_t space = H5Screate_simple(1, &n, nullptr);
             const hid_t attr = H5Acreate2(d, "_FillValue", H5T_IEEE_F32LE, space, H5P_DEFAULT, H5P_DEFAULT);
             H5Awrite(attr, H5T_NATIVE_FLOAT, five);
             H5Aclose(attr);
             H5Sclose(space);
             H5Oclose(d);
         }},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        // A new file for each lie, so that one change cannot hide behind an earlier one. The
        // description doubles as the file name.
        const std::string path = MakeGood(std::string(lie.what) + ".he5");
        Edit(path, lie.change);
        ExpectRefused(path);
    }
}

TEST_F(DamagedFiles, AVariableLengthTextWhoseHeapWouldStallIsRefused)
{
    const std::string path = MakeGood("stalling.he5");
    Edit(path, [](hid_t f) {
        const hid_t obj = H5Oopen(f, kFileAttributes, H5P_DEFAULT);
        H5Adelete(obj, "Description");
        const hid_t type = H5Tcopy(H5T_C_S1);
        // A variable-length string is not kept in the attribute itself, which holds a reference
        // into a global heap collection. That collection is what the test damages.
        H5Tset_size(type, H5T_VARIABLE);
        const hid_t space = H5Screate(H5S_SCALAR);
        const hid_t attr = H5Acreate2(obj, "Description", type, space, H5P_DEFAULT, H5P_DEFAULT);
        // For a variable-length string H5Awrite expects the address of a char pointer, hence the
        // address of text below.
        const char* text = "a variable-length text";
        H5Awrite(attr, type, &text);
        H5Aclose(attr);
        H5Sclose(space);
        H5Tclose(type);
        H5Oclose(obj);
    });
    // A free block of length zero first in the heap collection: libhdf5's
    // walk over it never ends (h5dump hangs on it).
    std::string bytes = talvtest::ReadText(path);
    // GCOL is the signature that opens a global heap collection.
    const size_t at = bytes.find("GCOL");
    ASSERT_NE(at, std::string::npos);
    // The collection's header takes 16 bytes, so the first heap object starts at offset 16 with
    // its two-byte index. Index 0 marks free space.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 16, 2, '\0');
    // The object's 8-byte size lies 8 bytes into it, at offset 24.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 24, 8, '\0');
    talvtest::WriteText(path, bytes);
    // The open runs in a child process because an endless loop inside the library could not be
    // stopped from here. If it stalls, the alarm ends the child after 30 seconds and the test
    // fails without hanging.
    const pid_t child = talvtest::ForkChild([&] {
        alarm(30);
        WvDataSetL2 set(3, "");
        return !set.OpenDataSet(path.c_str(), 0) &&
               std::string(set.GetLastError().GetString()).find("Damaged variable-length data") != std::string::npos;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
}

}  // namespace
