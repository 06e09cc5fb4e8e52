#include "platform/protect.h"

#include "platform/atomicfile.h"
#include "platform/registry.h"
#include "platform/syserror.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;  // thread-safe static init
    return ready;
}

bool ReadAll(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = n == 0 ? EINVAL : errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads an existing key. ENOENT when there is none yet; a key that others
// may read, or of the wrong size, is refused.
bool ReadKey(const std::string& path, unsigned char* key)
{
    platform::InputFile file(path);
    if (!file.Open()) {
        errno = file.Error();
        return false;
    }
    const int fd = file.Release();
    const struct stat& st = file.Stat();
    bool ok = true;
    if (st.st_size != static_cast<off_t>(kKeyBytes)) {
        errno = EINVAL;
        ok = false;
    }
    if (ok && (st.st_mode & S_IRWXO) != 0) {
        errno = EACCES;
        ok = false;
    }
    ok = ok && ReadAll(fd, key, kKeyBytes);
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return ok;
}

// Creates the key whole (written aside, then linked into place), so readers
// never see a part of it; EEXIST when another process got there first.
bool CreateKey(const std::string& path, unsigned char* key)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int rc = MakeDirectories(path.substr(0, slash), 0700); rc != 0) {
            errno = rc;
            return false;
        }
    }
    randombytes_buf(key, kKeyBytes);
    const int rc = WriteFileAtomically(path, {reinterpret_cast<const char*>(key), kKeyBytes},
                                       {.newFileMode = 0600, .replace = false});
    errno = rc;
    return rc == 0;
}

struct KeyCache {
    std::mutex mutex;
    std::string path;
    unsigned char key[kKeyBytes] = {};
    bool loaded = false;
};

KeyCache& Cache()
{
    static KeyCache cache;
    return cache;
}

// Copies the installation key into key, creating it on first use.
bool LoadKey(unsigned char* key)
{
    if (!SodiumReady()) {
        SetLastErrorCode(ENOSYS);
        return false;
    }
    KeyCache& cache = Cache();
    const std::string path = ProtectionKeyPath();
    std::lock_guard lock(cache.mutex);
    if (!cache.loaded || cache.path != path) {
        cache.loaded = false;
        bool ok = ReadKey(path, cache.key);
        if (!ok && errno == ENOENT) {
            ok = CreateKey(path, cache.key);
            if (!ok && errno == EEXIST)
                ok = ReadKey(path, cache.key);
        }
        if (!ok) {
            SetLastErrorCode(errno);
            sodium_memzero(cache.key, kKeyBytes);
            return false;
        }
        cache.path = path;
        cache.loaded = true;
    }
    std::copy(cache.key, cache.key + kKeyBytes, key);
    return true;
}

}  // namespace

std::string ProtectionKeyPath()
{
    if (const char* file = std::getenv("TALV_KEY_FILE"); file != nullptr && file[0] != '\0')
        return file;
    return RegistryStoreDir() + "/protect.key";
}

bool IsProtectedText(std::string_view text)
{
    return text.starts_with(kProtectedTextPrefix);
}

std::size_t ProtectedTextLength(std::size_t plainBytes)
{
    return kProtectedTextPrefix.size()
        + sodium_base64_ENCODED_LEN(kNonceBytes + kMacBytes + plainBytes, kBase64) - 1;
}

std::string ProtectText(std::string_view plain)
{
    unsigned char key[kKeyBytes];
    if (!LoadKey(key))
        return {};
    std::vector<unsigned char> sealed(kNonceBytes + kMacBytes + plain.size());
    randombytes_buf(sealed.data(), kNonceBytes);
    crypto_secretbox_easy(sealed.data() + kNonceBytes,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          sealed.data(), key);
    sodium_memzero(key, kKeyBytes);

    std::string text(ProtectedTextLength(plain.size()) + 1, '\0');
    text.replace(0, kProtectedTextPrefix.size(), kProtectedTextPrefix);
    sodium_bin2base64(text.data() + kProtectedTextPrefix.size(),
                      text.size() - kProtectedTextPrefix.size(), sealed.data(), sealed.size(),
                      kBase64);
    text.pop_back();  // the encoder's terminating zero
    return text;
}

bool UnprotectText(std::string_view text, std::string* plain)
{
    if (plain == nullptr || !IsProtectedText(text)) {
        SetLastErrorCode(EINVAL);
        return false;
    }
    const std::string_view encoded = text.substr(kProtectedTextPrefix.size());
    std::vector<unsigned char> sealed(encoded.size());
    std::size_t sealedSize = 0;
    const char* end = nullptr;
    if (encoded.empty()
        || sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(),
                             nullptr, &sealedSize, &end, kBase64) != 0
        || end != encoded.data() + encoded.size() || sealedSize < kNonceBytes + kMacBytes) {
        SetLastErrorCode(EBADMSG);
        return false;
    }
    unsigned char key[kKeyBytes];
    if (!LoadKey(key))
        return false;
    const std::size_t plainSize = sealedSize - kNonceBytes - kMacBytes;
    std::vector<unsigned char> opened(plainSize + 1);
    const bool ok = crypto_secretbox_open_easy(opened.data(), sealed.data() + kNonceBytes,
                                               sealedSize - kNonceBytes, sealed.data(), key)
        == 0;
    sodium_memzero(key, kKeyBytes);
    if (ok)
        plain->assign(reinterpret_cast<const char*>(opened.data()), plainSize);
    else
        SetLastErrorCode(EBADMSG);
    sodium_memzero(opened.data(), opened.size());
    return ok;
}

}  // namespace platform
