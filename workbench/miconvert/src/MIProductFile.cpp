/*
 * Writes an HDF-EOS5 grid file under a temporary name and leaves it ready for the caller to
 * commit. Create opens the file and defines the grid and its fields; the caller then writes whole
 * fields or bands of rows and calls Finish, which closes the HDF ids before the staged copy is
 * prepared. An object dropped before Finish closes its ids through the destructor.
 */
#include "MIProductFile.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/WvProjTALV.h"

#include "platform/syserror.h"

#include <HE5_HdfEosDef.h>

#include <cstring>

namespace miconvert {

std::unique_ptr<MIProductFile> MIProductFile::Create(const std::string& path, const std::vector<ProductField>& fields,
                                                     bool systemGrid, std::string& error)
{
    std::unique_ptr<MIProductFile> file(new MIProductFile(path));
    file->m_fields = fields;
    if (fields.empty() || file->m_staged.Error() != 0) {
        error = "Cannot create " + path + ": " + platform::WriteFailureReason(path, file->m_staged.Error());
        return nullptr;
    }
    // Declared after file, so on an early return it is released before the destructor of file
    // takes the lock again in CloseHdf.
    hdfeos::He5Lock lock;
    file->m_file = hdfeos::He5CreateStaged(file->m_staged.TempPath());
    if (file->m_file < 0) {
        error = "Cannot create " + path + platform::DiskErrorSuffix();
        return nullptr;
    }
    WvProjTALV::GridDef def{};
    bool defined = true;
    if (systemGrid) {
        // A failure here is carried in defined, which skips the projection calls and the field
        // loop and ends in the common error exit.
        defined = WvProjTALV::WindowDef(0, 0, WvProjTALV::kColumns, WvProjTALV::kRows, def);
        file->m_grid = HE5_GDcreate(file->m_file, "Image Data", def.xDim, def.yDim, def.upLeft, def.lowRight);
        defined = defined && file->m_grid >= 0 &&
                  HE5_GDdefproj(file->m_grid, def.projCode, def.zoneCode, def.sphereCode, def.projParm) >= 0 &&
                  HE5_GDdeforigin(file->m_grid, HE5_HDFE_GD_UL) >= 0 &&
                  HE5_GDdefpixreg(file->m_grid, HE5_HDFE_CENTER) >= 0;
    } else {
        // Pixel positions: the corners are the image's own extent.
        double upLeft[2] = {0.0, 0.0}, lowRight[2] = {double(fields[0].columns), -double(fields[0].rows)};
        double parms[13] = {};
        // Only the first field gives the grid its size. With 100 rows the lower edge is -100, as y
        // falls going down the image.
        file->m_grid = HE5_GDcreate(file->m_file, "Image Data", fields[0].columns, fields[0].rows, upLeft, lowRight);
        defined = file->m_grid >= 0 && HE5_GDdefproj(file->m_grid, HE5_GCTP_GEO, 0, 0, parms) >= 0;
    }
    // Each field has dimensions of its own, so channels of other sizes fit.
    for (size_t i = 0; defined && i < fields.size(); ++i) {
        // The row dimension comes first because the last one varies fastest: field 0 gets
        // "YDim_0,XDim_0". WriteRows gives start and edge in the same order.
        std::string rows = "YDim_" + std::to_string(i), columns = "XDim_" + std::to_string(i);
        std::string dims = rows + "," + columns;
        float fill = fields[i].fill;
        defined = HE5_GDdefdim(file->m_grid, rows.data(), static_cast<hsize_t>(fields[i].rows)) >= 0 &&
                  HE5_GDdefdim(file->m_grid, columns.data(), static_cast<hsize_t>(fields[i].columns)) >= 0 &&
                  HE5_GDsetfillvalue(file->m_grid, fields[i].name.c_str(), HE5T_NATIVE_FLOAT, &fill) >= 0 &&
                  
                  HE5_GDdeffield(file->m_grid, fields[i].name.c_str(), dims.data(), nullptr, HE5T_NATIVE_FLOAT,
                                 HE5_HDFE_NOMERGE) >= 0;
    }
    if (!defined) {
        error = "Cannot define the fields of " + path + platform::DiskErrorSuffix();
        return nullptr;
    }
    return file;
}

MIProductFile::~MIProductFile() { CloseHdf(); }

// Detaches the grid before closing the file it belongs to. The ids end at -1, so a second call
// closes nothing; the destructor after Finish is such a call.
void MIProductFile::CloseHdf()
{
    hdfeos::He5Lock lock;
    if (m_grid >= 0)
        HE5_GDdetach(m_grid);
    if (m_file >= 0)
        HE5_GDclose(m_file);
    m_grid = m_file = -1;
}

bool MIProductFile::WriteField(size_t i, const float* data, std::string& error)
{
    return WriteRows(i, 0, m_fields[i].rows, data, error);
}

bool MIProductFile::WriteRows(size_t i, int firstRow, int count, const float* data, std::string& error)
{
    hdfeos::He5Lock lock;
    // Neither i nor the row range is checked, so callers have to keep them inside the field.
    // firstRow 256 with count 256 covers rows 256 to 511 at full width, and data must hold count x
    // columns floats.
    const hssize_t start[2] = {firstRow, 0};
    const hsize_t edge[2] = {static_cast<hsize_t>(count), static_cast<hsize_t>(m_fields[i].columns)};
    if (HE5_GDwritefield(m_grid, m_fields[i].name.c_str(), start, nullptr, edge, const_cast<float*>(data)) < 0) {
        error = "Cannot write " + m_fields[i].name + " to " + m_path + platform::DiskErrorSuffix();
        return false;
    }
    return true;
}

bool MIProductFile::Finish(std::string& error)
{
    hdfeos::He5Lock lock;
    // Both are closed whatever the first gives.
    const bool detached = m_grid < 0 || HE5_GDdetach(m_grid) >= 0;
    const bool closed = (m_file < 0 || HE5_GDclose(m_file) >= 0) && detached;
    // Reset even after a failure, so the destructor does not detach or close the same ids again.
    m_grid = m_file = -1;
    if (!closed) {
        error = "Cannot complete " + m_path + platform::DiskErrorSuffix();
        return false;
    }
    // Has to follow the close, because HDF5 may keep data in memory until then and an earlier copy
    // could be incomplete.
    if (const int rc = m_staged.Prepare(); rc != 0) {
        error = "Cannot complete " + m_path + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

}  // namespace miconvert
