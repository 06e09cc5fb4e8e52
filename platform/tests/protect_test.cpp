#include "platform/process.h"
#include "platform/protect.h"
#include "platform/syserror.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using platform::ProtectText;
using platform::UnprotectText;
using talvtest::ScopedEnv;
using talvtest::TempFolder;

namespace {

// Each test gets its own key, in folders that do not exist yet.
class Protect : public ::testing::Test {
protected:
    TempFolder m_dir;
    std::string m_keyFile = m_dir / "registry/sub/protect.key";
    ScopedEnv m_key {"TALV_KEY_FILE", m_keyFile};
};

void WriteKeyFile(const std::string& path, std::size_t size, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    const std::string bytes(size, 'k');
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    chmod(path.c_str(), mode);
}

}  // namespace

TEST_F(Protect, ValuesRoundTripAndTheStoredTextHidesThem)
{
    const std::string secrets[] {
        "ruvomKaplineTorx", "", "x", "pässwörd ünïcode", std::string("nul\0inside", 10),
        "=;\"quotes\" and spaces", std::string(1000, 'a')};
    for (const std::string& secret : secrets) {
        const std::string text = ProtectText(secret);
        ASSERT_TRUE(platform::IsProtectedText(text)) << text;
        EXPECT_EQ(text.size(), platform::ProtectedTextLength(secret.size()));
        if (secret.size() > 2) {
            EXPECT_EQ(text.find(secret), std::string::npos);
        }
        EXPECT_EQ(text.find_first_of(" \t\r\n\"'"), std::string::npos);  // INI-safe
        EXPECT_NE(ProtectText(secret), text);  // fresh nonce every time

        std::string plain = "old";
        ASSERT_TRUE(UnprotectText(text, &plain));
        EXPECT_EQ(plain, secret);
    }
    // A 16-letter password fits the 259 characters of a transport entry.
    EXPECT_LE(platform::ProtectedTextLength(16), 259u);
}

TEST_F(Protect, KeyFileIsCreatedOnFirstUseForTheOwnerOnly)
{
    ASSERT_FALSE(std::filesystem::exists(m_keyFile));
    ASSERT_FALSE(ProtectText("secret").empty());
    EXPECT_EQ(platform::ProtectionKeyPath(), m_keyFile);
    struct stat st {};
    ASSERT_EQ(stat(m_keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat((m_dir / "registry").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Protect, AlteredOrForeignTextsAreRefused)
{
    const std::string text = ProtectText("ruvomKaplineTorx");
    const std::size_t body = platform::kProtectedTextPrefix.size();
    std::vector<std::string> bad {
        "ruvomKaplineTorx",                  // a plain legacy value
        "",
        std::string(platform::kProtectedTextPrefix),
        text.substr(0, text.size() - 4),     // cut short
        text + "AAAA",                       // grown
        text.substr(0, body) + "!" + text.substr(body + 1),  // not base64
        "ENC:v1:" + text.substr(body),
    };
    for (std::size_t pos : {body, body + 20, body + 40, text.size() - 6}) {  // nonce, MAC, data
        std::string flipped = text;
        flipped[pos] = flipped[pos] == 'A' ? 'B' : 'A';
        bad.push_back(flipped);
    }
    for (const std::string& value : bad) {
        std::string plain = "untouched";
        EXPECT_FALSE(UnprotectText(value, &plain)) << value;
        EXPECT_EQ(plain, "untouched");
        EXPECT_NE(platform::LastErrorCode(), 0);
    }
    EXPECT_FALSE(UnprotectText(text, nullptr));

    // Sealed under another installation's key.
    ScopedEnv otherKey("TALV_KEY_FILE", m_dir / "other.key");
    std::string plain;
    EXPECT_FALSE(UnprotectText(text, &plain));
}

TEST_F(Protect, UnsafeOrDamagedKeyFilesAreRefused)
{
    struct Case {
        const char* name;
        std::size_t size;
        mode_t mode;
        int error;
    } cases[] {{"world.key", 32, 0644, EACCES}, {"short.key", 31, 0600, EINVAL}, {"long.key", 64, 0600, EINVAL}};
    for (const Case& c : cases) {
        const std::string path = m_dir / c.name;
        WriteKeyFile(path, c.size, c.mode);
        ScopedEnv key("TALV_KEY_FILE", path);
        EXPECT_EQ(ProtectText("secret"), "") << c.name;
        EXPECT_EQ(platform::LastErrorCode(), c.error) << c.name;
    }
    ScopedEnv unwritable("TALV_KEY_FILE", "/proc/talv/protect.key");
    EXPECT_EQ(ProtectText("secret"), "");
}

TEST_F(Protect, KeyLivesBesideTheRegistryStore)
{
    ScopedEnv noKeyFile("TALV_KEY_FILE", std::nullopt);
    struct Case {
        std::optional<std::string> registryDir, configHome, home;
        std::string expected;
    } cases[] {
        {"/srv/talv/registry", "/cfg", "/home/op", "/srv/talv/registry/protect.key"},
        {std::nullopt, "/cfg", "/home/op", "/cfg/talv/registry/protect.key"},
        {std::nullopt, std::nullopt, "/home/op", "/home/op/.config/talv/registry/protect.key"},
    };
    for (const Case& c : cases) {
        ScopedEnv registry("TALV_REGISTRY_DIR", c.registryDir);
        ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::ProtectionKeyPath(), c.expected);
    }
}

TEST_F(Protect, ProcessesStartingTogetherShareOneKey)
{
    // Every child finds no key and races to create it; all must end up with
    // the one key, so the parent can read what each of them protected.
    std::vector<platform::Process> children(8);
    for (std::size_t i = 0; i < children.size(); ++i)
        ASSERT_TRUE(children[i].Start(
            {std::string(PLATFORM_SYS_CHILD), "protect", "secret-" + std::to_string(i), m_dir / std::to_string(i)}));
    for (std::size_t i = 0; i < children.size(); ++i) {
        ASSERT_EQ(children[i].Wait(30000), WAIT_OBJECT_0);
        ASSERT_EQ(children[i].ExitCode(), 0u);
        std::string plain;
        EXPECT_TRUE(UnprotectText(talvtest::ReadText(m_dir / std::to_string(i)), &plain));
        EXPECT_EQ(plain, "secret-" + std::to_string(i));
    }

    platform::Process reader;
    ASSERT_TRUE(reader.Start({std::string(PLATFORM_SYS_CHILD), "unprotect", ProtectText("from parent"), "from parent"}));
    ASSERT_EQ(reader.Wait(30000), WAIT_OBJECT_0);
    EXPECT_EQ(reader.ExitCode(), 0u);
}
