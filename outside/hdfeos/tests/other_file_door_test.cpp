// The HDF5 door follows no name written inside a file: a file holding an
// external link, a field kept in an external file or a virtual field is
// refused at its open with the place named, and an external link is never
// traversed in the process, also by a library that opens the file itself
// (netCDF). The other file is a pipe: a reader that followed it would wait
// for ever.
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/NcDoor.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <hdf5.h>
#include <netcdf.h>

#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

class OtherFileDoor : public talvtest::TempFolderTest {
protected:
    void SetUp() override { ASSERT_EQ(mkfifo(Pipe().c_str(), 0600), 0); }
    std::string Pipe() const { return Path("pipe"); }

    // A file with a group g and what make adds to it.
    std::string Make(const std::function<void(hid_t group)>& make)
    {
        const std::string path = Path("product.h5");
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        const hid_t group = H5Gcreate2(file, "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        make(group);
        H5Gclose(group);
        EXPECT_GE(H5Fclose(file), 0);
        return path;
    }

    // A field of 4 x 4 floats made with create.
    static void Field(hid_t group, const char* name, hid_t create)
    {
        const hsize_t dims[2] = {4, 4};
        const hid_t space = H5Screate_simple(2, dims, nullptr);
        const hid_t field = H5Dcreate2(group, name, H5T_NATIVE_FLOAT, space, H5P_DEFAULT, create, H5P_DEFAULT);
        EXPECT_GE(field, 0);
        H5Dclose(field);
        H5Sclose(space);
    }
};

TEST_F(OtherFileDoor, AFileNamingAnotherIsRefusedAtItsOpen)
{
    const struct {
        const char* what;
        std::function<void(hid_t, const std::string&)> make;
    } cases[] = {
        {"an external link",
         [](hid_t group, const std::string& pipe) {
             ASSERT_GE(H5Lcreate_external(pipe.c_str(), "/x", group, "field", H5P_DEFAULT, H5P_DEFAULT), 0);
         }},
        {"a field kept in an external file",
         [](hid_t group, const std::string& pipe) {
             const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
             H5Pset_external(create, pipe.c_str(), 0, 64);
             H5Pset_fill_time(create, H5D_FILL_TIME_NEVER);
             Field(group, "field", create);
             H5Pclose(create);
         }},
        {"a virtual field",
         [](hid_t group, const std::string& pipe) {
             const hsize_t dims[2] = {4, 4};
             const hid_t source = H5Screate_simple(2, dims, nullptr);
             const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
             H5Pset_virtual(create, source, pipe.c_str(), "/x", source);
             Field(group, "field", create);
             H5Pclose(create);
             H5Sclose(source);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Make([&](hid_t group) { c.make(group, Pipe()); });
        const platform::InputFile held(path);
        std::string refusal;
        EXPECT_LT(hdfeos::OpenHeld(held, H5P_DEFAULT, &refusal), 0);
        EXPECT_EQ(refusal, "/g/field reads its data from another file");
        // netCDF reads a netCDF-4 (HDF5) file through HDF5 in this process.
        int id = -1;
        std::string ncRefusal;
        EXPECT_EQ(hdfeos::NcOpenHeld(held, &id, &ncRefusal), NC_EHDFERR);
        EXPECT_EQ(ncRefusal, "/g/field reads its data from another file");
    }
}

TEST_F(OtherFileDoor, AnExternalLinkIsNeverTraversedInTheProcess)
{
    const std::string path = Make([&](hid_t group) {
        ASSERT_GE(H5Lcreate_external(Pipe().c_str(), "/x", group, "field", H5P_DEFAULT, H5P_DEFAULT), 0);
    });
    hdfeos::DenyExternalLinks();
    // Opened past the door, as another library would: following the link
    // would wait on the pipe.
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    hid_t field = -1;
    H5E_BEGIN_TRY { field = H5Oopen(file, "g/field", H5P_DEFAULT); }
    H5E_END_TRY;
    EXPECT_LT(field, 0);
    H5Fclose(file);
}

TEST_F(OtherFileDoor, AFileWhoseFieldCannotBeReadIsRefused)
{
    // The field's header overwritten: what it names is never known.
    haddr_t header = HADDR_UNDEF;
    const std::string path = Make([&](hid_t group) {
        Field(group, "field", H5P_DEFAULT);
        H5O_info_t info{};
        ASSERT_GE(H5Oget_info_by_name2(group, "field", &info, H5O_INFO_BASIC, H5P_DEFAULT), 0);
        header = info.addr;
    });
    ASSERT_NE(header, HADDR_UNDEF);
    {
        std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(static_cast<std::streamoff>(header));
        const std::string garbage(16, '\xff');
        bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        ASSERT_TRUE(bytes.good());
    }
    const platform::InputFile held(path);
    std::string refusal;
    EXPECT_LT(hdfeos::OpenHeld(held, H5P_DEFAULT, &refusal), 0);
    EXPECT_EQ(refusal, "the file's fields cannot all be read");
    int id = -1;
    EXPECT_NE(hdfeos::NcOpenHeld(held, &id), NC_NOERR);
}

TEST_F(OtherFileDoor, AFileOfItsOwnOpens)
{
    // A soft link inside the file, and a field never written: it has no
    // place in the file yet and reads as its fill value.
    const std::string path = Make([](hid_t group) {
        Field(group, "field", H5P_DEFAULT);
        ASSERT_GE(H5Lcreate_soft("/g/field", group, "alias", H5P_DEFAULT, H5P_DEFAULT), 0);
    });
    const platform::InputFile held(path);
    std::string refusal;
    const hid_t file = hdfeos::OpenHeld(held, H5P_DEFAULT, &refusal);
    EXPECT_GE(file, 0) << refusal;
    EXPECT_EQ(refusal, "");
    H5Fclose(file);
}

}  // namespace
