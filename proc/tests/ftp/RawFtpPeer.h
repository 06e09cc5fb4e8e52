// An FTP server of a few lines speaking raw bytes on 127.0.0.1, for what a
// real server will not do: a listing with names of its choosing and a file
// that breaks off mid-way. Plain FTP, passive mode, one client at a time.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

class RawFtpPeer {
public:
    struct File {
        std::string content;  // what RETR sends
        std::size_t size;     // what SIZE claims
        bool broken;          // RETR ends with 451 after the content
        bool hang = false;    // RETR sends the content, then nothing until the peer goes
    };

    // listing: the LIST reply's bytes for every folder.
    RawFtpPeer(std::string listing, std::map<std::string, File> files);
    ~RawFtpPeer();
    RawFtpPeer(const RawFtpPeer&) = delete;
    RawFtpPeer& operator=(const RawFtpPeer&) = delete;

    int Port() const { return m_port; }

private:
    void Serve();
    void Session(int control);

    std::string m_listing;
    std::map<std::string, File> m_files;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
