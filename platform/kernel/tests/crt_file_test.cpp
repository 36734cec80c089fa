/*
 * Runs the C runtime file calls of the Windows layer against real files in the fixture's temporary
 * folder. Most tests cross two routes: what a win_fopen stream writes is read back raw with
 * ReadAll, and what MakeFile lays down raw is read through ReadText, so that newline translation
 * shows up as a difference in bytes. Paths given to the win_ functions follow Windows rules, with
 * backslashes and any letter case, while the raw helpers take Linux names. Refusals are checked by
 * the result together with errno, which tests clear first where an old value could mislead.
 */
#include "../path_map.h"

#include "testsupport/temp_folder.h"

#include <io.h>
#include <wincrt.h>
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace
{

class CrtFileTest : public cTempFolderTest
{
protected:
    std::string ReadText(const char* winPath, const char* mode = "rt")
    {
        FILE* fp = win_fopen(winPath, mode);
        // EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning std::string cannot do. A failed open is recorded and gives an empty string.
        EXPECT_NE(fp, nullptr) << winPath;
        if (!fp)
            return std::string();
        std::string text;
        char buf[100];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
            text.append(buf, n);
        fclose(fp);
        return text;
    }
};

TEST_F(CrtFileTest, TextModeWritesCrLf)
{
    // The report file: created with "wt", then one line appended per open with "rt+" and a seek.
    FILE* fp = win_fopen("Report_Game.txt", "wt");
    ASSERT_NE(fp, nullptr);
    fprintf(fp, "App : ver %s\n", "779");
    ASSERT_EQ(fclose(fp), 0);
    // The second entry carries its own newline and gets another from the loop, so the expected
    // file ends in "\r\n\r\n".
    for (const char* line : {"OS : x", "CPU : y\n"})
    {
        // "rt+" keeps the contents but starts at offset 0, so without the seek to the end the new
        // line would overwrite "App". The changed letter case must still find the same file.
        fp = win_fopen("report_game.TXT", "rt+");
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(fseek(fp, 0, SEEK_END), 0);
        fputs(line, fp);
        fputs("\n", fp);
        ASSERT_EQ(fclose(fp), 0);
    }
    EXPECT_EQ(ReadAll("Report_Game.txt"), "App : ver 779\r\nOS : x\r\nCPU : y\r\n\r\n");
    EXPECT_EQ(ReadText("Report_Game.txt"), "App : ver 779\nOS : x\nCPU : y\n\n");
    // Without "t" or "b" the stream is text too, as Windows' default mode.
    fp = win_fopen("plain.txt", "w");
    fputs("a\nb", fp);
    fclose(fp);
    EXPECT_EQ(ReadAll("plain.txt"), "a\r\nb");
}

TEST_F(CrtFileTest, RtPlusDoesNotCreate)
{
    errno = 0;
    EXPECT_EQ(win_fopen("missing.txt", "rt+"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(ExistsLinux("missing.txt"));
}

TEST_F(CrtFileTest, TextModeReadsCrLfAsLf)
{
    // Only a CR directly before an LF is dropped: in "\r\r\n" the first CR stays and the second
    // goes. With 4095 filler bytes the CR is byte 4096 and the LF byte 4097, so a reader with a
    // 4096-byte buffer must remember the CR until the next fill, and must still deliver it when
    // the file ends there.
    struct
    {
        std::string raw;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"lone\rcr\r", "lone\rcr\r"},
        {"\r\r\n", "\r\n"},
        {"stop\x1A after", "stop"},                                              // Ctrl+Z ends a text file
        {std::string(4095, 'x') + "\r\n" + "y", std::string(4095, 'x') + "\ny"}, // CR LF across a buffer
        {std::string(4095, 'x') + "\r", std::string(4095, 'x') + "\r"},
    };
    for (const auto& c : cases)
    {
        MakeFile("in.txt", c.raw);
        EXPECT_EQ(ReadText("in.txt"), c.text) << c.raw.substr(0, 20);
        EXPECT_EQ(ReadText("in.txt", "rb"), c.raw) << c.raw.substr(0, 20);
    }
    MakeFile("lines.txt", "first\r\nsecond\r\n");
    FILE* fp = win_fopen("LINES.txt", "r");
    ASSERT_NE(fp, nullptr);
    char line[32];
    ASSERT_NE(fgets(line, sizeof line, fp), nullptr);
    EXPECT_STREQ(line, "first\n");
    EXPECT_EQ(ftell(fp), 7); // the file's byte offset, past the CR LF
    ASSERT_NE(fgets(line, sizeof line, fp), nullptr);
    EXPECT_STREQ(line, "second\n");
    EXPECT_EQ(fgets(line, sizeof line, fp), nullptr);
    fclose(fp);
}

TEST_F(CrtFileTest, SeekInTextModeUsesFileOffsets)
{
    // On disk a is at 0, b at 1, CR LF at 2 and 3, c at 4, d at 5 and the last CR LF at 6 and 7.
    // Offset 4 therefore reaches c only if the seek counts the CR.
    MakeFile("t.txt", "ab\r\ncd\r\n");
    FILE* fp = win_fopen("t.txt", "rt+");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fgetc(fp), 'a');
    EXPECT_EQ(ftell(fp), 1);
    ASSERT_EQ(fseek(fp, 4, SEEK_SET), 0);
    EXPECT_EQ(fgetc(fp), 'c');
    ASSERT_EQ(fseek(fp, 0, SEEK_CUR), 0); // a seek between reading and writing, as C requires
    fputs("X\n", fp);
    // The text "X\n" became three bytes, replacing offsets 5 to 7, so the file is still 8 bytes
    // long and 8 - 4 gives 4.
    ASSERT_EQ(fseek(fp, -4, SEEK_END), 0);
    EXPECT_EQ(ftell(fp), 4);
    fclose(fp);
    EXPECT_EQ(ReadAll("t.txt"), "ab\r\ncX\r\n"); // "X\r\n" written over "d\r\n"
}

TEST_F(CrtFileTest, BinaryModeKeepsBytes)
{
    // The length is passed because the first byte is NUL, where a plain literal would end. The
    // other bytes are ones that text mode would change or stop at.
    const std::string bytes("\x00\r\n\x1A\n\xFF", 6);
    // The ".." cancels "data" in the name itself; the test makes no such folder, yet the file
    // lands in the fixture's folder.
    FILE* fp = win_fopen("data\\..\\rec.dat", "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    ASSERT_EQ(fclose(fp), 0);
    EXPECT_EQ(ReadAll("rec.dat"), bytes);
    EXPECT_EQ(ReadText("REC.DAT", "rb"), bytes);
    fp = win_fopen("rec.dat", "ab");
    fputc('\n', fp);
    fclose(fp);
    EXPECT_EQ(ReadAll("rec.dat"), bytes + "\n");
    fp = win_fopen("rec.dat", "r+b");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fseek(fp, -4, SEEK_END), 0); // the 4-bytes-before-end seek of the record files
    // Six bytes plus the appended newline make 7, and 7 - 4 is 3.
    EXPECT_EQ(ftell(fp), 3);
    fclose(fp);
}

TEST_F(CrtFileTest, ModesAndPathsRefused)
{
    MakeFolder("dir");
    // These are an empty mode, an unknown first letter, "t" and "b" together in both orders, a
    // repeated "+" and an unknown modifier.
    for (const char* mode : {"", "q", "rbt", "rtb", "r++", "rz"})
    {
        errno = 0;
        EXPECT_EQ(win_fopen("x.txt", mode), nullptr) << mode;
        EXPECT_EQ(errno, EINVAL) << mode;
    }
    errno = 0;
    EXPECT_EQ(win_fopen("dir", "rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
    // MAX_PATH counts the terminating NUL, so a name of that many characters is already too long.
    EXPECT_EQ(win_fopen(std::string(MAX_PATH, 'a').c_str(), "wb"), nullptr);
    EXPECT_EQ(win_fopen("nodir\\x.txt", "wt"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    FILE* fp = win_fopen("new.txt", "wx");
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(win_fopen("new.txt", "wx"), nullptr);
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(CrtFileTest, RemoveAndRename)
{
    MakeFile(U8(u8"表/old.txt"), "1");
    MakeFile(U8(u8"表/taken.txt"), "2");
    // In CP932 the second byte of 表 is 5C, the code of a backslash, so code that split this path
    // byte by byte would cut the folder's name in two.
    EXPECT_EQ(win_rename("表\\OLD.txt", "表\\taken.txt"), -1); // Windows' rename never replaces
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(win_rename("表\\OLD.txt", "表\\new.txt"), 0);
    EXPECT_EQ(ReadAll(U8(u8"表/new.txt")), "1");
    EXPECT_EQ(win_remove("表\\NEW.TXT"), 0);
    EXPECT_FALSE(ExistsLinux(U8(u8"表/new.txt")));
    EXPECT_EQ(win_remove("表\\NEW.TXT"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(win_remove("表"), -1); // a folder is not removed by remove() on Windows
    EXPECT_EQ(errno, EACCES);
}

TEST_F(CrtFileTest, NoFileButARegularOneOpensAndNothingWaitsForAPipe)
{
    // A named pipe without a writer used to hold the opening thread until one came; a device gives
    // no end to read to. Windows has neither among a folder's files: both are refused at once.
    ASSERT_EQ(mkfifo((m_Root + "/pipe.vexa_779").c_str(), 0600), 0);
    for (const std::string& path : {std::string("pipe.vexa_779"), plat::WinPathFromLinux("/dev/zero")})
        for (const char* mode : {"rb", "wb", "r+b"})
        {
            errno = 0;
            EXPECT_EQ(win_fopen(path.c_str(), mode), nullptr) << path << " " << mode;
            EXPECT_EQ(errno, EACCES) << path << " " << mode;
        }
    struct stat st;
    ASSERT_EQ(stat((m_Root + "/pipe.vexa_779").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
    // A regular file opened after the refusals is read and written as ever (the stream blocks again).
    FILE* fp = win_fopen("plain.bin", "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fputs("bytes", fp), 1);
    fclose(fp);
    EXPECT_EQ(ReadText("plain.bin", "rb"), "bytes");
}

TEST_F(CrtFileTest, CommitPutsAStreamsBytesOnTheDisk)
{
    FILE* fp = win_fopen("save.dat.tmp", "wb");
    ASSERT_NE(fp, nullptr);
    fputs("whole", fp);
    // _commit works on the descriptor and cannot see bytes still held in the stream's buffer, so
    // the flush must come first.
    ASSERT_EQ(fflush(fp), 0);
    EXPECT_EQ(_commit(_fileno(fp)), 0);
    fclose(fp);
    EXPECT_EQ(ReadAll("save.dat.tmp"), "whole");
    errno = 0;
    EXPECT_EQ(_fileno(nullptr), -1);
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_EQ(_commit(-1), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(CrtFileTest, FileLengthIsTheLengthTheDescriptorSees)
{
    FILE* fp = win_fopen("length.dat", "wb");
    ASSERT_NE(fp, nullptr);
    fputs("twelve bytes", fp);
    EXPECT_EQ(_filelengthi64(_fileno(fp)), 0) << "nothing written through yet";
    ASSERT_EQ(fflush(fp), 0);
    EXPECT_EQ(_filelengthi64(_fileno(fp)), 12);
    fclose(fp);
    fp = win_fopen("LENGTH.DAT", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fgetc(fp), 't');
    EXPECT_EQ(_filelengthi64(_fileno(fp)), 12) << "wherever the stream stands";
    fclose(fp);

    errno = 0;
    EXPECT_EQ(_filelengthi64(-1), -1);
    EXPECT_EQ(errno, EBADF);
    // The pipe's descriptor is valid, so the error must be EINVAL and not the EBADF of a bad
    // descriptor.
    int anPipe[2];
    ASSERT_EQ(pipe(anPipe), 0);
    errno = 0;
    EXPECT_EQ(_filelengthi64(anPipe[0]), -1) << "a pipe has no length";
    EXPECT_EQ(errno, EINVAL);
    close(anPipe[0]);
    close(anPipe[1]);
}

} // namespace
