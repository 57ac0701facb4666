// The durable file: a payload read back as written, every damaged byte caught and the file set
// aside with one line, and nothing at the path or the temporary name that could hang it or lead
// its write elsewhere.
#include "engine/io/DurableFile.h"

#include <sys/stat.h>

#include <unistd.h>

#include "tests/engine/io/IoTestSupport.h"

namespace {

using engine::DurableFile;
using iotest::exists;
using iotest::readFile;
using iotest::writeFile;

const std::string kPayload = "game 0\nscore 42\nend\n";

// Walks one file through its life: missing, written, overwritten with nothing, removed. A missing
// file is an answer of its own and not damage, so nothing is set aside for it.
TEST(DurableFile, ReadsBackWhatItWroteAndAMissingFileIsAFreshStart) {
    iotest::TempFolder folder;
    DurableFile file(folder / "kept", "kept");
    // A marker text: if it is still there after a read, the read did not write to its output.
    std::string out = "untouched";
    EXPECT_EQ(file.read(out), DurableFile::Read::Missing);
    EXPECT_EQ(out, "untouched");

    ASSERT_TRUE(file.write(kPayload));
    EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
    EXPECT_EQ(out, kPayload);
    // The temporary file must be gone once a write has succeeded.
    EXPECT_FALSE(exists(folder / "kept.tmp"));

    // An empty payload is still a payload. On disk it differs from a file of no bytes, which the
    // test of short files expects to be damaged.
    ASSERT_TRUE(file.write(""));
    EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
    EXPECT_EQ(out, "");

    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(exists(folder / "kept"));
    // Removing a file that is already gone also counts as success.
    EXPECT_TRUE(file.remove());
}

TEST(DurableFile, EveryChangedByteIsCaughtAndTheFileKeptAsideWithOneLine) {
    // One folder serves the whole loop on purpose: the damaged files pile up in it, so the one for
    // byte 0 gets number 1, the one for byte 1 number 2, and so on.
    iotest::TempFolder folder;
    const std::string good = DurableFile::encode("kept", kPayload);
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // XOR with a value other than zero changes the byte whatever it was: 'g' (0x67) becomes
        // 'C' (0x43), for example. Header and payload bytes are all tried in turn.
        bad[i] = static_cast<char>(bad[i] ^ 0x24);
        writeFile(folder / "kept", bad);
        // Made anew in each round, so the count below covers this one read only.
        iotest::LogCapture log;
        DurableFile file(folder / "kept", "kept");
        std::string out = "untouched";
        ASSERT_EQ(file.read(out), DurableFile::Read::SetAside) << "byte " << i;
        EXPECT_EQ(out, "untouched");
        // Stops the test here if the count is wrong, because the next line reads the first entry.
        ASSERT_EQ(log.lines().size(), 1u) << "byte " << i;
        EXPECT_NE(log.lines()[0].find("is damaged"), std::string::npos) << log.lines()[0];
        EXPECT_FALSE(exists(folder / "kept"));
        // Each damaged file goes to a name of its own, and a later write starts afresh.
        EXPECT_EQ(readFile(folder / ("kept.damaged-" + std::to_string(i + 1))), bad);
        ASSERT_TRUE(file.write(kPayload));
        EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
    }
}

TEST(DurableFile, ShortLongAndForeignFilesAreDamaged) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The short and padded cases are cut from this valid encoding, so the changed length is all
    // that is wrong with them.
    const std::string good = DurableFile::encode("kept", kPayload);
    // The last two encoded cases are well formed in themselves. One carries the name "other" where
    // "kept" is asked for, and the other holds 300 * 1024 = 307200 bytes of payload, so it has to
    // be refused for its size.
    const std::vector<Case> cases = {
        {"empty", ""},           {"cut short", good.substr(0, good.size() - 3)},
        {"padded", good + "x"},  {"another kind", DurableFile::encode("other", kPayload)},
        {"no header", kPayload}, {"too large", DurableFile::encode("kept", std::string(300 * 1024, 'a'))},
    };
    for (const Case& c : cases) {
        // A new folder for each case, which is why the number is 1 every time.
        iotest::TempFolder folder;
        writeFile(folder / "kept", c.bytes);
        iotest::LogCapture log;
        std::string out;
        EXPECT_EQ(DurableFile(folder / "kept", "kept").read(out), DurableFile::Read::SetAside) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_TRUE(exists(folder / "kept.damaged-1")) << c.what;
    }
}

TEST(DurableFile, AFifoAtThePathIsSetAsideWithoutBlocking) {
    iotest::TempFolder folder;
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "kept").c_str(), 0644), 0);
    iotest::LogCapture log;
    DurableFile file(folder / "kept", "kept");
    std::string out;
    EXPECT_EQ(file.read(out), DurableFile::Read::SetAside);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("a FIFO"), std::string::npos) << log.lines()[0];
    // With the FIFO moved away the path is free again, and the write leaves an ordinary file
    // there.
    ASSERT_TRUE(file.write(kPayload));
    EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
}

TEST(DurableFile, ALinkAtTheTemporaryNameIsReplacedNotFollowed) {
    iotest::TempFolder folder;
    writeFile(folder / "elsewhere", "precious");
    // A write that opened the temporary name through this link would overwrite "elsewhere".
    ASSERT_EQ(::symlink((folder / "elsewhere").c_str(), (folder / "kept.tmp").c_str()), 0);
    DurableFile file(folder / "kept", "kept");
    ASSERT_TRUE(file.write(kPayload));
    EXPECT_EQ(readFile(folder / "elsewhere"), "precious");
    std::string out;
    EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
    EXPECT_EQ(out, kPayload);
}

TEST(DurableFile, ALinkAtThePathIsNotReadThrough) {
    iotest::TempFolder folder;
    // The link's target is a valid file of the right kind, so the link itself is the only ground
    // for refusing it.
    writeFile(folder / "elsewhere", DurableFile::encode("kept", kPayload));
    ASSERT_EQ(::symlink((folder / "elsewhere").c_str(), (folder / "kept").c_str()), 0);
    iotest::LogCapture log;
    std::string out;
    EXPECT_EQ(DurableFile(folder / "kept", "kept").read(out), DurableFile::Read::SetAside);
    // The target has to stay where it is: setting aside concerns the link and not the file it
    // points to.
    EXPECT_TRUE(exists(folder / "elsewhere"));
}

TEST(DurableFile, AFolderAtThePathIsMovedAsideWithWhatItHolds) {
    iotest::TempFolder folder;
    // writeFile creates missing parent folders, so this makes "kept" a folder with one file in it.
    writeFile(folder / "kept/inside", "the player's");
    iotest::LogCapture log;
    DurableFile file(folder / "kept", "kept");
    std::string out;
    EXPECT_EQ(file.read(out), DurableFile::Read::SetAside);
    // The folder is moved as a whole, so its content is found unchanged under the new name.
    EXPECT_EQ(readFile(folder / "kept.damaged-1/inside"), "the player's");
    ASSERT_TRUE(file.write(kPayload));
    EXPECT_EQ(file.read(out), DurableFile::Read::Payload);
}

}  // namespace
