#include "WvHdfEos/He5Door.h"

#include <atomic>

#include <fcntl.h>

#include <mutex>

namespace hdfeos {

namespace {

std::atomic<bool> g_writeFailed{false};
std::atomic<int> g_lostIds{0};

hid_t RefuseTraversal(const char*, hid_t, const void*, std::size_t, hid_t, hid_t)
{
    return -1;
}

struct Named {
    hid_t root;
    std::string refusal;
};

herr_t OtherFileLink(hid_t, const char* name, const H5L_info_t* info, void* data)
{
    if (info->type == H5L_TYPE_HARD || info->type == H5L_TYPE_SOFT) return 0;
    static_cast<Named*>(data)->refusal = OtherFileText(std::string("/") + name);
    return 1;
}

// Raw values kept in files of their own (external storage) or taken from
// other files (a virtual field) are read by those files' names.
herr_t OtherFileField(hid_t, const char* name, const H5O_info_t* info, void* data)
{
    if (info->type != H5O_TYPE_DATASET) return 0;
    auto& named = *static_cast<Named*>(data);
    const hid_t field = H5Dopen2(named.root, name, H5P_DEFAULT);
    const hid_t create = field >= 0 ? H5Dget_create_plist(field) : -1;
    // A field whose layout cannot be read may be kept anywhere.
    const int external = create >= 0 ? H5Pget_external_count(create) : -1;
    const H5D_layout_t layout = create >= 0 ? H5Pget_layout(create) : H5D_LAYOUT_ERROR;
    if (create >= 0) H5Pclose(create);
    if (field >= 0) H5Dclose(field);
    const std::string where = std::string("/") + name;
    if (external < 0 || layout == H5D_LAYOUT_ERROR) {
        named.refusal = UnreadText(where);
        return -1;
    }
    if (external == 0 && layout != H5D_VIRTUAL) return 0;
    named.refusal = OtherFileText(where);
    return 1;
}

}  // namespace

void NoteFailedWrite()
{
    g_writeFailed.store(true);
}

bool AWriteFailed()
{
    return g_writeFailed.load();
}

herr_t CloseWritten(hid_t file)
{
    const herr_t closed = H5Fclose(file);
    if (closed < 0) {
        NoteFailedWrite();
        if (H5Iis_valid(file) > 0) ++g_lostIds;
    }
    return closed;
}

int LostFileIds()
{
    return g_lostIds.load();
}

void DenyExternalLinks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const H5L_class_t refused{H5L_LINK_CLASS_T_VERS, H5L_TYPE_EXTERNAL, "external link, never followed",
                                  nullptr, nullptr, nullptr, RefuseTraversal, nullptr, nullptr};
        H5Lregister(&refused);
    });
}

std::string OtherFileText(const std::string& where)
{
    return where + " reads its data from another file";
}

std::string UnreadText(const std::string& where)
{
    return where + " cannot be read";
}

bool HeldForUpdate(const platform::InputFile& file)
{
    return file.Open() && (fcntl(file.Descriptor(), F_GETFL) & O_ACCMODE) == O_RDWR;
}

bool HeldIsHdf5(const platform::InputFile& file)
{
    return file.Open() && H5Fis_hdf5(file.HeldName().c_str()) > 0;
}

bool NamesOtherFile(hid_t file, std::string* refusal)
{
    DenyExternalLinks();
    Named named{file, {}};
    herr_t walked = -1;
    H5E_BEGIN_TRY
    {
        walked = H5Lvisit(file, H5_INDEX_NAME, H5_ITER_INC, OtherFileLink, &named);
        if (walked == 0) walked = H5Ovisit2(file, H5_INDEX_NAME, H5_ITER_INC, OtherFileField, &named, H5O_INFO_BASIC);
    }
    H5E_END_TRY;
    if (walked == 0) return false;
    // A walk cut short may have passed over what names another file.
    if (named.refusal.empty()) named.refusal = "the file's fields cannot all be read";
    if (refusal != nullptr) *refusal = named.refusal;
    return true;
}

hid_t OpenHeld(const platform::InputFile& file, hid_t access, std::string* refusal)
{
    if (!file.Open()) return -1;
    DenyExternalLinks();
    hid_t opened = -1;
    if (HeldForUpdate(file)) {
        opened = H5Fopen(file.HeldName().c_str(), H5F_ACC_RDWR, access);
    } else {
        // HDF5's default driver looks for the file again by the name the
        // descriptor's link shows, and fails once that name is gone (another
        // file renamed over it); the stdio driver reads what the name opens.
        const hid_t driven = access == H5P_DEFAULT ? H5Pcreate(H5P_FILE_ACCESS) : H5Pcopy(access);
        opened = driven >= 0 && H5Pset_fapl_stdio(driven) >= 0 ? H5Fopen(file.HeldName().c_str(), H5F_ACC_RDONLY, driven)
                                                               : -1;
        if (driven >= 0) H5Pclose(driven);
    }
    return opened >= 0 && NamesOtherFile(opened, refusal) ? H5Fclose(opened), -1 : opened;
}

hid_t OpenStaged(const std::string& temporary)
{
    DenyExternalLinks();
    const hid_t opened = H5Fopen(temporary.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    return opened >= 0 && NamesOtherFile(opened, nullptr) ? H5Fclose(opened), -1 : opened;
}

hid_t CreateInMemory(hid_t access)
{
    return H5Fcreate("in-memory.h5", H5F_ACC_TRUNC, H5P_DEFAULT, access);
}

}  // namespace hdfeos
