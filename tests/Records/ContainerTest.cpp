/*
 * Tests the record layer: the CRC-32 checksum against its table rule and standard check values,
 * the key-and-index scrambler, and the measurement container that joins registered streams into
 * one file. The helpers save a list of texts as sections through TMeasurementFile, and load a file
 * back into a chosen number of fresh streams, so each test states only the texts and the reader's
 * stream count. A saved file is the scrambled section bytes, one little-endian 32-bit size per
 * section, the section count, a masked checksum over everything before it, and two magic bytes.
 * The rejection table damages a sealed file, resealing where a change must get past the checksum.
 * The disk tests lower process limits to force failed saves, and check that the old file stays as
 * it was.
 */
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

#include "Records/Checksum.h"
#include "Records/MeasurementFile.h"
#include "Records/SimpleCrypter.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// The tests index this key modulo 19 when predicting scrambled bytes.
constexpr char kKey[] = "#QUIET&VAULT+ROPE@X";

// Reads four bytes at At as a little-endian 32-bit value. The top byte is widened to uint32 before
// its shift, so shifting into bit 31 stays unsigned.
std::uint32_t ReadLE32(const std::vector<std::uint8_t>& Data, std::size_t At) {
    return Data[At] | (Data[At + 1] << 8) | (Data[At + 2] << 16) |
           (static_cast<std::uint32_t>(Data[At + 3]) << 24);
}

// Writes Value's four bytes lowest first at At, the inverse of ReadLE32; At + 3 must lie inside
// Data.
void WriteLE32(std::vector<std::uint8_t>& Data, std::size_t At, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Data[At + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

// Recomputes the checksum field after a deliberate change, so that the checks behind the
// checksum can be reached.
void Reseal(std::vector<std::uint8_t>& File) {
    // The trailer ends with the four-byte checksum field and two magic bytes, so the field starts
    // six bytes before the end and covers everything before it.
    const std::size_t Field = File.size() - 6;
    WriteLE32(File, Field, ComputeChecksum({File.data(), Field}) ^ kChecksumMask);
}

// Each text becomes one in-memory stream, registered in order. Streams is fully built before Add
// takes addresses, because growing the vector afterwards would move them.
std::vector<std::uint8_t> SaveSections(const std::vector<std::string>& Sections) {
    std::vector<TMemoryStream> Streams;
    for (const std::string& Text : Sections)
        Streams.emplace_back(Bytes(Text));
    TMeasurementFile File;
    for (TMemoryStream& Stream : Streams)
        File.Add(&Stream);
    TMemoryStream Data;
    File.SaveToStream(Data);
    return Data.Bytes();
}

// Loads File into Registered fresh streams; returns the result and the streams' contents.
bool LoadSections(const std::vector<std::uint8_t>& FileBytes, std::size_t Registered,
                  std::vector<std::string>* Contents = nullptr) {
    // The vector is sized once, so the addresses registered with Add stay valid during the load.
    std::vector<TMemoryStream> Streams(Registered);
    TMeasurementFile File;
    for (TMemoryStream& Stream : Streams)
        File.Add(&Stream);
    TMemoryStream Data(FileBytes);
    const bool Ok = File.LoadFromStream(Data);
    if (Contents != nullptr) {
        Contents->clear();
        for (const TMemoryStream& Stream : Streams) {
            // After a load, every stream must be rewound to position 0 and hold exactly its
            // section's bytes.
            EXPECT_EQ(Stream.Position(), 0u);
            Contents->emplace_back(Stream.Bytes().begin(), Stream.Bytes().end());
        }
    }
    return Ok;
}

// Rebuilds each entry bit by bit with the reflected polynomial 0xEDB88320: eight times per byte
// value, shift right and XOR the polynomial when the low bit was set.
TEST(Checksum, TableIsTheCrc32TableOfItsRule) {
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t Entry = n;
        for (int Bit = 0; Bit < 8; ++Bit)
            Entry = (Entry & 1) ? (Entry >> 1) ^ 0xEDB88320u : Entry >> 1;
        EXPECT_EQ(kChecksumTable[n], Entry) << "entry " << n;
    }
}

TEST(Checksum, MatchesThePublishedCrc32CheckValues) {
    EXPECT_EQ(ComputeChecksum(Bytes("123456789")), 0xCBF43926u);
    // The empty input gives 0 because the register starts at all ones and the result is inverted
    // again.
    EXPECT_EQ(ComputeChecksum(Bytes("")), 0u);
    EXPECT_EQ(ComputeChecksum(Bytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

// Lengths around multiples of eight exercise both the bulk steps and the leftover bytes. The
// reference loop is the bytewise table CRC with the same start value and final inversion, and seed
// 11 makes the data repeatable.
TEST(Checksum, EightByteStepsAgreeWithTheBytewiseRule) {
    std::mt19937 Random(11);
    for (std::size_t Length : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 1000u, 4099u}) {
        std::vector<std::uint8_t> Data(Length);
        for (std::uint8_t& Byte : Data)
            Byte = static_cast<std::uint8_t>(Random());
        std::uint32_t Crc = 0xFFFFFFFFu;
        for (const std::uint8_t Byte : Data)
            Crc = kChecksumTable[(Crc ^ Byte) & 0xFFu] ^ (Crc >> 8);
        EXPECT_EQ(ComputeChecksum(Data), Crc ^ 0xFFFFFFFFu) << Length;
    }
}

// The 3 × 19 × 256 + 5 bytes pass through the whole key and index cycles several times. Scrambling
// a tail from its Offset must give the same bytes as the whole run from that offset, including
// 4864 = 19 × 256 and offsets beyond it.
TEST(SimpleCrypter, ScramblingFromAnOffsetContinuesTheSameRun) {
    std::vector<std::uint8_t> Whole(3 * 19 * 256 + 5, 0x5A);
    TSimpleCrypter::Scramble(Whole);
    for (std::size_t Offset : {1u, 18u, 255u, 4864u, 9000u}) {
        std::vector<std::uint8_t> Part(Whole.size() - Offset, 0x5A);
        TSimpleCrypter::Scramble(Part, Offset);
        EXPECT_TRUE(std::equal(Part.begin(), Part.end(), Whole.begin() + static_cast<long>(Offset)))
            << Offset;
    }
}

// Zeros expose the pad: output byte n is key byte n mod 19 XOR n mod 256. Byte 19 repeats key byte
// 0 with index 19, and byte 256 uses key byte 256 mod 19 = 9 with index term 0.
TEST(SimpleCrypter, ScramblesWithKeyAndIndexAndRestoresOnSecondPass) {
    TMemoryStream Plain(std::vector<std::uint8_t>(6000, 0));
    TMemoryStream Cipher;
    TSimpleCrypter::Encrypt(Plain, Cipher);
    ASSERT_EQ(Cipher.Size(), 6000u);
    EXPECT_EQ(Cipher.Position(), 0u);
    for (std::size_t n = 0; n < 6000; ++n)
        ASSERT_EQ(Cipher.Bytes()[n], static_cast<std::uint8_t>(kKey[n % 19]) ^ (n % 256)) << n;
    EXPECT_EQ(Cipher.Bytes()[19], '#' ^ 19);     // key byte 0 again
    EXPECT_EQ(Cipher.Bytes()[256], kKey[9] ^ 0); // index term 0 again
    // In place, twice: the input comes back.
    TMemoryStream Same(Cipher.Bytes());
    // With the same stream as source and target at position 17, Decrypt still restores every byte
    // from 0 and leaves the position at 0.
    Same.SetPosition(17);
    TSimpleCrypter::Decrypt(Same, Same);
    EXPECT_EQ(Same.Bytes(), Plain.Bytes());
    EXPECT_EQ(Same.Position(), 0u);
}

// For "abc" and "de" the file is 5 scrambled bytes, then sizes 3 and 2 at 5 and 9, count 2 at 13,
// the masked checksum of the first 17 bytes at 17, and magic at 21 and 22. That makes 5 + 8 + 10 =
// 23 bytes, and the sections are scrambled as one run from offset 0.
TEST(MeasurementFile, WritesTheDocumentedLayout) {
    const std::vector<std::uint8_t> File = SaveSections({"abc", "de"});
    ASSERT_EQ(File.size(), 5u + 4 * 2 + 10);
    TMemoryStream Sections(Bytes("abcde"));
    TSimpleCrypter::Encrypt(Sections, Sections);
    EXPECT_TRUE(std::equal(Sections.Bytes().begin(), Sections.Bytes().end(), File.begin()));
    EXPECT_EQ(ReadLE32(File, 5), 3u);
    EXPECT_EQ(ReadLE32(File, 9), 2u);
    EXPECT_EQ(ReadLE32(File, 13), 2u);
    EXPECT_EQ(ReadLE32(File, 17), ComputeChecksum({File.data(), 17}) ^ kChecksumMask);
    EXPECT_EQ(File[21], 'Q');
    EXPECT_EQ(File[22], 'J');
}

// The second section is 3 MiB plus 17 bytes with a position-dependent pattern, so a dropped,
// repeated or shifted block would change the contents.
TEST(MeasurementFile, RoundTripLeavesStreamsAtZeroWithExactlyTheirBytes) {
    std::string Large(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < Large.size(); ++i)
        Large[i] = static_cast<char>(i * 7 + i / 256);
    std::vector<std::string> Contents;
    ASSERT_TRUE(LoadSections(SaveSections({"first section", Large}), 2, &Contents));
    EXPECT_EQ(Contents[0], "first section");
    EXPECT_EQ(Contents[1], Large);
}

// With two streams and one section the load succeeds, but the second stream stays empty, so
// reading a 32-bit value from it throws.
TEST(MeasurementFile, ReaderWithMoreStreamsThanSectionsLoads) {
    std::vector<std::string> Contents;
    ASSERT_TRUE(LoadSections(SaveSections({"only"}), 2, &Contents));
    EXPECT_EQ(Contents[0], "only");
    TMemoryStream Second(Bytes(Contents[1]));
    EXPECT_THROW(Second.ReadUInt32(), EReadError);
}

// Empty texts produce no section, so "second" is the only section and one registered stream
// suffices.
TEST(MeasurementFile, SkippedEmptySectionsMoveTheFollowingOnesUp) {
    std::vector<std::string> Contents;
    ASSERT_TRUE(LoadSections(SaveSections({"", "second"}), 1, &Contents));
    EXPECT_EQ(Contents[0], "second");
}

// With both sections empty, only the 10-byte trailer is left, with count 0 at its start, and such
// a file is refused.
TEST(MeasurementFile, ContainerWithoutSectionsIsTenBytesAndDoesNotLoad) {
    const std::vector<std::uint8_t> File = SaveSections({"", ""});
    ASSERT_EQ(File.size(), 10u);
    EXPECT_EQ(ReadLE32(File, 0), 0u);
    EXPECT_FALSE(LoadSections(File, 2));
}

// One row of the rejection table: the test name, the change made to a sealed file, and how many
// streams the reader registers.
struct TRejection {
    const char* Name;
    std::function<void(std::vector<std::uint8_t>&)> Damage;
    std::size_t Registered;
};

class MeasurementFileRejects : public testing::TestWithParam<TRejection> {};

// The undamaged file must load first, so each failure is caused by the row's Damage or reader
// count alone.
TEST_P(MeasurementFileRejects, DamagedOrMismatchedFile) {
    std::vector<std::uint8_t> File = SaveSections({"section zero", "section one!"});
    ASSERT_TRUE(LoadSections(File, 2));
    GetParam().Damage(File);
    EXPECT_FALSE(LoadSections(File, GetParam().Registered));
}

// The sealed file above: 24 section bytes, sizes 12 and 12 at 24 and 28, count at 32,
// checksum field at 36, magic at 40.
const TRejection kRejections[] = {
    {"Empty", [](auto& F) { F.clear(); }, 2},
    {"FiveBytes", [](auto& F) { F.resize(5); }, 2},
    {"TrailerOnly", [](auto& F) { F.erase(F.begin(), F.end() - 6); }, 2},
    {"WrongMagic", [](auto& F) { F.back() = 'K'; }, 2},
    {"MagicSwapped", [](auto& F) { std::swap(F[40], F[41]); }, 2},
    {"ChecksumChanged", [](auto& F) { F[36] ^= 0x01; }, 2},
    {"CountTooLarge",
     [](auto& F) {
         // 1000 sections cannot fit a 42-byte file. Reseal keeps the checksum valid, so the count
         // check itself must refuse the file.
         WriteLE32(F, 32, 1000);
         Reseal(F);
     },
     2},
    {"CountHuge",
     [](auto& F) {
         WriteLE32(F, 32, 0xFFFFFFFFu);
         Reseal(F);
     },
     2},
    {"CountZero",
     [](auto& F) {
         WriteLE32(F, 32, 0);
         Reseal(F);
     },
     2},
    {"SizesTooSmall",
     [](auto& F) {
         // Sizes 12 + 11 = 23 are one short of the 24 section bytes.
         WriteLE32(F, 28, 11);
         Reseal(F);
     },
     2},
    {"SizesTooLarge",
     [](auto& F) {
         // Sizes 13 + 12 = 25 are one more than the 24 section bytes.
         WriteLE32(F, 24, 13);
         Reseal(F);
     },
     2},
    {"SizesOverflow32Bits",
     [](auto& F) {
         // 0xFFFFFFF9 + 31 = 2^32 + 24, so a 32-bit sum of these sizes equals the 24 section
         // bytes; the load must still fail.
         WriteLE32(F, 24, 0xFFFFFFF9u);
         WriteLE32(F, 28, 31);
         Reseal(F);
     },
     2},
    {"TooManySectionsForReader", [](auto&) {}, 1},
    {"NoStreamsRegistered", [](auto&) {}, 0},
};

// The row's Name becomes the test's name, so a failure names its row, such as WrongMagic.
INSTANTIATE_TEST_SUITE_P(Table, MeasurementFileRejects, testing::ValuesIn(kRejections),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every byte before the checksum field is flipped by 0x01, 0x80 and 0xFF without resealing, and
// each change must make the load fail, whether it hits section bytes, sizes or the count.
TEST(MeasurementFile, RejectsAnySingleChangedByteBeforeTheChecksumField) {
    const std::vector<std::uint8_t> File = SaveSections({"<File>measurement</File>", "points"});
    const std::size_t ChecksumField = File.size() - 6;
    for (std::size_t At = 0; At < ChecksumField; ++At) {
        for (const std::uint8_t Flip : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> Damaged = File;
            Damaged[At] ^= Flip;
            ASSERT_FALSE(LoadSections(Damaged, 2)) << "byte " << At << " flip " << int(Flip);
        }
    }
}

// The second registered stream is null while the file has two sections, and the load must report
// failure.
TEST(MeasurementFile, RejectsANullStreamAmongTheSectionsRead) {
    const std::vector<std::uint8_t> Saved = SaveSections({"a", "b"});
    TMemoryStream First;
    TMeasurementFile File;
    File.Add(&First);
    File.Add(nullptr);
    TMemoryStream Data(Saved);
    EXPECT_FALSE(File.LoadFromStream(Data));
}

// After the save, the folder holds only the target file. Loading refuses both a missing path and a
// path that names a folder.
TEST(MeasurementFile, SavesToDiskAndLoadsBack) {
    TTempFolder Folder;
    TMemoryStream A(Bytes("alpha")), B(Bytes("beta"));
    TMeasurementFile Writer;
    Writer.Add(&A);
    Writer.Add(&B);
    ASSERT_TRUE(Writer.SaveToFile(Folder / "run.kyr1"));
    EXPECT_EQ(test::FolderEntries(Folder.Path()), std::vector<std::string>{"run.kyr1"});
    TMemoryStream RA, RB;
    TMeasurementFile Reader;
    Reader.Add(&RA);
    Reader.Add(&RB);
    ASSERT_TRUE(Reader.LoadFromFile(Folder / "run.kyr1"));
    EXPECT_EQ(RA.Bytes(), Bytes("alpha"));
    EXPECT_EQ(RB.Bytes(), Bytes("beta"));
    TMeasurementFile Missing;
    Missing.Add(&RA);
    EXPECT_FALSE(Missing.LoadFromFile(Folder / "absent.kyr1"));
    EXPECT_FALSE(Missing.LoadFromFile(Folder.Path()));
}

// Saves Text as a one-section file at Path and returns whether the save succeeded.
bool SaveOne(const std::filesystem::path& Path, const std::string& Text) {
    TMemoryStream Section(Bytes(Text));
    TMeasurementFile File;
    File.Add(&Section);
    return File.SaveToFile(Path);
}

// The cases are a parent that is a plain file, a parent that does not exist, and a target path
// taken by a folder; all three must fail.
TEST(MeasurementFile, FailedSaveToAnImpossiblePathReportsFailure) {
    TTempFolder Folder;
    WriteBytes(Folder / "plain", Bytes("not a folder"));
    EXPECT_FALSE(SaveOne(Folder / "plain" / "run.kyr1", "x"));
    EXPECT_FALSE(SaveOne(Folder / "missing" / "run.kyr1", "x"));
    // A folder in the way of the target is not replaced.
    std::filesystem::create_directory(Folder / "run.kyr1");
    EXPECT_FALSE(SaveOne(Folder / "run.kyr1", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "run.kyr1"));
}

// Lowers one resource limit of this process while it lives. Limits bind the superuser too,
// unlike file permissions, so the failures they cause happen wherever the tests run. A write
// past the file size limit then fails with EFBIG instead of ending the process by SIGXFSZ.
class TResourceLimit {
public:
    // SIGXFSZ is ignored before the limit drops and its handler is restored after the limit is
    // raised again. Only the soft limit changes, so the destructor can put the saved value back.
    // If getrlimit fails, nothing is lowered and Lowered stays false.
    TResourceLimit(int Resource, rlim_t Limit) : FResource(Resource) {
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(FResource, &FSaved) != 0)
            return;
        rlimit Lowered = FSaved;
        Lowered.rlim_cur = Limit;
        FLowered = setrlimit(FResource, &Lowered) == 0;
    }
    ~TResourceLimit() {
        if (FLowered)
            setrlimit(FResource, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }
    TResourceLimit(const TResourceLimit&) = delete;
    TResourceLimit& operator=(const TResourceLimit&) = delete;

    bool Lowered() const { return FLowered; }

private:
    int FResource;
    // The limits as they were before the change, restored by the destructor.
    rlimit FSaved{};
    bool FLowered = false;
    // The SIGXFSZ disposition in force before construction.
    void (*FHandler)(int) = SIG_DFL;
};

// A save that fails, before it writes or in the middle of writing, leaves the old file as
// it was and no temporary file beside it.
TEST(MeasurementFile, FailedSaveLeavesTheOldFileAsItWas) {
    struct TCase {
        const char* Name;
        int Resource;
        rlim_t Limit;
    };
    // With no descriptors allowed, nothing can be opened. Under the 64-byte size limit, the old
    // 25-byte file (11 text + 4 size + 10 trailer) fits, but the new 4110-byte one does not.
    const TCase Cases[] = {
        {"no file can be opened, not even the temporary one", RLIMIT_NOFILE, 0},
        {"the new, larger file cannot be written past 64 bytes", RLIMIT_FSIZE, 64},
    };
    for (const TCase& Case : Cases) {
        // Failure messages name the case being run.
        SCOPED_TRACE(Case.Name);
        TTempFolder Folder;
        const auto Target = Folder / "run.kyr1";
        ASSERT_TRUE(SaveOne(Target, "old content"));
        const std::vector<std::uint8_t> Old = ReadBytes(Target);
        bool Saved = true;
        {
            // The inner scope ends the limit before ReadBytes and FolderEntries, which must open
            // files again.
            const TResourceLimit Limit(Case.Resource, Case.Limit);
            ASSERT_TRUE(Limit.Lowered());
            Saved = SaveOne(Target, std::string(4096, 'n'));
        }
        EXPECT_FALSE(Saved);
        EXPECT_EQ(ReadBytes(Target), Old);
        EXPECT_EQ(test::FolderEntries(Folder.Path()), std::vector<std::string>{"run.kyr1"});
    }
}

// The replaced file had owner read-write and group read only, and the new file must carry exactly
// those bits.
TEST(MeasurementFile, SaveKeepsThePermissionsOfTheReplacedFile) {
    TTempFolder Folder;
    const auto Target = Folder / "run.kyr1";
    ASSERT_TRUE(SaveOne(Target, "old"));
    std::filesystem::permissions(Target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    ASSERT_TRUE(SaveOne(Target, "new"));
    EXPECT_EQ(std::filesystem::status(Target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

} // namespace
} // namespace kyr5
