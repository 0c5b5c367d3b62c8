/*
 * Runs the memory, string and file streams through one shared script of writes, seeks, short reads
 * and resizing, then tests what is special to each. Read reports how much it got, while ReadBuffer
 * and CopyFrom raise when the data runs short. Positions carry over from one call to the next, so
 * the order of steps within a test decides the expected values.
 */
#include "Classes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace classes_streams_test {

namespace {

// Every kind of stream behaves alike for reads, writes and seeks.
struct StreamKind {
    const char* name;
    // Takes the folder because the file stream needs a place on disk; the other two makers ignore
    // it.
    std::function<std::unique_ptr<TStream>(const TempFolder&)> make;
};

const StreamKind kinds[] = {
    {"memory", [](const TempFolder&) { return std::make_unique<TMemoryStream>(); }},
    {"string", [](const TempFolder&) { return std::make_unique<TStringStream>(); }},
    {"file", [](const TempFolder& d) { return std::make_unique<TFileStream>(d.File("s.bin"), fmCreate); }},
};

TEST(Stream, ReadWriteSeekAlike) {
    for (const StreamKind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Declared before the stream, so the stream is closed before the folder object is
        // destroyed.
        TempFolder dir;
        auto s = k.make(dir);
        s->WriteBuffer("abcdef", 6);
        EXPECT_EQ(s->Size(), 6);
        EXPECT_EQ(s->Position(), 6);

        struct Case { Int64 offset; TSeekOrigin origin; Int64 position; char next; };
        // The rows depend on each other, since reading one byte moves the position on. After 'c'
        // at 2 the position is 3, so +1 from current gives 4; after 'e' it is 5, so -2 gives 3.
        const Case seeks[] = {
            {0, soFromBeginning, 0, 'a'}, {2, soBeginning, 2, 'c'}, {1, soFromCurrent, 4, 'e'},
            {-2, soCurrent, 3, 'd'}, {-1, soFromEnd, 5, 'f'}, {-6, soEnd, 0, 'a'},
        };
        for (const Case& c : seeks) {
            EXPECT_EQ(s->Seek(c.offset, c.origin), c.position);
            char ch = 0;
            s->ReadBuffer(&ch, 1);
            EXPECT_EQ(ch, c.next);
        }

        s->SetPosition(4);
        char buf[8] = {};
        EXPECT_EQ(s->Read(buf, 8), 2);  // short read reports what it got
        EXPECT_EQ(std::string(buf, 2), "ef");
        EXPECT_EQ(s->Read(buf, 8), 0);
        s->SetPosition(4);
        EXPECT_THROW(s->ReadBuffer(buf, 3), EReadError);

        s->SetSize(3);
        EXPECT_EQ(s->Size(), 3);
        s->SetPosition(5);  // writing past the end fills the gap with zeros
        s->WriteBuffer("Z", 1);
        s->SetPosition(0);
        char all[6];
        s->ReadBuffer(all, 6);
        EXPECT_EQ(std::string(all, 6), std::string("abc\0\0Z", 6));
    }
}

TEST(Stream, CopyFrom) {
    TStringStream source("0123456789");
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(&source, 0), 10);  // 0: all of it from the start
    EXPECT_EQ(std::string(static_cast<const char*>(target.Memory()), 10), "0123456789");
    source.SetPosition(7);
    // From position 7 just 3 of the 10 bytes are left, so asking for 4 raises. The final size of
    // 10 + 3 = 13 shows that the failed copy added nothing to target.
    EXPECT_THROW(target.CopyFrom(&source, 4), EReadError);
    source.SetPosition(2);
    EXPECT_EQ(target.CopyFrom(&source, 3), 3);
    EXPECT_EQ(target.Size(), 13);
}

TEST(Stream, BadSeeksAndSizesRaise) {
    TMemoryStream m;
    EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
    EXPECT_THROW(m.SetSize(-5), EStreamError);
    EXPECT_THROW(m.SetSize(Int64(1) << 62), EOutOfMemory);
    // Seeking far past the end is allowed, but position plus 3 would overflow Int64, so the write
    // has to raise instead of wrapping round.
    m.Seek(INT64_MAX - 1, soBeginning);
    EXPECT_THROW(m.Write("xyz", 3), EOutOfMemory);
    TStringStream s;
    EXPECT_THROW(s.Seek(-1, soEnd), EStreamError);
}

TEST(Stream, StringStreamDataString) {
    TStringStream s("hello");
    EXPECT_EQ(s.ReadString(2), "he");
    // Writes from position 2, where the read stopped: three characters are overwritten and "!"
    // extends the string.
    s.WriteString("LLO!");
    EXPECT_EQ(s.DataString(), "heLLO!");
    EXPECT_EQ(s.ReadString(10), "");
    s.SetPosition(4);
    EXPECT_EQ(s.ReadString(10), "O!");
}

TEST(FileStream, ModesAndErrors) {
    TempFolder dir;
    const std::string file = dir.File("f.bin");
    {
        TFileStream out(file, fmCreate | fmShareExclusive);
        out.WriteBuffer("12345", 5);
        out.Flush();
    }
    {
        TFileStream in(file, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(in.Size(), 5);
        EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);  // opened for reading only
    }
    {
        TFileStream rw(file, fmOpenReadWrite);
        rw.Seek(0, soEnd);
        rw.WriteBuffer("6", 1);
    }
    {
        TFileStream w(file, fmOpenWrite);  // does not truncate
        w.WriteBuffer("A", 1);
        char c;
        // The position is 1 with more bytes behind it, so the 0 comes from the write-only mode and
        // not from the end of the file.
        EXPECT_EQ(w.Read(&c, 1), 0);
    }
    EXPECT_EQ(TempFolder::Read(file), "A23456");

    struct Case { std::string name; Word mode; std::string message; };
    // Creating and opening fail with different exception types, though both messages end with the
    // system's reason; the mode tells which type to expect.
    const Case cases[] = {
        {dir.File("none.bin"), fmOpenRead,
         "Cannot open file \"" + dir.File("none.bin") + "\". No such file or directory"},
        {dir.Path(), fmOpenRead, "Cannot open file \"" + dir.Path() + "\". Is a directory"},
        {dir.File("no/such/dir.bin"), fmCreate,
         "Cannot create file \"" + dir.File("no/such/dir.bin") + "\". No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            TFileStream s(c.name, c.mode);
            ADD_FAILURE() << c.name;
        } catch (const EFCreateError& e) {
            EXPECT_EQ(c.mode, fmCreate);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EFOpenError& e) {
            EXPECT_NE(c.mode, fmCreate);
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(MemoryStream, FilesRoundTrip) {
    TempFolder dir;
    TMemoryStream m;
    const std::string bytes("\x00\x01\xFFzz", 5);
    m.WriteBuffer(bytes.data(), 5);
    // The position stands at 5 after the write, yet the whole content is saved. The zero byte
    // inside it is why lengths are passed explicitly.
    m.SaveToFile(dir.File("m.bin"));
    EXPECT_EQ(TempFolder::Read(dir.File("m.bin")), bytes);
    TMemoryStream back;
    back.LoadFromFile(dir.File("m.bin"));
    EXPECT_EQ(back.Size(), 5);
    EXPECT_EQ(back.Position(), 0);
    EXPECT_EQ(std::memcmp(back.Memory(), bytes.data(), 5), 0);
    back.Clear();
    EXPECT_EQ(back.Size(), 0);
    EXPECT_THROW(back.LoadFromFile(dir.File("gone.bin")), EFOpenError);
}

}  // namespace

}  // namespace classes_streams_test
