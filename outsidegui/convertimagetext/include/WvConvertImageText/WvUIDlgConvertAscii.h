// "Convert to Ascii": the bands as text, one line per pixel, values parted
// by the separator; the first flag asks for a line of column titles first.
#pragma once

#include "WvConvertImageText/WvUIDlgConvert.h"

class QCheckBox;

class WvUIDlgConvertAscii : public WvUIDlgConvert {
    Q_OBJECT

public:
    WvUIDlgConvertAscii(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                        const CArray<int>& bands, const CString& separator, int first, int automatic);
    ~WvUIDlgConvertAscii() override;

protected:
    Conversion MakeConversion(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const override;
    QString ValidateOptions() const override;

private:
    CString Separator() const;

    CString m_separator;
    int m_first;
    QLineEdit* m_separatorEdit = nullptr;
    QCheckBox* m_titles = nullptr;
};

// "Convert to Image": one grey picture per band.
class WvUIDlgConvertImage : public WvUIDlgConvert {
    Q_OBJECT

public:
    WvUIDlgConvertImage(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                        const CArray<int>& bands, int automatic);

protected:
    Conversion MakeConversion(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const override;
    // Several bands: a "<name>_<index>.<extension>" each, never path itself.
    std::vector<CString> OutputFiles(WvUIDataHeader* header, const CArray<int>& bands,
                                     const CString& path) const override;
};

// "Convert to Binary": the bands as raw little-endian floats.
class WvUIDlgConvertBinary : public WvUIDlgConvert {
    Q_OBJECT

public:
    WvUIDlgConvertBinary(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                         const CArray<int>& bands, int automatic);

protected:
    Conversion MakeConversion(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const override;
};
