// Cell comments: NOTE records per row, linked to comment shapes whose text
// boxes hold the text; moved, copied and deleted with rows and columns.
#include <gtest/gtest.h>

#include "UEscherOtherRecords.h"
#include "UXlsClientData.h"
#include "UXlsEscher.h"
#include "UXlsNotes.h"

namespace notes_test {

namespace {

// A sheet drawing reduced to what notes ask of one: comment shapes (a
// ClientData with a comment object and a text box) in a patriarch group.
struct TCommentDrawing {
    // Members are destroyed in reverse order, so Patriarch goes before the Cache and Group it was
    // constructed with. The destructor body keeps the same order.
    TDrawingGroup Group;
    TEscherDwgCache Cache;
    std::unique_ptr<TEscherSpgrContainerRecord> Patriarch;
    Integer Added = 0;

    TCommentDrawing()
    {
        // The group and the caches are set up first because the patriarch container is constructed
        // with pointers to both.
        Group.EnsureDwgGroup();
        Cache.CreateCaches();
        Patriarch = std::make_unique<TEscherSpgrContainerRecord>(TEscherRecordHeader{0xF, esc::SpgrContainer, 0},
                                                                 Group.GetRecordCache(), &Cache, nullptr);
    }
    ~TCommentDrawing()
    {
        // Raised before the reset, so the shape records are destroyed with the flag already set.
        Cache.Destroying = true;
        Patriarch.reset();
    }

    // Builds one shape from the inside out and hands it to the patriarch at the end. The returned
    // pointer is borrowed: the shape container owns the client data, so it dies with the shape.
    // Both arguments are ignored.
    TEscherClientDataRecord* AddNewComment(const TImageProperties&, TSheet*)
    {
        // Counts calls and never goes down, unlike Shapes(), so a test can tell that a refused
        // comment never got as far as the drawing.
        Added++;
        auto* g = Group.GetRecordCache();
        auto sp = std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0xF, esc::SpContainer, 0}, g, &Cache,
                                                             Patriarch.get());
        auto cd = std::make_unique<TEscherClientDataRecord>(TEscherRecordHeader{0, esc::ClientData, 0}, g, &Cache,
                                                            sp.get());
        cd->ClearData();
        // The object id comes from the cache's MaxObjId. On a new drawing the first comment gets 1
        // and the second 2, which NewCommentRecordAndText relies on.
        cd->AssignClientData(std::make_unique<DUzObj>(Cache.MaxObjId, 0));
        // The pointer is taken from AddChild because cd is empty after the move.
        auto* result = static_cast<TEscherClientDataRecord*>(sp->AddChild(std::move(cd)));
        auto box = std::make_unique<TEscherClientTextBoxRecord>(TEscherRecordHeader{0, esc::ClientTextbox, 0}, g,
                                                                &Cache, sp.get());
        box->ClearData();
        box->AssignClientData(std::make_unique<TTXO>(1));
        sp->AddChild(std::move(box));
        Patriarch->AddChild(std::move(sp));
        return result;
    }

    // Searches two levels, the patriarch's children and then theirs, and returns the first client
    // data whose object has the id, or null when there is none.
    TEscherClientDataRecord* FindObjId(Word ObjId) const
    {
        for (Integer i = 0; i < Patriarch->FContainedRecords.Count(); i++) {
            auto* sp = dynamic_cast<TEscherContainerRecord*>(Patriarch->FContainedRecords[i]);
            for (Integer j = 0; sp && j < sp->FContainedRecords.Count(); j++) {
                auto* cd = dynamic_cast<TEscherClientDataRecord*>(sp->FContainedRecords[j]);
                // The cast gives null for a client data without an object too, so GetId is reached
                // only on a real DUzObj.
                if (cd && dynamic_cast<DUzObj*>(cd->ClientData()) && cd->ClientData()->GetId() == ObjId) return cd;
            }
        }
        return nullptr;
    }

    Integer Shapes() const { return Patriarch->FContainedRecords.Count(); }
};

// Both sheet indexes are 0, so the inserts and deletes that get this info work within one sheet.
TSheetInfo Own()
{
    TSheetInfo info;
    info.InsSheet = 0;
    info.FormulaSheet = 0;
    return info;
}

// Row, column and text of every note, row by row.
struct TNoteAt {
    Integer Row;
    Integer Col;
    std::u16string Text;
    // Compares row, column and text, which lets EXPECT_EQ take whole vectors of notes.
    bool operator==(const TNoteAt&) const = default;
};

// Reads the notes by row and then in list order, so the expected vectors must be sorted by column
// within a row. On the way it checks that the row stored in each note matches the list that holds
// it.
std::vector<TNoteAt> All(const TNoteList& Notes)
{
    std::vector<TNoteAt> out;
    for (Integer r = 0; r < Notes.Count(); r++)
        for (Integer i = 0; i < Notes.NoteCount(r); i++) {
            const TNoteRecord* n = Notes.Items(r)->Items(i);
            EXPECT_EQ(n->GetRow(), r);
            out.push_back({n->GetRow(), n->GetColumn(), n->GetText()});
        }
    return out;
}

}  // namespace

TEST(Notes, NewCommentRecordAndText)
{
    TCommentDrawing dwg;
    TNoteList notes;
    TNoteRecord* n = notes.AddNewComment(3, 2, u"hello", dwg, TImageProperties(), nullptr);
    ASSERT_NE(n->Dwg(), nullptr);
    // Five words: row at 0, column at 2, a zero at 4, the object id at 6 and the author's length
    // at 8.
    ASSERT_EQ(n->DataSize(), 10);
    EXPECT_EQ(GetWord(n->Data, 0), 3);
    EXPECT_EQ(GetWord(n->Data, 2), 2);
    EXPECT_EQ(GetWord(n->Data, 4), 0);
    EXPECT_EQ(n->ObjId(), 1);
    EXPECT_EQ(GetWord(n->Data, 8), 0);  // empty author, no option byte
    EXPECT_EQ(n->GetText(), u"hello");
    // The text is kept in the shape's text box. That is why the record linked to object 1 further
    // down reads "changed" as well.
    n->SetText(u"changed");
    EXPECT_EQ(notes.FindNote(3, 2)->GetText(), u"changed");
    // Column 0 is added after column 2 of the same row, so finding it at index 0 proves a sorted
    // insert and not an append.
    EXPECT_EQ(notes.AddNewComment(3, 0, u"b", dwg, TImageProperties(), nullptr)->ObjId(), 2);
    EXPECT_EQ(notes.Items(3)->Items(0)->GetColumn(), 0);  // kept by column

    // Cells off the sheet are refused before the drawing gets a shape.
    struct TCase {
        Integer row, col;
        const char* message;
    };
    // Each case is one step outside the sheet: row 65536 is one past the last, -1 one before the
    // first, and column 256 one past the last.
    for (const TCase& c : {TCase{65536, 0, "The index \"65536\" of the property \"Row\" is not in the range 0-65535"},
                           TCase{-1, 0, "The index \"-1\" of the property \"Row\" is not in the range 0-65535"},
                           TCase{0, 256, "The index \"256\" of the property \"Column\" is not in the range 0-255"}}) {
        SCOPED_TRACE(c.message);
        try {
            notes.AddNewComment(c.row, c.col, u"x", dwg, TImageProperties(), nullptr);
            // FAIL returns from the whole test, so once one bad cell is accepted the cases after
            // it do not run.
            FAIL() << "added";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // The cell (1, 1) is on the sheet, so only the text can be the cause: 65536 characters is one
    // more than a 16-bit length can count.
    EXPECT_THROW(notes.AddNewComment(1, 1, std::u16string(65536, u'a'), dwg, TImageProperties(), nullptr),
                 EExcelException);
    // Still the two good comments: none of the four refused ones, the overlong text included, made
    // a shape.
    EXPECT_EQ(dwg.Added, 2);

    // A note read from a file finds its shape by object id.
    TNoteRecord loaded(0x001C, TRecordData{3, 0, 2, 0, 0, 0, 1, 0, 0, 0});
    // Until FixDwgIds runs, the note has only its object id and no text box to read, so its text
    // is empty.
    EXPECT_EQ(loaded.GetText(), u"");
    loaded.FixDwgIds(dwg);
    EXPECT_EQ(loaded.GetText(), u"changed");
    // No shape has the id 99. The link then stays null and nothing is thrown.
    TNoteRecord orphan(0x001C, TRecordData{3, 0, 2, 0, 0, 0, 99, 0, 0, 0});
    orphan.FixDwgIds(dwg);
    EXPECT_EQ(orphan.Dwg(), nullptr);
    // Six bytes end before the object id at offset 6, so the constructor refuses the record.
    EXPECT_THROW(TNoteRecord(0x001C, TRecordData{3, 0, 2, 0, 0, 0}), EExcelException);
}

TEST(Notes, DeletingANoteTakesItsShape)
{
    TCommentDrawing dwg;
    TNoteList notes;
    notes.AddNewComment(0, 0, u"a", dwg, TImageProperties(), nullptr);
    notes.AddNewComment(0, 1, u"b", dwg, TImageProperties(), nullptr);
    ASSERT_EQ(dwg.Shapes(), 2);
    notes.DeleteNote(0, 0);
    EXPECT_EQ(dwg.Shapes(), 1);
    EXPECT_EQ(All(notes), (std::vector<TNoteAt>{{0, 1, u"b"}}));
    // The second argument is an index in the row's list, not a column. Note b is in column 1, but
    // after the first delete it sits at index 0, so index 1 is out of range.
    EXPECT_THROW(notes.DeleteNote(0, 1), EExcelException);
    EXPECT_THROW(notes.DeleteNote(5, 0), EExcelException);
    EXPECT_EQ(dwg.Shapes(), 1);
}

TEST(Notes, RowsAndColumnsMoveCopyAndDeleteNotes)
{
    const TSheetInfo own = Own();
    // Every case starts from the same four notes: a at (1, 1), b at (2, 0), c at (2, 3) and d at
    // (5, 2).
    struct TCase {
        const char* name;
        std::function<void(TNoteList&)> change;
        std::vector<TNoteAt> expected;
        Integer shapes;
    };
    // The insert arguments are first, last, destination and count, and a final false inserts
    // without copying. Copying rows 1..2 to row 0 pushes everything down by 2 (a from 1 to 3, d
    // from 5 to 7) and puts copies of a, b and c in rows 0 and 1, so 4 + 3 = 7 shapes. Copying row
    // 2 three times adds 3 x 2 notes, giving 10. The deletes take a start and a count.
    const std::vector<TCase> cases = {
        {"insert 2 rows at 2", [&](TNoteList& n) { n.InsertAndCopyRows(2, 2, 2, 2, own, false); },
         {{1, 1, u"a"}, {4, 0, u"b"}, {4, 3, u"c"}, {7, 2, u"d"}}, 4},
        {"copy row 2 three times to row 6",
         [&](TNoteList& n) { n.InsertAndCopyRows(2, 2, 6, 3, own); },
         {{1, 1, u"a"}, {2, 0, u"b"}, {2, 3, u"c"}, {5, 2, u"d"}, {6, 0, u"b"}, {6, 3, u"c"}, {7, 0, u"b"},
          {7, 3, u"c"}, {8, 0, u"b"}, {8, 3, u"c"}},
         10},
        {"copy rows 1..2 above themselves", [&](TNoteList& n) { n.InsertAndCopyRows(1, 2, 0, 1, own); },
         {{0, 1, u"a"}, {1, 0, u"b"}, {1, 3, u"c"}, {3, 1, u"a"}, {4, 0, u"b"}, {4, 3, u"c"}, {7, 2, u"d"}}, 7},
        {"insert a column at 1", [&](TNoteList& n) { n.InsertAndCopyCols(1, 1, 1, 1, own, false); },
         {{1, 2, u"a"}, {2, 0, u"b"}, {2, 4, u"c"}, {5, 3, u"d"}}, 4},
        {"copy columns 0..1 twice to column 4", [&](TNoteList& n) { n.InsertAndCopyCols(0, 1, 4, 2, own); },
         {{1, 1, u"a"}, {1, 5, u"a"}, {1, 7, u"a"}, {2, 0, u"b"}, {2, 3, u"c"}, {2, 4, u"b"}, {2, 6, u"b"},
          {5, 2, u"d"}},
         8},
        {"delete rows 2..3", [&](TNoteList& n) { n.DeleteRows(2, 2, own); }, {{1, 1, u"a"}, {3, 2, u"d"}}, 2},
        {"delete column 0", [&](TNoteList& n) { n.DeleteCols(0, 1, own); },
         {{1, 0, u"a"}, {2, 2, u"c"}, {5, 1, u"d"}}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing and list for each case, so shape counts and object ids start over.
        TCommentDrawing dwg;
        TNoteList notes;
        notes.AddNewComment(1, 1, u"a", dwg, TImageProperties(), nullptr);
        notes.AddNewComment(2, 0, u"b", dwg, TImageProperties(), nullptr);
        notes.AddNewComment(2, 3, u"c", dwg, TImageProperties(), nullptr);
        notes.AddNewComment(5, 2, u"d", dwg, TImageProperties(), nullptr);
        c.change(notes);
        EXPECT_EQ(All(notes), c.expected);
        EXPECT_EQ(dwg.Shapes(), c.shapes);
        // Each note has a shape of its own, found again by its object id.
        std::vector<Word> ids;
        for (Integer r = 0; r < notes.Count(); r++)
            for (Integer i = 0; i < notes.NoteCount(r); i++) {
                const TNoteRecord* n = notes.Items(r)->Items(i);
                // A copied note must point to its own new shape. If it kept the source's id, the
                // lookup could return the source's shape instead.
                EXPECT_EQ(dwg.FindObjId(n->ObjId()), n->Dwg());
                ids.push_back(n->ObjId());
            }
        // adjacent_find sees only neighbours, so the ids are sorted first to bring equal ones
        // together.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    }
}

TEST(Notes, MovesOffTheSheetAreRefusedWhole)
{
    const TSheetInfo own = Own();
    TCommentDrawing dwg;
    TNoteList notes;
    notes.AddNewComment(1, 1, u"a", dwg, TImageProperties(), nullptr);
    // This note limits both moves: one row more would put it on row 65536, and six columns more on
    // column 250 + 6 = 256.
    notes.AddNewComment(65535, 250, u"z", dwg, TImageProperties(), nullptr);
    try {
        notes.InsertAndCopyRows(0, 0, 0, 1, own);
        FAIL() << "moved";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    }
    EXPECT_THROW(notes.InsertAndCopyCols(0, 5, 0, 1, own), EExcelException);
    // Note a had room to move and lies within the copied columns 0..5, yet it stays and gets no
    // copy, so the limits are checked before anything changes.
    EXPECT_EQ(All(notes), (std::vector<TNoteAt>{{1, 1, u"a"}, {65535, 250, u"z"}}));
    EXPECT_EQ(dwg.Shapes(), 2);
}

TEST(Notes, SaveKeepsTheOrderRead)
{
    TNoteList notes;
    // The pairs are bytes, so they fit the record data without narrowing. Each fills the low byte
    // of its word, and all three records name object 1.
    for (auto [r, c] : std::vector<std::pair<Byte, Byte>>{{4, 1}, {0, 7}, {4, 0}}) {
        auto note = std::make_unique<TNoteRecord>(Word(0x001C), TRecordData{r, 0, c, 0, 0, 0, 1, 0, 0, 0});
        notes.AddRecord(std::move(note));
    }
    TMemoryStream s;
    notes.SaveToStream(s);
    EXPECT_EQ(s.Size(), notes.TotalSize());
    const auto* p = static_cast<const Byte*>(s.Memory());
    std::vector<std::pair<int, int>> order;
    // A record takes 14 bytes, a 4-byte header and 10 of data, so the row's low byte is at 4 and
    // the column's at 6.
    for (Int64 pos = 0; pos < s.Size(); pos += 14) order.emplace_back(p[pos + 4], p[pos + 6]);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{4, 1}, {0, 7}, {4, 0}}));
    EXPECT_EQ(notes.Items(4)->Items(0)->GetColumn(), 0);  // the row list is kept by column
    // A range save takes only notes that have their comment boxes.
    EXPECT_EQ(notes.TotalRangeSize(TXlsCellRange{0, 3, 0, 5}), 0);
    TCommentDrawing dwg;
    dwg.AddNewComment(TImageProperties{}, nullptr);  // object 1, the one every note names
    notes.FixDwgIds(dwg);
    TMemoryStream part;
    // Read as left, top, right and bottom, the range is column 0 over rows 3 to 5. Of the three
    // notes only (4, 0) lies in it, hence one record of 14 bytes.
    notes.SaveRangeToStream(part, TXlsCellRange{0, 3, 0, 5});
    EXPECT_EQ(part.Size(), 14);
    EXPECT_EQ(notes.TotalRangeSize(TXlsCellRange{0, 3, 0, 5}), 14);
    EXPECT_EQ(notes.RangeShapes(TXlsCellRange{0, 3, 0, 5}).size(), 1u);

    TNoteList copy;
    copy.CopyFrom(notes);
    EXPECT_EQ(copy.TotalSize(), notes.TotalSize());
    // CopyFrom brings the records but not the links, even though the source is linked by now. The
    // copy needs a FixDwgIds of its own.
    EXPECT_EQ(copy.FindNote(0, 7)->Dwg(), nullptr);
}

}  // namespace notes_test
