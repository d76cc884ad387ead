// The pack reader on its own, with its log: hostile and locked packs. No renderer starts here, so
// the sanitizer run checks these for leaks (see CMakeLists.txt).

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness_temp_dir.h"
#include "platform/pack_files.h"
#include "tests/platform/test_packs.h"
#include "tests/support/harness_media.h"

namespace {

// Writes small zip packs, some patched byte by byte or filled with hand-sealed entries, attaches
// them to a Pack_Files and checks both the bytes that come back and the exact log lines. Where a
// pack entry must be refused, a disk file of the same name often stands by, so a refusal shows as
// "from disk" rather than as the pack's text. The fixture collects the log in a vector that the
// tests clear between packs. The last test skips packs and hands plain texts straight to
// Pack_Cipher, sealing and unsealing them in memory.
constexpr const char* k_Password = "test-password";

class Pack_Reader : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
    // directory.
    void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

    // The bytes, or "<null>" when nothing came back.
    std::string Load(const char* name) {
        uint32_t size = 0;
        void* data = files_.Load(name, &size);
        if (!data) return "<null>";
        // Built with the explicit size, so zero bytes inside a file survive and an empty file
        // gives "", which stays distinct from "<null>".
        const std::string bytes(static_cast<const char*>(data), size);
        Pack_Files::Free(data);
        return bytes;
    }

    // The order of these members matters: they are destroyed in reverse, so files_ goes first,
    // while the log its callback writes to and the directory are both still there.
    Harness_Temp_Dir dir_;
    std::vector<std::string> log_;
    Pack_Files files_{[this](const std::string& line) { log_.push_back(line); }};
};

// The parameter is the encryption scheme handed to Make_Pack, so one test body covers each scheme.
class Pack_Reader_Locked : public Pack_Reader, public testing::WithParamInterface<zip_uint16_t> {};

std::string Read_All(const std::string& path) {
    // Binary mode here and in Write_All keeps line-ending translation from altering zip bytes on
    // Windows.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write_All(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so it can be opened as soon as the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Marks every entry of a plain zip as under strong encryption, which libzip can't decrypt.
bool Mark_Strongly_Encrypted(const std::string& path) {
    std::string bytes = Read_All(path);
    // A zip describes each entry twice, in a local header before its data and in the central
    // directory at the end; both are patched so that they agree. Headers are found by searching
    // for their signatures, so the entries' data must not contain these four bytes.
    const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    int marked = 0;
    for (size_t at = bytes.find(local); at != std::string::npos; at = bytes.find(local, at + 4), ++marked)
        bytes[at + 6] = static_cast<char>(bytes[at + 6] | 0x41);  // encrypted, strong encryption
    // The flags sit two bytes later here than in a local header, because a central record has an
    // extra two-byte version field in front of them.
    for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4), ++marked)
        bytes[at + 8] = static_cast<char>(bytes[at + 8] | 0x41);
    Write_All(path, bytes);
    // False when no header was found, so the caller's ASSERT_TRUE stops a test that would
    // otherwise run on an unpatched pack.
    return marked > 0;
}

// Sets the uncompressed size every header of a plain zip's entries declares.
bool Claim_Size(const std::string& path, uint32_t size) {
    std::string bytes = Read_All(path);
    const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    // Zip numbers are little-endian, lowest byte first: 104857600 is 0x06400000 and goes in as 00
    // 00 40 06.
    const auto put = [&bytes, size](size_t at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    int claimed = 0;
    // The uncompressed size is at offset 22 of a local header and at 24 of a central record. The
    // compressed size just before it stays true, so the entry's data can still be located.
    for (size_t at = bytes.find(local); at != std::string::npos; at = bytes.find(local, at + 4), ++claimed)
        put(at + 22);
    for (size_t at = bytes.find(central); at != std::string::npos;
         at = bytes.find(central, at + 4), ++claimed)
        put(at + 24);
    Write_All(path, bytes);
    return claimed > 0;
}

}  // namespace

TEST_P(Pack_Reader_Locked, AWrongPasswordIsSaidOnceAndTheDiskServes) {
    const std::map<std::string, std::string> entries = {
        {"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "d"}, {"e.txt", "e"}};
    ASSERT_TRUE(Make_Pack("locked.px", entries, "another password", GetParam()));
    ASSERT_TRUE(Make_Pack("open.px", {{"b.txt", "from the open pack"}}, k_Password, GetParam()));
    ASSERT_TRUE(Harness_Media::Write_File("a.txt", "from disk"));

    ASSERT_TRUE(files_.Attach("open.px", k_Password));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log_.empty()) << log_.front();
    // Attaching succeeds even with the wrong password. As the newest pack this one is asked first,
    // so b.txt coming from open.px shows that the search moves on to older packs.
    ASSERT_TRUE(files_.Attach("locked.px", k_Password));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Load("a.txt"), "from disk");
        EXPECT_EQ(Load("b.txt"), "from the open pack");
        // These names exist only in the locked pack, so with neither another pack nor the disk to
        // serve them nothing comes back.
        for (const char* name : {"c.txt", "d.txt", "e.txt"}) EXPECT_EQ(Load(name), "<null>") << name;
    }
    // Ten loads over two rounds leave one line for the whole pack, not one for each entry or load.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "Pack 'locked.px': wrong password; its files come from elsewhere");
}

INSTANTIATE_TEST_SUITE_P(Encryption, Pack_Reader_Locked,
                         testing::Values(ZIP_EM_AES_256, ZIP_EM_TRAD_PKWARE, k_Sealed),
                         [](const testing::TestParamInfo<zip_uint16_t>& info) {
                             // Becomes the suffix of the test's name, so gtest needs it to be
                             // unique for each scheme and made of letters, digits and underscores.
                             return std::string(Scheme_Name(info.param));
                         });

TEST_F(Pack_Reader, AnEntryInAnUnsupportedEncryptionIsUnreadableAndTheDiskServes) {
    // Packed without encryption: only the flags will claim it, so the refusal comes from the
    // headers and not from the password.
    ASSERT_TRUE(Make_Pack("strong.px", {{"a.txt", "from pack"}}, k_Password, ZIP_EM_NONE));
    ASSERT_TRUE(Mark_Strongly_Encrypted("strong.px"));
    ASSERT_TRUE(Harness_Media::Write_File("a.txt", "from disk"));
    ASSERT_TRUE(files_.Attach("strong.px", k_Password));
    // Every attempt used to leak inside libzip; the sanitizer run's leak check holds this to none.
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(Load("a.txt"), "from disk");
    // Three loads, three lines: unlike a wrong password, an unreadable entry is reported again at
    // each attempt.
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0], "Pack 'strong.px': 'a.txt' is unreadable: its encryption is not supported");
}

TEST_F(Pack_Reader, ADamagedOrMovedSealedEntryIsRefusedAndTheDiskServes) {
    std::unique_ptr<Pack_Cipher> cipher = Pack_Cipher::Create(k_Password);
    ASSERT_NE(cipher, nullptr);
    const std::string text(300, 'x');
    std::vector<uint8_t> sealed;
    // Sealed under the name "a.txt". The last row below stores the same intact bytes as "b.txt",
    // and its refusal shows that the seal is bound to the name.
    ASSERT_TRUE(
        cipher->Seal_File("a.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size(), &sealed));
    struct Damage {
        const char* what;
        std::string name;  // the entry's name in the zip
        size_t flip;       // byte to flip, or npos
        size_t keep;       // bytes kept
    };
    const std::vector<Damage> damages = {
        {"undamaged", "a.txt", std::string::npos, sealed.size()},
        {"flipped nonce", "a.txt", 0, sealed.size()},
        {"flipped text", "a.txt", Pack_Cipher::k_Nonce_Size + 2, sealed.size()},
        {"flipped tag", "a.txt", sealed.size() - 1, sealed.size()},
        {"cut short", "a.txt", std::string::npos, sealed.size() - 1},
        {"shorter than its frame", "a.txt", std::string::npos, Pack_Cipher::k_Overhead - 1},
        {"under another name", "b.txt", std::string::npos, sealed.size()},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each row starts from a fresh copy of the intact bytes. Cutting comes before flipping, so
        // a row's flip must be below its keep.
        std::vector<uint8_t> bytes(sealed.begin(), sealed.begin() + static_cast<long>(damage.keep));
        // XOR with a nonzero mask changes the byte whatever its value, which matters as the nonce
        // and tag bytes aren't known beforehand.
        if (damage.flip != std::string::npos) bytes[damage.flip] ^= 0x20;
        int error = 0;
        zip_t* zip = zip_open("damaged.px", ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        // The final 0 leaves the buffer with the caller. libzip reads it only when zip_close
        // writes the archive, so bytes must live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, damage.name.c_str(), source, 0), 0);
        ASSERT_TRUE(cipher->Set_Comment(zip));
        ASSERT_EQ(zip_close(zip), 0);
        ASSERT_TRUE(Harness_Media::Write_File(damage.name, "from disk"));

        log_.clear();
        // Drops the previous row's pack, so that only the one just written can answer.
        files_.Remove_All();
        ASSERT_TRUE(files_.Attach("damaged.px", k_Password));
        // Compares pointers, not text: each row has its own literal, so this holds for the first
        // row alone. That row proves the pack is readable when intact, without which the refusals
        // would prove little.
        if (damage.what == damages[0].what) {
            EXPECT_EQ(Load("a.txt"), text);
            EXPECT_TRUE(log_.empty());
            continue;
        }
        EXPECT_EQ(Load(damage.name.c_str()), "from disk");
        ASSERT_EQ(log_.size(), 1u);
        // rfind from position 0 is a starts-with test. Only the pack and entry are checked, since
        // the reason after them may differ with the damage.
        EXPECT_EQ(log_[0].rfind("Pack 'damaged.px': '" + damage.name + "' ", 0), 0u) << log_[0];
    }
}

// A size in the pack is only a claim, yet a buffer of it is taken before the bytes are read: an
// entry claiming more than a file may have is refused unread, in one line (no wrong password said
// for it either), and the disk serves.
TEST_F(Pack_Reader, AnEntryClaimingMoreThanAFileMayHaveIsRefusedUnread) {
    constexpr uint32_t k_Claim = 100u << 20;
    // Should the limit ever be raised past the claim, the build stops here instead of the test
    // failing in a puzzling way.
    static_assert(k_Claim > Pack_Files::k_Max_File_Size);
    // A plain zip whose directory claims the size.
    ASSERT_TRUE(Make_Pack("plain.px", {{"big.txt", "a few bytes"}}, nullptr, ZIP_EM_NONE));
    ASSERT_TRUE(Claim_Size("plain.px", k_Claim));
    // An encrypted one: the password check at attach passes it over too, rather than read it.
    ASSERT_TRUE(Make_Pack("encrypted.px", {{"big.txt", "a few bytes"}}, k_Password, ZIP_EM_AES_128));
    ASSERT_TRUE(Claim_Size("encrypted.px", k_Claim));
    // A sealed entry whose own header claims it, over a payload that inflates to a few bytes.
    std::unique_ptr<Pack_Cipher> cipher = Pack_Cipher::Create(k_Password);
    ASSERT_NE(cipher, nullptr);
    std::vector<uint8_t> plain(Pack_Cipher::k_Plain_Header_Size + 64);
    // In and out: compress takes the room available, 64 bytes here, and leaves the length it
    // wrote, to which the buffer is then trimmed.
    uLongf deflated = plain.size() - Pack_Cipher::k_Plain_Header_Size;
    ASSERT_EQ(compress(plain.data() + Pack_Cipher::k_Plain_Header_Size, &deflated,
                       reinterpret_cast<const Bytef*>("a few bytes"), 11),
              Z_OK);
    plain.resize(Pack_Cipher::k_Plain_Header_Size + deflated);
    plain[0] = 1;  // deflated
    // The header is the method byte followed by the size in four little-endian bytes.
    for (int i = 0; i < 4; ++i) plain[1 + i] = static_cast<uint8_t>(k_Claim >> (8 * i));
    // Seal_Plain seals the header as given, so the false size carries a valid tag and the refusal
    // must come from the claim itself, not from damage.
    const std::vector<uint8_t> sealed = cipher->Seal_Plain("big.txt", plain);
    int error = 0;
    zip_t* zip = zip_open("sealed.px", ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    ASSERT_GE(zip_file_add(zip, "big.txt", zip_source_buffer(zip, sealed.data(), sealed.size(), 0), 0), 0);
    ASSERT_TRUE(cipher->Set_Comment(zip));
    ASSERT_EQ(zip_close(zip), 0);
    ASSERT_TRUE(Harness_Media::Write_File("big.txt", "from disk"));

    for (const char* pack : {"plain.px", "encrypted.px", "sealed.px"}) {
        SCOPED_TRACE(pack);
        log_.clear();
        files_.Remove_All();
        ASSERT_TRUE(files_.Attach(pack, k_Password));
        EXPECT_EQ(Load("big.txt"), "from disk");
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0], "Pack '" + std::string(pack) + "': 'big.txt' claims " + std::to_string(k_Claim) +
                               " bytes, more than the " + std::to_string(Pack_Files::k_Max_File_Size) +
                               " a file may have");
    }
}

// Plain texts a sealed entry may carry once its tag checks out: only a well-formed one reads.
TEST(Pack_Cipher, UnsealsOnlyAWellFormedHeaderAndPayload) {
    std::unique_ptr<Pack_Cipher> cipher = Pack_Cipher::Create(k_Password);
    ASSERT_NE(cipher, nullptr);
    std::vector<uint8_t> deflated(64);
    uLongf deflated_size = deflated.size();
    ASSERT_EQ(compress(deflated.data(), &deflated_size, reinterpret_cast<const Bytef*>("abcabc"), 6), Z_OK);
    deflated.resize(deflated_size);
    // Size and payload are passed separately, so a row can declare a size its payload doesn't
    // have.
    auto plain = [](uint8_t method, uint32_t size, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes(Pack_Cipher::k_Plain_Header_Size + payload.size());
        bytes[0] = method;
        for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(size >> (8 * i));
        std::copy(payload.begin(), payload.end(), bytes.begin() + Pack_Cipher::k_Plain_Header_Size);
        return bytes;
    };
    // A complete stream with one byte too many: it still inflates to the declared 6 bytes, so only
    // a check for leftover input can refuse it.
    std::vector<uint8_t> trailing = deflated;
    trailing.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> plain;
        const char* expected;  // null when refused
    } cases[] = {
        {"stored", plain(0, 3, {'a', 'b', 'c'}), "abc"},
        {"empty", plain(0, 0, {}), ""},
        {"deflated", plain(1, 6, deflated), "abcabc"},
        {"stored, size too large", plain(0, 4, {'a', 'b', 'c'}), nullptr},
        {"stored, size too small", plain(0, 2, {'a', 'b', 'c'}), nullptr},
        {"unknown method", plain(2, 3, {'a', 'b', 'c'}), nullptr},
        {"deflated, size too small", plain(1, 5, deflated), nullptr},
        {"deflated, size too large", plain(1, 7, deflated), nullptr},
        {"deflated, bytes after the stream", plain(1, 6, trailing), nullptr},
        {"deflated, not a stream", plain(1, 3, {'a', 'b', 'c'}), nullptr},
        {"over the size limit", plain(1, 100001, deflated), nullptr},
        {"no header", {0, 1}, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Sealed under the same name that Unseal is given, so the tag holds and the outcome
        // depends on the plain text alone.
        std::vector<uint8_t> sealed = cipher->Seal_Plain("x", test.plain);
        ASSERT_FALSE(sealed.empty());
        uint32_t size = 0;
        std::string error;
        // The limit is 100000, which the 100001 row exceeds by one.
        uint8_t* data = cipher->Unseal("x", &sealed, 100000, &size, &error);
        if (!test.expected) {
            EXPECT_EQ(data, nullptr);
            EXPECT_FALSE(error.empty());
            // Does nothing for the expected null; it matters only if a buffer came back after all,
            // so a failed check doesn't also leak.
            std::free(data);
            continue;
        }
        ASSERT_NE(data, nullptr) << error;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), test.expected);
        // The buffer holds one byte beyond size, a terminating zero, and this applies to the empty
        // entry too, which must give a non-null buffer of size 0.
        EXPECT_EQ(data[size], 0);
        std::free(data);
    }
}
