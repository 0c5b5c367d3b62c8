// What the tests of cells and rows kept packed share: everything a reader can
// see of a book (read without making records), a book opened, prepared,
// changed and saved, and books with one record put before a sheet's end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>
#include <string>

#include "RecordBytes.h"
#include "UExcelRecords.h"
#include "UXlsSheet.h"
#include "UXlsWorkbookGlobals.h"
#include "XLSAdapter.h"
#include "XlsAutomation_Internal.h"
#include "XlsFormulaEval.h"
#include "vcl/TempFolder.h"

namespace packedbooks {

using namespace recordbytes;

inline void SnapshotRows(TXLSFile& F, std::ostream& Out)
{
    const TRowRecordList& rows = F.GetTWorkbook()->GetWorkSheets(F.GetActiveSheet() - 1)->Cells().RowList();
    Out << "rows " << rows.Count() << "\n";
    for (Integer r = 1; r <= F.MaxRow() + 1; r++)
        Out << r << " row " << rows.HasRow(r - 1) << " h" << F.GetRowHeight(r) << "/" << F.GetRowHeightHiddenIsZero(r)
            << " hidden" << F.GetRowHidden(r) << " auto" << F.GetAutoRowHeight(r) << " xf" << F.GetRowFormat(r)
            << " level" << F.GetRowOutlineLevel(r) << " empty" << F.IsEmptyRow(r) << "\n";
}

// Everything a reader can see of the book, without making records.
inline std::string Snapshot(TXLSFile& F)
{
    std::ostringstream out;
    const Integer active = F.GetActiveSheet();
    for (Integer s = 1; s <= F.SheetCount(); s++) {
        F.SetActiveSheet(s);
        out << "sheet " << s << " " << F.MaxRow() << "x" << F.MaxCol() << "\n";
        SnapshotRows(F, out);
        for (Integer r = 1; r <= F.MaxRow() + 1; r++)
            for (Integer c = 1; c <= std::min<Integer>(F.MaxCol() + 1, 256); c++) {
                TXlsCellValue v;
                std::vector<TRTFRun> runs;
                F.GetCellValueX2(r, c, v, runs);
                if (v.XF < 0) continue;
                const Variant served = xlsauto::ReadCell(F, r, c, true);
                out << r << "," << c << " xf" << v.XF << " t" << VarType(v.Value) << " "
                    << CellValueText(v.Value) << " " << F.GetCellFormula(r, c) << " served t" << VarType(served)
                    << " " << CellValueText(served) << " computed "
                    << CellValueText(F.Evaluator().CellVariant(s - 1, r - 1, c - 1));
                for (const TRTFRun& run : runs) out << " [" << run.FirstChar << ":" << run.FontIndex << "]";
                out << "\n";
            }
    }
    F.SetActiveSheet(active);
    TSST& sst = F.GetTWorkbook()->Globals().SST();
    out << "strings";
    for (Integer i = 0; i < sst.Count(); i++) out << " " << sst.Refs(sst.Items(i));
    return out.str();
}

struct TOutcome {
    std::string Seen;
    std::string Saved;
};

// Opens Book, lets Prepare unpack what it wants, applies Op, and gives what
// is seen and the bytes saved.
inline TOutcome OpenOperateSave(const std::string& Book, const std::function<void(TXLSFile&)>& Prepare,
                                const std::function<void(TXLSFile&)>& Op, const std::string& Out)
{
    TXLSFile f(nullptr, true);
    f.Connect();
    f.OpenFile(Book);
    f.SetActiveSheet(1);
    Prepare(f);
    Op(f);
    TOutcome outcome{Snapshot(f), ""};
    // A block cut from the sheet (as a clipboard copy is) narrows what rows and cells state.
    TMemoryStream block;
    f.GetTWorkbook()->SaveRangeToStream(block, f.GetActiveSheet() - 1, false, TXlsCellRange{1, 1, 2, 20});
    f.Save(true, Out, nullptr, nullptr, nullptr);
    outcome.Saved = TempFolder::Read(Out) + std::string(static_cast<const char*>(block.Memory()), block.Size());
    return outcome;
}

struct TRecordToAdd {
    Word Id;
    Bytes Data;
};

struct TBookOperation {
    const char* Name;
    std::function<void(TXLSFile&)> Op;
};

// Each operation must see and save the same on the book as read (Prepare
// with true) and on the book made into records at once (Prepare with false).
inline void ExpectPackedAsRecords(const std::string& Book, std::span<const TBookOperation> Operations,
                                  const std::function<void(TXLSFile&, bool Packed)>& Prepare)
{
    TempFolder dir;
    for (const TBookOperation& o : Operations) {
        SCOPED_TRACE(o.Name);
        const TOutcome packed = OpenOperateSave(Book, [&](TXLSFile& F) { Prepare(F, true); }, o.Op, dir.File("packed.xls"));
        const TOutcome records =
            OpenOperateSave(Book, [&](TXLSFile& F) { Prepare(F, false); }, o.Op, dir.File("records.xls"));
        EXPECT_EQ(packed.Seen, records.Seen);
        EXPECT_TRUE(packed.Saved == records.Saved);
    }
}

// The workbook stream of a one-sheet book with the records put before the sheet's end.
inline Bytes WithRecordsBeforeTheEnd(const std::string& Book, const std::vector<TRecordToAdd>& Added)
{
    Bytes stream = WorkbookStream(Book);
    size_t pos = 0, lastEof = 0;
    while (pos + 4 <= stream.size()) {
        const Word id = GetWord(stream, pos);
        if (id == 0x000A) lastEof = pos;
        pos += 4 + GetWord(stream, pos + 2);
    }
    Bytes records;
    for (const TRecordToAdd& r : Added) {
        records.insert(records.end(), {Byte(r.Id), Byte(r.Id >> 8), Byte(r.Data.size()), Byte(r.Data.size() >> 8)});
        records.insert(records.end(), r.Data.begin(), r.Data.end());
    }
    stream.insert(stream.begin() + lastEof, records.begin(), records.end());
    return stream;
}

inline Bytes WithRecordBeforeTheEnd(const std::string& Book, Word Id, const Bytes& Data)
{
    return WithRecordsBeforeTheEnd(Book, {{Id, Data}});
}

inline std::string WriteOneCellBook(const std::string& Path)
{
    TXLSFile f(nullptr, true);
    f.Connect();
    f.NewFile(1);
    f.SetCellValue(1, 1, std::string("x"));
    f.Save(true, Path, nullptr, nullptr, nullptr);
    return Path;
}

inline void Load(TWorkbook& Book, const Bytes& Stream)
{
    TMemoryStream s;
    s.WriteBuffer(Stream.data(), static_cast<Int64>(Stream.size()));
    Book.LoadFromStream(s);
}

inline void ExpectLoadFails(const Bytes& Stream, TXlsMessageId Error)
{
    TWorkbook wb;
    try {
        Load(wb, Stream);
        ADD_FAILURE() << "loaded";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), Error) << e.Message();
    }
}

// The records of the book saved as read; saved again with the first sheet
// made into records at once by MakeRecords, it must give the same bytes.
inline std::vector<TRec> SavedAsRecordsWould(const Bytes& Stream, const std::function<void(TWorkSheet&)>& MakeRecords)
{
    TWorkbook wb;
    Load(wb, Stream);
    TMemoryStream first;
    wb.SaveToStream(first, false);
    TWorkbook objects;
    Load(objects, Stream);
    MakeRecords(*objects.GetWorkSheets(0));
    TMemoryStream second;
    objects.SaveToStream(second, false);
    EXPECT_TRUE(Written(first) == Written(second));
    return Records(Written(first));
}

}  // namespace packedbooks
