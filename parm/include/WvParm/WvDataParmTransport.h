// The transport server list: servers kept in the file as fixed 1044-byte
// records, each the hexadecimal structure encoding of one entry.
#pragma once

#include "WvParm/WvDataParmList.h"

#include <cstdint>

// One server, with the layout of its file record (little-endian port, texts
// zero-terminated and zero-padded):
//
//   offset  size  field
//        0   260  server name
//      260   260  address
//      520     4  port, 32-bit signed
//      524   260  user name
//      784   260  password, in its protected text form
//
// The record is read and written field by field (Encode, Decode), never as
// the memory of the structure.
struct WvParmTransport {
    static constexpr unsigned kTextSize = 260;
    static constexpr unsigned kSize = 1044;

    char szServerName[kTextSize] = {};
    char szIPAddress[kTextSize] = {};
    int32_t nPort = 0;
    char szUserName[kTextSize] = {};
    char szPassword[kTextSize] = {};

    void Encode(uint8_t (&bytes)[kSize]) const;
    // A text that fills its field without a terminating zero is cut to
    // kTextSize - 1 characters.
    static WvParmTransport Decode(const uint8_t (&bytes)[kSize]);
};

// FILE_INFO, TRANSPORT_COMMON/LIST_COUNT, then every server in section
// SERVER_INFO under the keys SERVER_<i>. The file is created readable by its
// owner only.
class WvDataParmTransport : public WvDataParmListT<WvParmTransport> {
    DECLARE_DYNAMIC(WvDataParmTransport)
public:
    WvDataParmTransport(CString path, int writeDefault);
    explicit WvDataParmTransport(int writeDefault = 1);

    // The header, then every entry; 0, with nothing written, when a password
    // held in plain text (from an earlier file) cannot be protected into its
    // field.
    int WriteParameters() override;
    int WriteListParameter() override;
    // Reads the list; a record that writes defaults puts missing keys back
    // and protects passwords an earlier file holds in plain text, all in
    // one write.
    int ReadParameters() override;
    // Replaces the entries by entries 0 .. count-1 of the file; 0 at the
    // first that is missing or damaged, keeping those read before.
    int ReadListParameter(int count) override;
    // The key names; the list is left as it is.
    int InitKeyString() override;

    // An entry with every byte zero but the texts, each cut to 259
    // characters, and the port. The password is stored protected; one that
    // cannot be protected into its 259 characters (more than about 149
    // bytes, or no key) leaves the field empty, and the value forms below
    // then refuse the entry.
    static WvParmTransport ParameterTransport(CString name, CString address, int port,
                                              CString user, CString password);
    // The plain password of an entry; 0 when its protected text does not
    // open. A password an earlier file holds in plain text is returned as it
    // stands.
    static int GetPassword(const WvParmTransport& entry, CString& password);

    using WvDataParmListT::AddParameter;
    using WvDataParmListT::InsertParameter;
    using WvDataParmListT::SetParameter;
    int AddParameter(CString name, CString address, int port, CString user, CString password);
    int InsertParameter(int index, CString name, CString address, int port, CString user,
                        CString password);
    int SetParameter(int index, CString name, CString address, int port, CString user,
                     CString password);

protected:
    void DeclareEntryKeys(WvParmKeys& keys, WvParmTransport& entry, int index) override;

    CString m_strKeyServerInfo;
    CString m_strKeyServer;
};
