#include "profiler/file_contents.h"
#include "profiler/growing_buffer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// A temporary file holding `content`, open for reading from its start.
File temporaryFile(const std::string& content)
{
    File file(std::tmpfile(), &std::fclose);
    if (file) {
        std::fwrite(content.data(), 1, content.size(), file.get());
        std::fflush(file.get());
        std::rewind(file.get());
    }
    return file;
}

std::string const longContent = "1 2 3\n" + std::string(100000, '9') + "\n";

TEST(FileContents, AFileGivesItsWholeContents)
{
    for (const std::string& content : {std::string(), std::string("1 2"), longContent}) {
        File file = temporaryFile(content);
        ASSERT_TRUE(file);
        FileContents contents;
        ASSERT_TRUE(contents.load(file.get()));
        EXPECT_EQ(contents.text(), content) << content.size() << " bytes";
    }
}

TEST(FileContents, APipeIsReadToItsEnd)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (std::size_t done = 0; done < longContent.size();) {
            ssize_t wrote = write(ends[1], longContent.data() + done, longContent.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<std::size_t>(wrote);
        }
        close(ends[1]);
    });
    File file(fdopen(ends[0], "r"), &std::fclose);
    FileContents contents;
    EXPECT_TRUE(contents.load(file.get()));
    writer.join();
    EXPECT_EQ(contents.text(), longContent);
}

// Files of /proc say they are empty and still have contents.
TEST(FileContents, AFileOfSizeZeroIsReadAllTheSame)
{
    File file(std::fopen("/proc/self/status", "r"), &std::fclose);
    ASSERT_TRUE(file);
    FileContents contents;
    ASSERT_TRUE(contents.load(file.get()));
    EXPECT_TRUE(contents.text().starts_with("Name:")) << contents.text();
}

TEST(FileContents, ADirectoryIsAReadError)
{
    File file(std::fopen("/", "r"), &std::fclose);
    ASSERT_TRUE(file);
    FileContents contents;
    errno = 0;
    EXPECT_FALSE(contents.load(file.get()));
    EXPECT_EQ(errno, EISDIR);
}

// Another process may cut the file short while the profiler holds its
// pages; touching what was cut off ends the run with a message.
TEST(FileContentsDeathTest, TouchingWhatATruncationTookEndsInAMessage)
{
    std::string const content(3 * 65536, '7');
    File file = temporaryFile(content);
    ASSERT_TRUE(file);
    FileContents contents;
    ASSERT_TRUE(contents.load(file.get()));
    ASSERT_EQ(ftruncate(fileno(file.get()), 0), 0);
    auto touchTheEnd = [&] {
        volatile char last = contents.text().back();
        (void)last;
    };
    EXPECT_EXIT(touchTheEnd(), testing::ExitedWithCode(1),
                "^profiler: the file shrank or failed while it was being read\n$");
}

// A cut inside the last page leaves that page mapped, with zeros where the
// bytes were and no bus error: only the size tells of it.
TEST(FileContents, ACutInsideTheLastPageIsSeenAtTheEnd)
{
    std::string const content = longContent + "123456789\n";
    File file = temporaryFile(content);
    ASSERT_TRUE(file);
    FileContents contents;
    ASSERT_TRUE(contents.load(file.get()));
    EXPECT_TRUE(contents.unchangedSinceLoad());
    ASSERT_EQ(ftruncate(fileno(file.get()), static_cast<off_t>(content.size() - 5)), 0);
    EXPECT_EQ(contents.text().substr(content.size() - 6), std::string("5") + std::string(5, '\0'));
    EXPECT_FALSE(contents.unchangedSinceLoad());
}

TEST(FileContents, ReadInputStaysAsItWasRead)
{
    File file(std::fopen("/proc/self/status", "r"), &std::fclose);
    ASSERT_TRUE(file);
    FileContents contents;
    ASSERT_TRUE(contents.load(file.get()));
    EXPECT_TRUE(contents.unchangedSinceLoad());
}

// The guard is for the input's mapping only: any other bus error, of another
// mapping or sent by another process, ends the process as it always would.
TEST(FileContentsDeathTest, OtherBusErrorsStayFatal)
{
    File input = temporaryFile("1 2 3\n");
    ASSERT_TRUE(input);
    FileContents contents;
    ASSERT_TRUE(contents.load(input.get()));

    File other = temporaryFile(std::string(65536, '7'));
    ASSERT_TRUE(other);
    void* mapped = mmap(nullptr, 65536, PROT_READ, MAP_PRIVATE, fileno(other.get()), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(ftruncate(fileno(other.get()), 0), 0);
    auto touchTheOtherMapping = [&] {
        volatile char first = *static_cast<char const*>(mapped);
        (void)first;
    };
    EXPECT_EXIT(touchTheOtherMapping(), testing::KilledBySignal(SIGBUS), "");
    EXPECT_EXIT(std::raise(SIGBUS), testing::KilledBySignal(SIGBUS), "");
    munmap(mapped, 65536);
}

TEST(GrowingBuffer, ReadsTheWholeFileInPlaceOfWhatItHeld)
{
    File stale = temporaryFile("stale");
    File file = temporaryFile(longContent);
    ASSERT_TRUE(stale && file);
    GrowingBuffer read;
    ASSERT_TRUE(read.readAll(stale.get()));
    EXPECT_TRUE(read.readAll(file.get()));
    EXPECT_EQ(read.text(), longContent);
}

}  // namespace
