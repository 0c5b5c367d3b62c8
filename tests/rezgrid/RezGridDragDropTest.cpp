// Drag and drop: the data object of an outgoing drag, the reader of incoming
// ones and its bounds, the drop target's delivery rules, the drag routine's
// result, and the table as a target (scrolling, landing, text, cells, files,
// columns) and as a source.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "DragDrop.h"
#include "Forms.h"
#include "Messages.h"
#include "Windows.h"
#include "RezGrid.h"
#include "RezGrid_DragDrop.h"
#include "Rzgdd.h"
#include "support/CellTexts.h"
#include "support/PeerTools.h"

namespace rez_grid_drag_drop_test {

namespace {

// The NUL is added by default because a text block ends with one; passing false builds a block
// that stops right after its last character, for the reader's bounds tests.
std::vector<Byte> Bytes(const std::string& S, bool Nul = true) {
    std::vector<Byte> B(S.begin(), S.end());
    if (Nul) B.push_back(0);
    return B;
}

// Copies the integer as it lies in memory, which is the layout of a column block: 3 becomes the
// bytes 3, 0, 0, 0, as the source data test spells out.
std::vector<Byte> Int32(int V) {
    std::vector<Byte> B(4);
    std::memcpy(B.data(), &V, 4);
    return B;
}

// A data object as the window system hands one over, held for the test.
struct TOffer {
    // Obj has to stay declared before Held, since Held is initialised from it. Held keeps the
    // object referenced for the test, while Obj gives access to Add, which the interface lacks.
    TBlockDataObject* Obj = new TBlockDataObject;
    TComPtr<IDataObject> Held{Obj};
    TOffer& Text(const std::string& S) { return Add(CF_TEXT, Bytes(S)); }
    // Returns the offer itself so that formats can be chained, as in O.Text("t").Add(CF_RTF, ...).
    // The order of the calls is the order in which the formats are added to the object.
    TOffer& Add(CLIPFORMAT F, std::vector<Byte> B) {
        Obj->Add(F, std::move(B));
        return *this;
    }
};

// The block a data object gives for one format; "<none>" when it refuses.
std::string BlockText(IDataObject* D, CLIPFORMAT F, HRESULT* Result = nullptr) {
    // Sets nothing but the format id and relies on the defaults of the other request fields. Tests
    // that need another medium or aspect call QueryGetData themselves.
    FORMATETC Fmt;
    Fmt.cfFormat = F;
    STGMEDIUM M;
    const HRESULT R = D->GetData(&Fmt, &M);
    if (Result) *Result = R;
    if (R != S_OK) return "<none>";
    const auto* P = static_cast<const char*>(GlobalLock(M.hGlobal));
    // Takes the whole block by its size instead of stopping at a NUL, so terminators belong to the
    // result: "ab" as CF_TEXT comes back as three bytes. Expected values therefore give their
    // length explicitly.
    std::string S(P, GlobalSize(M.hGlobal));
    GlobalUnlock(M.hGlobal);
    // The caller of GetData owns the medium and has to release it. The bytes were copied into S
    // before the unlock, so nothing points into the block any more.
    ReleaseStgMedium(&M);
    return S;
}

// A target that writes down what it is given.
// A target that writes down what it is given; it stores what Stores names.
struct TLogTarget : TRZGDropTarget {
    std::string Log;
    bool RefuseMove = false;
    // Space-separated kinds this target claims to have stored. An empty string makes each Drop
    // method answer false, though the call is still logged.
    std::string Stores = "text col rtf files url";
    // A plain substring search, so a new kind must not be contained in the name of another one, or
    // storing one would imply the other.
    bool Stored(const char* Kind) const { return Stores.find(Kind) != std::string::npos; }
    bool DropText(const TPoint&, const std::string& T) override {
        Log += "text:" + T + ";";
        return Stored("text");
    }
    // Cells count as text here: the answer depends on "text" in Stores, and there is no separate
    // kind for them. The log keeps both forms, the plain text before the bar and the table's own
    // format after it.
    bool DropCells(const TPoint&, const std::string& T, const std::string& C) override {
        Log += "cells:" + T + "|" + C + ";";
        return Stored("text");
    }
    bool DropCol(const TPoint&, int C) override {
        Log += "col:" + std::to_string(C) + ";";
        return Stored("col");
    }
    bool DropRTF(const TPoint&, const std::string& R) override {
        Log += "rtf:" + R + ";";
        return Stored("rtf");
    }
    bool DropFiles(const TPoint&, TStrings* F) override {
        Log += "files:";
        for (int i = 0; i < F->Count(); ++i) Log += F->Strings(i) + ",";
        Log += ";";
        return Stored("files");
    }
    bool DropURL(const TPoint&, const std::string& U) override {
        Log += "url:" + U + ";";
        return Stored("url");
    }
    // Can turn a permitted move into a refusal but does not grant one: Allow is left as the caller
    // set it unless RefuseMove is on.
    void DragMouseMove(const TPoint&, bool& Allow, TDropFormats) override {
        if (RefuseMove) Allow = false;
    }
};

// Logs the source's notifications in the order they arrive, so a test can check both that a call
// was made and what came before it.
struct TLogSource : TRZGDropSource {
    std::string Log;
    void DragDropStop() override { Log += "stop;"; }
    void CurrentEffect(int E) override { Log += "effect" + std::to_string(E) + ";"; }
    void QueryDrag() override { Log += "query;"; }
};

struct RTFAwareScope {
    // The old value is read in the initialiser list, before the body changes the setting. The
    // destructor puts it back even when a failed ASSERT leaves the test early, so the global flag
    // does not leak into the next test.
    explicit RTFAwareScope(bool V) : Old(RTFAware()) { SetRTFAware(V); }
    ~RTFAwareScope() { SetRTFAware(Old); }
    bool Old;
};

// A window system that runs a drag by reporting Feedback, then the button's release.
struct TScriptedHost : TDragDropHost {
    // Serves both as the feedback given to the source and as the final effect. DROPEFFECT_NONE
    // plays a drag that is released where no target takes it.
    DWORD Feedback = DROPEFFECT_NONE;
    HRESULT RunDrag(IDataObject*, IDropSource* Source, DWORD, DWORD* Effect) override {
        Source->GiveFeedback(Feedback);
        *Effect = Feedback;
        // No Escape and no button held means a release, so the source answers DRAGDROP_S_DROP here
        // whatever the feedback was. The drag routine has to look at the effect to tell a drop
        // from a drag nobody took.
        return Source->QueryContinueDrag(false, 0);
    }
    void TargetChanged(HWND, bool) override {}
};

struct HostScope {
    // SetDragDropHost returns the host it replaces, which is kept for the destructor. The host is
    // not owned, so it must be declared before the scope in order to outlive it.
    explicit HostScope(TDragDropHost* H) : Old(SetDragDropHost(H)) {}
    ~HostScope() { SetDragDropHost(Old); }
    TDragDropHost* Old;
};

}  // namespace

// ---- The layer ------------------------------------------------------------------------------

// The registered format ids come with the table unit's start.
class DragDropLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartRezGridUnitOnce(); }
};

TEST_F(DragDropLayer, CtrlCopiesOtherwiseMoveWhenAllowed) {
    // Ctrl gives a copy even when a move is the sole permitted effect. Without Ctrl a move is
    // chosen if permitted, and otherwise a copy, even when the permitted set is 0.
    struct Case {
        bool Ctrl;
        int Allowed;
        int Expected;
    } Cases[] = {
        {true, DROPEFFECT_MOVE | DROPEFFECT_COPY, DROPEFFECT_COPY},
        {true, DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {false, DROPEFFECT_MOVE | DROPEFFECT_COPY, DROPEFFECT_MOVE},
        {false, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {false, 0, DROPEFFECT_COPY},
    };
    for (const Case& C : Cases) {
        TShiftState S;
        if (C.Ctrl) S << ssCtrl;
        EXPECT_EQ(StandardEffect(S, C.Allowed), C.Expected) << C.Ctrl << " " << C.Allowed;
    }
    // Through the target: the key state's Ctrl decides the same way.
    TComPtr<TLogTarget> T(new TLogTarget);
    TOffer O;
    O.Text("x");
    // The effect goes both ways: on entry it holds what the source permits, on return what the
    // target chose. It therefore has to be filled again before the next call.
    DWORD E = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    T->DragEnter(O.Held.Get(), MK_LBUTTON | MK_CONTROL, {0, 0}, &E);
    EXPECT_EQ(E, DROPEFFECT_COPY);
    // DragEnter has narrowed E to a copy. Without this reset DragOver would see no permitted move
    // and answer copy, and the released Ctrl key would go unnoticed.
    E = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    T->DragOver(MK_LBUTTON, {0, 0}, &E);
    EXPECT_EQ(E, DROPEFFECT_MOVE);
}

// Pairs each request with the exact block or refusal expected. The object answers by its content,
// so an offered format whose data is empty is refused instead of yielding an empty block.
TEST_F(DragDropLayer, SourceDataAnswersOnlyWhatItHolds) {
    RTFAwareScope Rtf(true);
    // The accented letter is the two UTF-8 bytes C3 A9 and becomes the UTF-16 unit E9 00, so "a"
    // plus that letter plus a two-byte terminator makes 6 bytes. With empty text the rich text is
    // refused as well, even though the loop passes one in.
    struct Case {
        std::string Text;
        int Col;
        CLIPFORMAT Format;
        std::string Block;   // "<none>": refused
    } Cases[] = {
        {"ab", -1, CF_TEXT, std::string("ab\0", 3)},
        {"a\xC3\xA9", -1, CF_UNICODETEXT, std::string("a\0\xE9\0\0\0", 6)},
        {"ab", -1, CF_RTF, std::string("{\\rtf1}\0", 8)},
        {"ab", -1, CF_GRIDCOL, "<none>"},
        {"", -1, CF_TEXT, "<none>"},
        {"", -1, CF_UNICODETEXT, "<none>"},
        {"", -1, CF_RTF, "<none>"},
        {"", 3, CF_GRIDCOL, std::string("\3\0\0\0", 4)},
        {"", 3, CF_TEXT, "<none>"},
        {"ab", -1, CF_HDROP, "<none>"},
    };
    for (const Case& C : Cases) {
        // The arguments are the plain text, the rich text and the dragged column, where -1 stands
        // for no column. An optional fourth one is the text in the table's own format.
        TComPtr<IDataObject> D(new TSourceDataObject(C.Text, "{\\rtf1}", C.Col));
        HRESULT R;
        EXPECT_EQ(BlockText(D.Get(), C.Format, &R), C.Block) << C.Text << " " << C.Format;
        EXPECT_EQ(R, C.Block == "<none>" ? DV_E_FORMATETC : S_OK);
    }
    // A table's cells in its own format, only when it has them.
    TComPtr<IDataObject> Cells(new TSourceDataObject("\"a\nb\"", "", -1, "\"a\rb\""));
    // A line break inside a cell is a CR in the table's own format and an LF in the plain text
    // below. Both blocks are two quotes, three characters and a NUL, hence 6 bytes.
    EXPECT_EQ(BlockText(Cells.Get(), CF_GRIDTEXT), std::string("\"a\rb\"\0", 6));
    EXPECT_EQ(BlockText(Cells.Get(), CF_TEXT), std::string("\"a\nb\"\0", 6));
    TComPtr<IDataObject> D(new TSourceDataObject("ab", "", -1));
    EXPECT_EQ(BlockText(D.Get(), CF_GRIDTEXT), "<none>");
    FORMATETC F;
    F.cfFormat = CF_TEXT;
    // The medium must be exactly a global memory block: a request that names a further medium
    // beside it is refused too, although the object could satisfy one of them.
    F.tymed = TYMED_HGLOBAL | 4;
    EXPECT_EQ(D->QueryGetData(&F), DV_E_FORMATETC);
    // The medium is made valid again so that the refusal below can come from the aspect alone.
    F.tymed = TYMED_HGLOBAL;
    F.dwAspect = 4;
    EXPECT_EQ(D->QueryGetData(&F), DV_E_FORMATETC);
    // Changes the global flag in the middle of the test; the Rtf scope at the top restores the
    // earlier value when the test ends.
    SetRTFAware(false);
    EXPECT_EQ(BlockText(D.Get(), CF_RTF), "<none>");
    // A non-null marker that is never dereferenced. It shows that a refused call still clears the
    // out pointer, so a caller that ignores the result does not release garbage.
    IEnumFORMATETC* E = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(D->EnumFormatEtc(DATADIR_SET, &E), E_NOTIMPL);
    EXPECT_EQ(E, nullptr);
    // Nothing but GetData hands data out.
    STGMEDIUM M;
    // With the aspect back to normal the request is one that GetData would answer with "ab". The
    // refusals below thus come from the methods themselves and not from a bad request.
    F.dwAspect = DVASPECT_CONTENT;
    EXPECT_EQ(D->GetDataHere(&F, &M), DV_E_FORMATETC);
    EXPECT_EQ(D->SetData(&F, &M, false), DV_E_FORMATETC);
    FORMATETC Out;
    // The address is merely a non-null marker. The call must clear ptd even though it reports
    // E_NOTIMPL, because a caller may otherwise treat the leftover value as a device it has to
    // free.
    Out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&Out);
    EXPECT_EQ(D->GetCanonicalFormatEtc(&F, &Out), E_NOTIMPL);
    EXPECT_EQ(Out.ptd, nullptr);
    DWORD Conn = 0;
    EXPECT_EQ(D->DAdvise(&F, 0, nullptr, &Conn), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(D->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* Adv = reinterpret_cast<IEnumSTATDATA*>(1);
    EXPECT_EQ(D->EnumDAdvise(&Adv), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(Adv, nullptr);
}

TEST_F(DragDropLayer, FormatListEnumeratesInBatchesSkipsAndClones) {
    // The text is empty, yet the list still names the three text formats: the enumerator tells
    // which formats may be asked for, while GetData decides whether there is data. The column adds
    // a fourth entry.
    TComPtr<IDataObject> D(new TSourceDataObject("", "", 7));
    IEnumFORMATETC* Raw = nullptr;
    ASSERT_EQ(D->EnumFormatEtc(DATADIR_GET, &Raw), S_OK);
    // The out pointer already carries a reference for the caller, as COM out parameters do, so it
    // is adopted instead of being wrapped by the ordinary constructor.
    auto E = TComPtr<IEnumFORMATETC>::Adopt(Raw);
    FORMATETC F[5];
    ULONG N = 0;
    EXPECT_EQ(E->Next(3, F, &N), S_OK);
    EXPECT_EQ(N, 3u);
    EXPECT_EQ(F[0].cfFormat, CF_TEXT);
    EXPECT_EQ(F[1].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(F[2].cfFormat, CF_RTF);
    EXPECT_EQ(F[0].lindex, -1);
    IEnumFORMATETC* CloneRaw = nullptr;
    // Cloned after three of four formats were read. The clone starts at that position and then
    // moves on its own: both enumerators go on to deliver the column format.
    ASSERT_EQ(E->Clone(&CloneRaw), S_OK);
    auto Clone = TComPtr<IEnumFORMATETC>::Adopt(CloneRaw);
    // Asks for more than is left. S_FALSE reports the short batch, and N tells how many entries of
    // F were written; the entries after those still hold older values.
    EXPECT_EQ(E->Next(5, F, &N), S_FALSE);
    EXPECT_EQ(N, 1u);
    EXPECT_EQ(F[0].cfFormat, CF_GRIDCOL);
    // The count may be null when a single format is asked for, since the result code then says
    // whether one was delivered.
    EXPECT_EQ(Clone->Next(1, F, nullptr), S_OK);
    EXPECT_EQ(F[0].cfFormat, CF_GRIDCOL);
    E->Reset();
    // Skipping 9 of 4 entries reports S_FALSE and stops at the end instead of running past it, so
    // the Next that follows finds nothing.
    EXPECT_EQ(E->Skip(9), S_FALSE);
    EXPECT_EQ(E->Next(1, F, &N), S_FALSE);
    EXPECT_EQ(N, 0u);
    // Without a column: three formats.
    TComPtr<IDataObject> T(new TSourceDataObject("a", "", -1));
    ASSERT_EQ(T->EnumFormatEtc(DATADIR_GET, &Raw), S_OK);
    auto E3 = TComPtr<IEnumFORMATETC>::Adopt(Raw);
    // One more than expected is requested, so that S_FALSE together with the count proves the list
    // ends after three.
    EXPECT_EQ(E3->Next(4, F, &N), S_FALSE);
    EXPECT_EQ(N, 3u);
    // With a table's cells: those too.
    TComPtr<IDataObject> C(new TSourceDataObject("a", "", -1, "a"));
    ASSERT_EQ(C->EnumFormatEtc(DATADIR_GET, &Raw), S_OK);
    auto E4 = TComPtr<IEnumFORMATETC>::Adopt(Raw);
    EXPECT_EQ(E4->Next(5, F, &N), S_FALSE);
    ASSERT_EQ(N, 4u);
    EXPECT_EQ(F[3].cfFormat, CF_GRIDTEXT);
}

// Runs a drag through DragEnter and Drop for each kind of offer and compares the delivery log. A
// column shuts out the other formats, rich text replaces plain text, and a URL is delivered in
// addition to its text.
TEST_F(DragDropLayer, DropDeliversByWhatIsOffered) {
    RTFAwareScope Rtf(true);
    struct Case {
        const char* Name;
        std::function<void(TOffer&)> Fill;
        std::string Log;
        // A case without its own value expects a move, since the loop permits copy and move and
        // holds no Ctrl. Files get a copy nevertheless, and cells without plain text are not
        // acceptable at all.
        DWORD Effect = DROPEFFECT_MOVE;   // offered while over the table
    } Cases[] = {
        {"text", [](TOffer& O) { O.Text("a\tb"); }, "text:a\tb;"},
        {"text and URL", [](TOffer& O) { O.Text("http://x/").Add(CF_URL, Bytes("http://x/")); },
         "text:http://x/;url:http://x/;"},
        {"column wins", [](TOffer& O) { O.Text("t").Add(CF_GRIDCOL, Int32(4)).Add(CF_RTF, Bytes("r")); }, "col:4;"},
        {"rich text before text", [](TOffer& O) { O.Text("t").Add(CF_RTF, Bytes("{r}")); }, "rtf:{r};"},
        {"text with a table's cells", [](TOffer& O) { O.Text("\"a\nb\"").Add(CF_GRIDTEXT, Bytes("\"a\rb\"")); },
         "cells:\"a\nb\"|\"a\rb\";"},
        {"a table's cells without text", [](TOffer& O) { O.Add(CF_GRIDTEXT, Bytes("c")); }, "", DROPEFFECT_NONE},
        {"files", [](TOffer& O) { O.Add(CF_HDROP, DropFilesBlock({"/a.csv", "/b.xls"})); }, "files:/a.csv,/b.xls,;",
         DROPEFFECT_COPY},
    };
    for (const Case& C : Cases) {
        // A new target for each case, so neither the log nor the formats remembered from the
        // previous drag can carry over.
        TComPtr<TLogTarget> T(new TLogTarget);
        TOffer O;
        C.Fill(O);
        DWORD E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        T->DragEnter(O.Held.Get(), MK_LBUTTON, {0, 0}, &E);
        EXPECT_EQ(E, C.Effect) << C.Name;
        // E is passed on as DragEnter left it, so the drop runs with the effect already agreed on
        // while over the target.
        T->Drop(O.Held.Get(), 0, {0, 0}, &E);
        EXPECT_EQ(T->Log, C.Log) << C.Name;
    }
    // Rich text without RTF awareness goes as its text.
    SetRTFAware(false);
    TComPtr<TLogTarget> T(new TLogTarget);
    TOffer O;
    O.Text("t").Add(CF_RTF, Bytes("{r}"));
    DWORD E = DROPEFFECT_COPY;
    T->DragEnter(O.Held.Get(), 0, {0, 0}, &E);
    T->Drop(O.Held.Get(), 0, {0, 0}, &E);
    EXPECT_EQ(T->Log, "text:t;");
}

// The effect a drop reports is what the source acts on: a move clears the
// source, so only a drop that stored the data may report one.
TEST_F(DragDropLayer, ADropReportsAnEffectOnlyWhenItStoredTheData) {
    // The offers are shared by several rows of the table, so that such rows differ just in what
    // the target stores or in the keys held.
    const auto Text = [](TOffer& O) { O.Text("a\tb"); };
    const auto TextAndURL = [](TOffer& O) { O.Text("http://x/").Add(CF_URL, Bytes("http://x/")); };
    const auto Files = [](TOffer& O) { O.Add(CF_HDROP, DropFilesBlock({"/a.csv"})); };
    const auto Column = [](TOffer& O) { O.Text("h").Add(CF_GRIDCOL, Int32(2)); };
    // For a text with a URL it is enough that one of the two was stored. A column that was not
    // taken does not fall back to its text: the target would store text, yet the effect is none.
    struct Case {
        const char* Name;
        std::string Stores;
        DWORD Keys;
        std::function<void(TOffer&)> Fill;
        DWORD Effect;
    } Cases[] = {
        {"text stored", "text", 0, Text, DROPEFFECT_MOVE},
        {"text stored with Ctrl", "text", MK_CONTROL, Text, DROPEFFECT_COPY},
        {"text not stored", "", 0, Text, DROPEFFECT_NONE},
        {"text not stored with Ctrl", "", MK_CONTROL, Text, DROPEFFECT_NONE},
        {"only the URL of a text stored", "url", 0, TextAndURL, DROPEFFECT_MOVE},
        {"only the text of a URL stored", "text", 0, TextAndURL, DROPEFFECT_MOVE},
        {"file not loaded", "text", 0, Files, DROPEFFECT_NONE},
        // A loaded file is only read: a move would have its program delete it.
        {"file loaded", "files", 0, Files, DROPEFFECT_COPY},
        {"column not taken, its text stored", "text", 0, Column, DROPEFFECT_NONE},
    };
    for (const Case& C : Cases) {
        TComPtr<TLogTarget> T(new TLogTarget);
        T->Stores = C.Stores;
        TOffer O;
        C.Fill(O);
        DWORD E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        T->DragEnter(O.Held.Get(), MK_LBUTTON | C.Keys, {0, 0}, &E);
        // Filled again so that the reported effect follows from the keys at the drop and from the
        // storing, not from what DragEnter had narrowed it to.
        E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        T->Drop(O.Held.Get(), C.Keys, {0, 0}, &E);
        EXPECT_EQ(E, C.Effect) << C.Name;
        // The data must have reached the target in every case. An effect of none then comes from
        // the target's answer and not from an offer that was turned away earlier.
        EXPECT_NE(T->Log, "") << C.Name;
    }
}

TEST_F(DragDropLayer, UnacceptableDataIsRefusedAndNotDelivered) {
    // A column needs text beside it to be acceptable. The two accept flags work separately:
    // switching text off refuses a text offer even while files are still welcome, and the other
    // way round.
    struct Case {
        const char* Name;
        bool AcceptText, AcceptFiles;
        std::function<void(TOffer&)> Fill;
        bool Acceptable;
    } Cases[] = {
        {"text refused", false, true, [](TOffer& O) { O.Text("t"); }, false},
        {"column alone", true, true, [](TOffer& O) { O.Add(CF_GRIDCOL, Int32(1)); }, false},
        {"column with text", true, true, [](TOffer& O) { O.Text("h").Add(CF_GRIDCOL, Int32(1)); }, true},
        {"files refused", true, false, [](TOffer& O) { O.Add(CF_HDROP, DropFilesBlock({"/a"})); }, false},
        {"unknown format", true, true, [](TOffer& O) { O.Add(0xC0FE, Bytes("x")); }, false},
    };
    for (const Case& C : Cases) {
        TComPtr<TLogTarget> T(new TLogTarget);
        // The flags have to be set before DragEnter, because that is where the offer is judged and
        // FAcceptable is decided.
        T->FAcceptText = C.AcceptText;
        T->FAcceptFiles = C.AcceptFiles;
        TOffer O;
        C.Fill(O);
        DWORD E = DROPEFFECT_COPY;
        T->DragEnter(O.Held.Get(), 0, {0, 0}, &E);
        EXPECT_EQ(T->FAcceptable, C.Acceptable) << C.Name;
        EXPECT_EQ(E, C.Acceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE) << C.Name;
        // DragOver receives no data object, so its answer rests on what DragEnter remembered. The
        // reset makes sure that it is DragOver that refuses here.
        E = DROPEFFECT_COPY;
        T->DragOver(0, {0, 0}, &E);
        EXPECT_EQ(E, C.Acceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE) << C.Name;
        E = DROPEFFECT_COPY;
        T->Drop(O.Held.Get(), 0, {0, 0}, &E);
        // Delivery of acceptable offers is covered by the tests above; this part checks that Drop
        // refuses by itself, even if it is called after a refused DragEnter.
        if (!C.Acceptable) {
            EXPECT_EQ(E, DROPEFFECT_NONE) << C.Name;
            EXPECT_EQ(T->Log, "") << C.Name;
        }
    }
    // The descendant may refuse a move over an acceptable offer.
    TComPtr<TLogTarget> T(new TLogTarget);
    T->RefuseMove = true;
    TOffer O;
    O.Text("t");
    DWORD E = DROPEFFECT_COPY;
    T->DragEnter(O.Held.Get(), 0, {0, 0}, &E);
    T->DragOver(0, {0, 0}, &E);
    EXPECT_EQ(E, DROPEFFECT_NONE);
    // Refusing a position changes the effect but keeps the formats read on entry, so a later move
    // to a better position can still be allowed.
    EXPECT_TRUE(T->FDropFormats.Contains(dfText));
}

TEST_F(DragDropLayer, ReaderNeverReadsPastABlock) {
    // Compared again at the end: blocks obtained while reading, including the malformed ones, must
    // have been released by then.
    const int Before = GlobalBlockCount();
    // Builds a file list by hand so that its header can lie. The 20-byte header holds the offset
    // of the names in its first four bytes and the wide-character flag at byte 16; Tail follows
    // directly, so 20 is the honest offset.
    auto Dropfiles = [](std::uint32_t Offset, bool Wide, std::vector<Byte> Tail) {
        std::vector<Byte> B(20, 0);
        std::memcpy(B.data(), &Offset, 4);
        B[16] = Wide ? 1 : 0;
        B.insert(B.end(), Tail.begin(), Tail.end());
        return B;
    };
    std::vector<Byte> Many = DropFilesBlock(std::vector<std::string>(100000, "/tmp/x.csv"));
    // Two UTF-16 names: "a" with an accented e, then "b", each closed by a two-byte NUL, and a
    // last two-byte NUL as the empty name that ends the list.
    std::vector<Byte> WideNames = Dropfiles(20, true, {'a', 0, 0xE9, 0, 0, 0, 'b', 0, 0, 0, 0, 0});
    // A damaged list yields no names at all. Even "/a.csv" with its own NUL is dropped when the
    // empty name that should end the list is missing, since the block may have been cut there.
    struct Case {
        const char* Name;
        std::vector<Byte> Block;
        int Count;
        std::string First;
    } Cases[] = {
        {"offset past the end", Dropfiles(4000, false, Bytes("/a.csv")), 0, ""},
        {"offset at the end", Dropfiles(20, false, {}), 0, ""},
        {"name without terminator", Dropfiles(20, false, Bytes("/a.csv", false)), 0, ""},
        {"list without its empty name", Dropfiles(20, false, Bytes("/a.csv")), 0, ""},
        {"header cut short", std::vector<Byte>(12, 0), 0, ""},
        {"wide name cut in half", Dropfiles(20, true, {'a', 0, 'b'}), 0, ""},
        {"wide names", WideNames, 2, "a\xC3\xA9"},
        {"100000 names", Many, 100000, "/tmp/x.csv"},
    };
    for (const Case& C : Cases) {
        TOffer O;
        O.Add(CF_HDROP, C.Block);
        TEnumFormats F(O.Held.Get());
        // HasFile tells merely that the format is offered, so it holds for the damaged blocks too.
        // Whether there are usable names is known after SomeFiles has read them.
        ASSERT_TRUE(F.HasFile()) << C.Name;
        TStringList* L = F.Files();
        EXPECT_EQ(F.SomeFiles(L), C.Count > 0) << C.Name;
        EXPECT_EQ(L->Count(), C.Count) << C.Name;
        if (C.Count) EXPECT_EQ(L->Strings(0), C.First) << C.Name;
    }
    // A text without NUL ends at the block's end; a short column block reads as none.
    TOffer O;
    // The column block has 2 of the 4 bytes an index needs. It must give -1, the value for no
    // column, instead of an index made up partly of bytes behind the block.
    O.Add(CF_TEXT, Bytes("abc", false)).Add(CF_GRIDCOL, {1, 0});
    TEnumFormats F(O.Held.Get());
    EXPECT_EQ(F.Text(), "abc");
    EXPECT_EQ(F.Col(), -1);
    // No rich text was offered, so an absent format reads as an empty string and not as an error.
    EXPECT_EQ(F.SomeText(CF_RTF), "");
    EXPECT_EQ(GlobalBlockCount(), Before);
}

TEST_F(DragDropLayer, ObjectWithoutFormatListCannotBeRead) {
    // Refuses the format list but otherwise behaves like a normal data object, so the missing list
    // is the one thing that can stop the reader.
    struct TNoList : TBlockDataObject {
        HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** E) override {
            *E = nullptr;
            return E_NOTIMPL;
        }
    };
    TComPtr<IDataObject> D(new TNoList);
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well as the
    // type.
    try {
        TEnumFormats F(D.Get());
        FAIL() << "read an object without a format list";
    } catch (const EAssertionFailed& E) {
        EXPECT_NE(std::string(E.what()).find("Cannot get the format enumerator"), std::string::npos);
    }
    TComPtr<TLogTarget> T(new TLogTarget);
    DWORD Effect = DROPEFFECT_COPY;
    // The target builds its reader on entry and does not swallow the assertion, so whoever calls
    // DragEnter sees it.
    EXPECT_THROW(T->DragEnter(D.Get(), 0, {0, 0}, &Effect), EAssertionFailed);
}

TEST_F(DragDropLayer, SourceEndsOnEscapeOrRelease) {
    // Escape wins over a released button: the drag is cancelled and no stop is logged. Otherwise
    // the left button decides, so holding just the right one counts as a release. The stop notice
    // precedes the query notice.
    struct Case {
        bool Escape;
        DWORD Keys;
        HRESULT Result;
        std::string Log;
    } Cases[] = {
        {true, MK_LBUTTON, DRAGDROP_S_CANCEL, "query;"},
        {true, 0, DRAGDROP_S_CANCEL, "query;"},
        {false, 0, DRAGDROP_S_DROP, "stop;query;"},
        {false, MK_RBUTTON, DRAGDROP_S_DROP, "stop;query;"},
        {false, MK_LBUTTON | MK_CONTROL, S_OK, "query;"},
    };
    for (const Case& C : Cases) {
        TComPtr<TLogSource> S(new TLogSource);
        EXPECT_EQ(S->QueryContinueDrag(C.Escape, C.Keys), C.Result);
        EXPECT_EQ(S->Log, C.Log);
    }
    TComPtr<TLogSource> S(new TLogSource);
    EXPECT_EQ(S->GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
    // FNoTarget follows the latest feedback: it is set by an effect of none and cleared again as
    // soon as a target accepts.
    EXPECT_TRUE(S->FNoTarget);
    S->GiveFeedback(DROPEFFECT_MOVE);
    EXPECT_FALSE(S->FNoTarget);
    EXPECT_EQ(S->Log, "effect0;effect2;");
}

TEST_F(DragDropLayer, DragThatNoTargetTookIsCancelled) {
    // Covers a missing host as well as one that finishes the drag with no effect. Both end as
    // cancelled with DROPEFFECT_NONE, for text and for columns.
    struct Case {
        bool Host;
        DWORD Feedback;
        bool Column;
        HRESULT Result;
        int Effect;
    } Cases[] = {
        {false, 0, false, DRAGDROP_S_CANCEL, DROPEFFECT_NONE},
        {false, 0, true, DRAGDROP_S_CANCEL, DROPEFFECT_NONE},
        {true, DROPEFFECT_NONE, false, DRAGDROP_S_CANCEL, DROPEFFECT_NONE},
        {true, DROPEFFECT_COPY, false, DRAGDROP_S_DROP, DROPEFFECT_COPY},
        {true, DROPEFFECT_MOVE, true, DRAGDROP_S_DROP, DROPEFFECT_MOVE},
    };
    for (const Case& C : Cases) {
        // Declared before Scope, so the host is still alive when the scope's destructor takes it
        // out of use.
        TScriptedHost Host;
        Host.Feedback = C.Feedback;
        HostScope Scope(C.Host ? &Host : nullptr);
        TComPtr<TLogSource> S(new TLogSource);
        // Starts at a value no drag returns, which shows that the routine writes the effect even
        // for a cancelled drag.
        int Effect = -1;
        const HRESULT R = C.Column ? StartColDoDragDrop(S.Get(), 2, 3, Effect)
                                   : StartTextDoDragDrop(S.Get(), "a", "", 3, Effect);
        EXPECT_EQ(R, C.Result) << C.Host << C.Feedback;
        EXPECT_EQ(Effect, C.Effect);
        // The source was told of a drop in the cancelled cases as well. DRAGDROP_S_CANCEL must
        // therefore be worked out from the missing effect, not copied from the source's own
        // answer.
        EXPECT_NE(S->Log.find("stop;"), std::string::npos) << "the platform reported a drop";
    }
}

// ---- The table ------------------------------------------------------------------------------

namespace {

// A form with one table that accepts drops and logs its drop events. The handlers capture this, so
// an instance must stay where it was built. The table is declared after the form and so is
// destroyed before its parent.
struct TDropTable {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TRezUzevirOraz> G = std::make_unique<TRezUzevirOraz>(nullptr);
    std::string Log;
    TDropTable(int Cols, int Rows) {
        Form->SetBounds(40, 30, 600, 400);
        G->SetParent(Form.get());
        G->SetColCount(Cols);
        G->SetRowCount(Rows);
        // Form and table both sit away from the origin, so screen and client coordinates differ
        // and a forgotten conversion would hit the wrong cell.
        G->SetBounds(100, 50, 330, 200);
        G->SetDefaultColWidth(64);
        // Without goEditing a text drop writes nothing into the cells, so tests of a locked target
        // have to take the option out again.
        G->SetOptions(G->Options() << goEditing);
        G->DragDropSettings()->SetOleDropTarget(true);
        // Mind the order: this event logs the row first, while the one below logs columns first.
        // Thus "drop 2,1" and "dropped 1,2-2,2" both begin at column 1, row 2.
        G->OnOleDrop = [this](TObject*, int R, int C, const std::string& D, bool&) {
            Log += "drop " + std::to_string(R) + "," + std::to_string(C) + " " + D + ";";
        };
        G->OnOleDropped = [this](TObject*, const TGridRect& S) {
            Log += "dropped " + std::to_string(S.Left) + "," + std::to_string(S.Top) + "-" + std::to_string(S.Right) +
                   "," + std::to_string(S.Bottom) + ";";
        };
    }
    // Looked up by window handle at each call, as the window system would do it. The result is
    // null once the table has withdrawn its registration.
    IDropTarget* Target() const { return RegisteredDropTarget(G->WindowHandle()); }
    // The middle of the cell in screen coordinates, which is what drop targets are given. The
    // point depends on the current scroll position, so it has to be computed after any scrolling.
    POINTL At(int Col, int Row) const {
        const TRect R = G->CellRect(Col, Row);
        const TPoint P = G->ClientToScreen(TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        return {P.X, P.Y};
    }
    // Enters and then moves once, filling the effect before both calls. What is returned is the
    // answer of DragOver.
    DWORD Over(TOffer& O, POINTL P) {
        DWORD E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        Target()->DragEnter(O.Held.Get(), MK_LBUTTON, P, &E);
        E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        Target()->DragOver(MK_LBUTTON, P, &E);
        return E;
    }
    // Drop is called even when Over was refused, with the effect Over returned. This also tests
    // that a target turns away a drop it has not allowed.
    DWORD Drop(TOffer& O, POINTL P) {
        DWORD E = Over(O, P);
        Target()->Drop(O.Held.Get(), 0, P, &E);
        return E;
    }
};

}  // namespace

TEST(TableDragDrop, RegistersWhileSwitchedOnAndTakesItsAcceptFlags) {
    TDropTable T(4, 4);
    ASSERT_NE(T.Target(), nullptr);
    EXPECT_TRUE(T.G->FOleDropTargetActive);
    T.G->DragDropSettings()->SetOleAcceptText(false);
    // The changed accept flag is followed by Loaded, which brings the table's settings to its drop
    // target; the later test that switches text off does the same.
    T.G->Loaded();
    TOffer O;
    O.Text("x");
    EXPECT_EQ(T.Over(O, T.At(1, 1)), DROPEFFECT_NONE);
    // Kept in a variable because the table, and with it WindowHandle, is gone by the time of the
    // last lookup.
    const HWND W = T.G->WindowHandle();
    T.G->DragDropSettings()->SetOleDropTarget(false);
    EXPECT_EQ(RegisteredDropTarget(W), nullptr);
    EXPECT_FALSE(T.G->FOleDropTargetActive);
    // Gone with its table.
    T.G->DragDropSettings()->SetOleDropTarget(true);
    T.G.reset();
    EXPECT_EQ(RegisteredDropTarget(W), nullptr);
}

TEST(TableDragDrop, DraggingOverTheEdgesScrolls) {
    TDropTable T(4, 100);
    // Rows 1 up to this count fill the view at the start, below one fixed row. It is read once
    // because scrolling does not change how many rows fit.
    const int Visible = T.G->VisibleRowCount();
    TOffer O;
    O.Text("x");
    // Each move over the first row below the view scrolls one row.
    for (int i = 1; i <= 3; ++i) {
        // The first row below the view moves on with each scroll, so it is worked out anew: with
        // TopRow 1 it is row 1 + Visible, after one scroll row 2 + Visible.
        const int Below = T.G->TopRow() + Visible;
        const TRect R = T.G->CellRect(1, Below - 1);
        const TPoint P = T.G->ClientToScreen(TPoint(R.Left + 5, R.Bottom + 2));
        int C, Rw;
        T.G->ScreenToCell(P, C, Rw);
        // Makes sure the point really lies on that row. Otherwise a missing scroll could just as
        // well be due to a badly aimed test.
        ASSERT_EQ(Rw, Below);
        // Over makes both a DragEnter and a DragOver, yet the view moves by one row: entering
        // alone does not scroll.
        T.Over(O, {P.X, P.Y});
        EXPECT_EQ(T.G->TopRow(), 1 + i);
    }
    // Over the header row of a scrolled table: back up one per move.
    T.Over(O, T.At(1, 0));
    EXPECT_EQ(T.G->TopRow(), 3);
    T.Over(O, T.At(1, 0));
    EXPECT_EQ(T.G->TopRow(), 2);
    // A column dragged over the header does not scroll.
    TOffer Col;
    // The header is where a column lands, so resting there with one must not move the rows. Text
    // is added because a column alone would not be acceptable.
    Col.Text("h").Add(CF_GRIDCOL, Int32(1));
    T.Over(Col, T.At(1, 0));
    EXPECT_EQ(T.G->TopRow(), 2);
}

TEST(TableDragDrop, WhereThingsMayLand) {
    TDropTable T(5, 5);
    TOffer Text, Col;
    Text.Text("x");
    Col.Text("h").Add(CF_GRIDCOL, Int32(3));
    // Text and columns have opposite landing places: text belongs on data cells, a column on
    // header cells, except for the fixed corner.
    struct Case {
        const char* Name;
        TOffer* Offer;
        int C, R;
        bool Allowed;
    } Cases[] = {
        {"text on a data cell", &Text, 2, 2, true},
        {"text on the header", &Text, 2, 0, false},
        {"column on a data row", &Col, 2, 2, false},
        {"column on a header cell", &Col, 2, 0, true},
        {"column on the fixed corner", &Col, 0, 0, false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(T.Over(*C.Offer, T.At(C.C, C.R)) != DROPEFFECT_NONE, C.Allowed) << C.Name;
    // Outside the cells nothing is allowed; the owner may refuse a cell too.
    const TPoint Outside = T.G->ClientToScreen(TPoint(-20, -20));
    EXPECT_EQ(T.Over(Text, {Outside.X, Outside.Y}), DROPEFFECT_NONE);
    std::vector<std::pair<int, int>> Seen;
    // The handler receives the row before the column. It is called once per Over although that
    // makes two calls on the target, so the owner is asked on the move and not on entry.
    T.G->OnOleDragOver = [&](TObject*, int R, int C, bool& Allow) {
        Seen.push_back({R, C});
        Allow = C != 3;
    };
    EXPECT_EQ(T.Over(Text, T.At(3, 2)), DROPEFFECT_NONE);
    EXPECT_NE(T.Over(Text, T.At(2, 2)), DROPEFFECT_NONE);
    EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{2, 3}, {2, 2}}));
    // A column drop reaches the owner with the dragged index.
    std::string Dropped;
    T.G->OnOleDropCol = [&](TObject*, int R, int C, int From) {
        Dropped = std::to_string(R) + "," + std::to_string(C) + "<" + std::to_string(From);
    };
    // The handler above is still installed and permits column 2. "0,2<3" then reads as row 0,
    // column 2, coming from column 3.
    T.Drop(Col, T.At(2, 0));
    EXPECT_EQ(Dropped, "0,2<3");
}

TEST(TableDragDrop, TextDropPastesAndSelects) {
    // A line break at the end of the text adds no row: two lines with a final break still insert 2
    // rows, so 5 become 7. Without inserting, the count stays at 5 and the old contents are
    // overwritten.
    struct Case {
        const char* Name;
        bool Insert;
        std::string Text;
        int Rows;                 // row count after the drop
        std::string Row2, Row3;   // "a|b" cells 1..2 of rows 2, 3
        std::string Log;
    } Cases[] = {
        {"one line", false, "p\tq", 5, "p|q", "|", "drop 2,1 p\tq;dropped 1,2-2,2;"},
        {"two lines inserted", true, "p\tq\r\nr\ts\r\n", 7, "p|q", "r|s", "drop 2,1 p\tq\r\nr\ts\r\n;dropped 1,2-2,3;"},
        {"two lines over", false, "p\r\nr", 5, "p|", "r|", "drop 2,1 p\r\nr;dropped 1,2-1,3;"},
        // Lines of a program here end at LF.
        {"two lines ending at LF", false, "p\tq\nr\ts\n", 5, "p|q", "r|s", "drop 2,1 p\tq\nr\ts\n;dropped 1,2-2,3;"},
    };
    for (const Case& C : Cases) {
        TDropTable T(4, 5);
        // Marks the target cell, so it can be told whether the drop overwrote the row or pushed it
        // down.
        T.G->SetCells(1, 2, "old");
        T.G->DragDropSettings()->SetOleInsertRows(C.Insert);
        TOffer O;
        O.Text(C.Text);
        T.Drop(O, T.At(1, 2));
        EXPECT_EQ(T.G->RowCount(), C.Rows) << C.Name;
        EXPECT_EQ(T.G->Cells(1, 2) + "|" + T.G->Cells(2, 2), C.Row2) << C.Name;
        EXPECT_EQ(T.G->Cells(1, 3) + "|" + T.G->Cells(2, 3), C.Row3) << C.Name;
        // Two inserted rows push the marked cell from row 2 to row 4.
        if (C.Insert) EXPECT_EQ(T.G->Cells(1, 4), "old") << C.Name;
        EXPECT_EQ(T.Log, C.Log) << C.Name;
    }
}

// A drop that inserts rows inserts one for every row it writes, a blank
// line's too: every row of the filled table below the block is kept.
TEST(TableDragDrop, ADropThatInsertsRowsWritesOnlyTheRowsItInserted) {
    // Block lists the rows the text must produce. A lone line break is one blank row, and "p", two
    // blank lines and "r" make four rows, with or without a final break.
    struct Case {
        std::string Text;
        std::vector<std::string> Block;   // "a|b" cells 1..2 of the rows written
    } Cases[] = {
        {"p\tq\r\n\r\nr\ts\r\n", {"p|q", "|", "r|s"}},
        {"p\tq\n\nr\ts\n", {"p|q", "|", "r|s"}},
        {"p\r\n\r\n\r\nr", {"p|", "|", "|", "r|"}},
        {"\r\np\r\n", {"|", "p|"}},
        {"\r\n", {"|"}},
    };
    for (const Case& C : Cases) {
        TDropTable T(4, 6);
        // Each data cell holds its own column and row, for example "3,4", so a row that was
        // shifted wrongly or overwritten is recognised by its text.
        for (int r = 1; r < 6; ++r)
            for (int c = 1; c < 4; ++c) T.G->SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
        T.G->DragDropSettings()->SetOleInsertRows(true);
        TOffer O;
        O.Text(C.Text);
        T.Drop(O, T.At(1, 2));
        const int N = static_cast<int>(C.Block.size());
        ASSERT_EQ(T.G->RowCount(), 6 + N) << C.Text;
        for (int r = 1; r < T.G->RowCount(); ++r) {
            const bool In = r >= 2 && r < 2 + N;
            // With N = 3, rows 2 to 4 are the new ones and row 5 must hold what was in row 2. Row
            // 1 lies above the drop and keeps its place.
            const int Old = r < 2 ? r : r - N;   // the row it was before the drop
            const std::string Got = T.G->Cells(1, r) + "|" + T.G->Cells(2, r) + "|" + T.G->Cells(3, r);
            if (In)
                EXPECT_EQ(Got, C.Block[r - 2] + "|") << C.Text << " row " << r;
            else
                EXPECT_EQ(Got, "1," + std::to_string(Old) + "|2," + std::to_string(Old) + "|3," + std::to_string(Old))
                    << C.Text << " row " << r;
        }
        // The selection ends at the last inserted row, 2 + N - 1, and so covers blank lines at the
        // end of the block too.
        EXPECT_EQ(T.G->Selection().Bottom, 1 + N) << C.Text;
    }
}

TEST(TableDragDrop, RemovedRowsFollowADropAboveThem) {
    TDropTable T(3, 8);
    T.G->DragDropSettings()->SetOleRemoveRows(true);
    // Stands in for a drag in progress whose source is rows 4 and 5 of this same table. The rows
    // to be removed later are found through this rectangle, so it has to follow them.
    T.G->FOleDragRect = TGridRect{1, 4, 2, 5};
    TOffer O;
    O.Text("a\r\nb");
    // Two lines dropped at row 2 push the source down by two, from rows 4 and 5 to 6 and 7. Left
    // unchanged, the rectangle would name rows that were not dragged.
    T.Drop(O, T.At(1, 2));
    EXPECT_EQ(T.G->FOleDragRect, (TGridRect{1, 6, 2, 7}));
    T.Drop(O, T.At(1, 7));   // below: stays
    EXPECT_EQ(T.G->FOleDragRect, (TGridRect{1, 6, 2, 7}));
}

TEST(TableDragDrop, CellDropsAndDropsOutsideTheCells) {
    RTFAwareScope Rtf(true);
    TDropTable T(4, 4);
    TOffer Url, RtfO;
    Url.Text("http://a/").Add(CF_URL, Bytes("http://a/"));
    RtfO.Text("plain").Add(CF_RTF, Bytes("{\\rtf1 x}"));
    T.G->OnOleDropURL = [&](TObject*, int R, int C, const std::string& U, bool&) {
        T.Log += "url " + std::to_string(R) + "," + std::to_string(C) + " " + U + ";";
    };
    // The address is written as text first, with its drop and dropped events, and the URL event
    // follows. The rich text below goes into the cell as its raw source and raises no dropped
    // event.
    T.Drop(Url, T.At(2, 1));
    EXPECT_EQ(T.G->Cells(2, 1), "http://a/");
    T.Drop(RtfO, T.At(1, 3));
    EXPECT_EQ(T.G->Cells(1, 3), "{\\rtf1 x}");
    EXPECT_EQ(T.Log, "drop 1,2 http://a/;dropped 2,1-2,1;url 1,2 http://a/;drop 3,1 {\\rtf1 x};");
    // Outside the cells nothing is delivered, and no cell (-1, -1) is written.
    T.Log.clear();
    // Held directly instead of through the lookup by window, so the drops reach the table's own
    // target although the point lies beside the cells.
    TComPtr<TGridDropTarget> Target(T.G->FOleDropTarget);
    const TPoint Out = T.G->ClientToScreen(TPoint(T.G->Width() + 40, 5));
    DWORD E = DROPEFFECT_COPY;
    Target->DragEnter(Url.Held.Get(), 0, {Out.X, Out.Y}, &E);
    Target->Drop(Url.Held.Get(), 0, {Out.X, Out.Y}, &E);
    Target->DragEnter(RtfO.Held.Get(), 0, {Out.X, Out.Y}, &E);
    Target->Drop(RtfO.Held.Get(), 0, {Out.X, Out.Y}, &E);
    EXPECT_EQ(T.Log, "");
}

TEST(TableDragDrop, ASingleDroppedTableFileLoads) {
    peer::TempDir Dir;
    const std::string Csv = Dir.Path() + "/Rows.CsV";
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the drop reads them.
    std::ofstream(Csv) << "k1,k2\nv1,v2\n";
    // The name contains both endings while the contents are comma-separated, so both ways of
    // loading are tried on it.
    const std::string Both = Dir.Path() + "/a.csv.xls";
    std::ofstream(Both) << "b1,b2\n";
    // The file event comes first, then a drop event at -1,-1 before a load, as a file belongs to
    // no cell. The double name raises that event twice; refusing the second keeps the "b1" loaded
    // by the first. Several files raise nothing.
    struct Case {
        const char* Name;
        std::vector<std::string> Files;
        bool RefuseSecond;
        std::string Cell;   // cell (0, 0) afterwards
        std::string Log;
    } Cases[] = {
        {"csv in any case", {Csv}, false, "k1", "file " + Csv + ";drop -1,-1 " + Csv + ";"},
        {"several files", {Csv, Csv}, false, "", ""},
        {"csv and xls in one name", {Both}, true, "b1",
         "file " + Both + ";drop -1,-1 " + Both + ";drop -1,-1 " + Both + ";"},
        {"not a table file", {Dir.Path() + "/x.txt"}, false, "", "file " + Dir.Path() + "/x.txt;"},
    };
    for (const Case& C : Cases) {
        TDropTable T(3, 3);
        T.G->OnOleDropFile = [&](TObject*, int, int, const std::string& F, bool&) { T.Log += "file " + F + ";"; };
        int Drops = 0;
        // Replaces the logging handler of TDropTable because this one also has to refuse. Drops
        // counts within one case, so the refusal hits the second load.
        T.G->OnOleDrop = [&](TObject*, int R, int Col, const std::string& D, bool& Allow) {
            T.Log += "drop " + std::to_string(R) + "," + std::to_string(Col) + " " + D + ";";
            if (++Drops == 2 && C.RefuseSecond) Allow = false;
        };
        TOffer O;
        O.Add(CF_HDROP, DropFilesBlock(C.Files));
        T.Drop(O, T.At(1, 1));
        EXPECT_EQ(T.G->Cells(0, 0), C.Cell) << C.Name;
        EXPECT_EQ(T.Log, C.Log) << C.Name;
    }
    // The owner refuses the file: nothing is loaded.
    TDropTable T(3, 3);
    // A refusal in the file event comes before any loading, so the corner cell stays empty.
    T.G->OnOleDropFile = [](TObject*, int, int, const std::string&, bool& Allow) { Allow = false; };
    TOffer O;
    O.Add(CF_HDROP, DropFilesBlock({Csv}));
    T.Drop(O, T.At(1, 1));
    EXPECT_EQ(T.G->Cells(0, 0), "");
}

// A window system that carries a drag to another table's target at a cell.
struct TCarryHost : TDragDropHost {
    IDropTarget* To = nullptr;
    POINTL At{};
    HRESULT RunDrag(IDataObject* Data, IDropSource* Source, DWORD Ok, DWORD* Effect) override {
        DWORD E = Ok;
        To->DragEnter(Data, MK_LBUTTON, At, &E);
        E = Ok;
        To->DragOver(MK_LBUTTON, At, &E);
        Source->GiveFeedback(E);
        // The button is still held here, so the source lets the drag go on and is not yet told to
        // stop.
        Source->QueryContinueDrag(false, MK_LBUTTON);
        // The drop is made whatever DragOver answered. E is overwritten with what the target
        // really stored, and that is the effect the source acts on.
        To->Drop(Data, 0, At, &E);
        *Effect = E;
        // Reports a drop even if the target stored nothing. The source must therefore judge by the
        // effect and not by this result.
        return Source->QueryContinueDrag(false, 0);
    }
    void TargetChanged(HWND, bool) override {}
};

// A press on a cell, a move of a few pixels and the release: a drag with the mouse.
void DragFromCell(TRezUzevirOraz* G, int Col, int Row) {
    const TRect R = G->CellRect(Col, Row);
    const LPARAM P = MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    const LPARAM Q = MAKELPARAM((R.Left + R.Right) / 2 + 6, (R.Top + R.Bottom) / 2);
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, P);
    G->Perform(WM_MOUSEMOVE, MK_LBUTTON, Q);
    G->Perform(WM_LBUTTONUP, 0, Q);
}

TEST(TableDragDrop, CellsDraggedWithTheMouseMoveToAnotherTable) {
    TDropTable From(4, 4), To(4, 4);
    From.G->DragDropSettings()->SetOleDropSource(true);
    // Pressing an editable cell edits it rather than dragging.
    From.G->SetOptions(From.G->Options() >> goEditing);
    From.G->SetCells(2, 2, "moved");
    From.Form->Show();
    From.G->SetFocus();
    TCarryHost Host;
    // The target is fetched after To has registered and is not owned by the host, so To has to
    // live as long as the drag.
    Host.To = To.Target();
    Host.At = To.At(1, 3);
    HostScope Scope(&Host);
    // -1 means the handler was not called, which differs from a call with DROPEFFECT_NONE, whose
    // value is 0.
    int Stopped = -1;
    From.G->OnOleDragStop = [&](TObject*, int E) { Stopped = E; };
    From.G->FocusCell(2, 2);
    DragFromCell(From.G.get(), 2, 2);
    EXPECT_EQ(To.G->Cells(1, 3), "moved");
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE));
    EXPECT_EQ(From.G->Cells(2, 2), "") << "a move takes the cells away";
    EXPECT_EQ(From.G->FOleDragRect, (TGridRect{2, 2, 2, 2}));
    // Without a target that takes it, nothing is stopped or cleared.
    From.G->SetCells(2, 2, "kept");
    To.G->DragDropSettings()->SetOleAcceptText(false);
    To.G->Loaded();
    Stopped = -1;
    From.G->FocusCell(2, 2);
    DragFromCell(From.G.get(), 2, 2);
    EXPECT_EQ(From.G->Cells(2, 2), "kept");
    // The target refused while the drag was still over it, so the drag counts as cancelled and the
    // stop event does not come. A target that accepts and then stores nothing does raise it, with
    // 0.
    EXPECT_EQ(Stopped, -1);
}

// Cells of tabs, line breaks and quotes dragged to another table land each
// in the cell it left, and the move clears them all.
TEST(TableDragDrop, CellsOfTabsLineBreaksAndQuotesLandInAnotherTableAsTheyLeft) {
    TDropTable From(6, 6), To(6, 6);
    From.G->DragDropSettings()->SetOleDropSource(true);
    From.G->SetOptions(From.G->Options() >> goEditing);
    const std::vector<std::string>& Texts = cell_texts::Awkward();
    // Spreads 16 texts over a block of 4 by 4: text 6 goes to column 3, row 2. Awkward must supply
    // at least that many.
    for (int i = 0; i < 16; ++i) From.G->SetCells(1 + i % 4, 1 + i / 4, Texts[i]);
    From.Form->Show();
    From.G->SetFocus();
    TCarryHost Host;
    Host.To = To.Target();
    Host.At = To.At(1, 2);
    HostScope Scope(&Host);
    int Stopped = -1;
    From.G->OnOleDragStop = [&](TObject*, int E) { Stopped = E; };
    From.G->SetSelection(TGridRect{1, 1, 4, 4});
    // The press lies inside the selection, so the drag takes the whole block and not just the
    // pressed cell.
    DragFromCell(From.G.get(), 1, 1);
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE));
    for (int i = 0; i < 16; ++i) {
        // The drop was aimed one row lower than the source, hence row 2 here: text 6 arrives at
        // column 3, row 3.
        EXPECT_EQ(To.G->Cells(1 + i % 4, 2 + i / 4), Texts[i]) << i;
        EXPECT_EQ(From.G->Cells(1 + i % 4, 1 + i / 4), "") << i;
    }
    // The cells right of and above the block stay empty. A tab or line break taken for a separator
    // would have spread the texts beyond it.
    EXPECT_EQ(To.G->Cells(5, 2) + To.G->Cells(1, 1), "");
    EXPECT_EQ(To.G->Selection(), (TGridRect{1, 2, 4, 5}));
}

// A drop that stores nothing, or not all of the cells, is no move: the
// source keeps its cells. Within one table whose editing is off the drop
// writes nothing, so dragging there used to erase the cells.
TEST(TableDragDrop, TheSourceKeepsItsCellsUnlessTheDropStoredThemAll) {
    // A partly stored drop leaves its mark on the target but takes nothing from the source: when
    // "q" is refused or has no column, "p" has landed and the source still holds both.
    struct Case {
        const char* Name;
        bool SameTable;
        std::function<void(TDropTable&)> Target;
        int ToCol;
        std::string Source, Landed;   // "a|b" cells (2,2)|(3,2) of the source, (ToCol,3)|(ToCol+1,3) of the target
        int Stopped;
    } Cases[] = {
        {"within the table, editing off", true, [](TDropTable&) {}, 1, "p|q", "|", DROPEFFECT_NONE},
        {"within the table, pasting always allowed", true,
         [](TDropTable& T) { T.G->Navigation()->SetAllowClipboardAlways(true); }, 1, "|", "p|q", DROPEFFECT_MOVE},
        {"another table, editing on", false, [](TDropTable&) {}, 1, "|", "p|q", DROPEFFECT_MOVE},
        {"another table, editing off", false, [](TDropTable& T) { T.G->SetOptions(T.G->Options() >> goEditing); }, 1,
         "p|q", "|", DROPEFFECT_NONE},
        {"another table, the owner refusing", false,
         [](TDropTable& T) { T.G->OnOleDrop = [](TObject*, int, int, const std::string&, bool& A) { A = false; }; },
         1, "p|q", "|", DROPEFFECT_NONE},
        {"another table, a cell refused", false,
         [](TDropTable& T) {
             T.G->OnClipboardBeforePasteCell = [](TObject*, int C, int, std::string&, bool& A) { A = C != 2; };
         },
         1, "p|q", "p|", DROPEFFECT_NONE},
        {"another table, the second cell beyond its last column", false,
         [](TDropTable& T) { T.G->Navigation()->SetAllowClipboardColGrow(false); }, 4, "p|q", "p|", DROPEFFECT_NONE},
    };
    for (const Case& C : Cases) {
        TDropTable From(5, 5), Other(5, 5);
        // Refers to the source itself when the drag stays within one table. Other is built anyway
        // and then takes no part.
        TDropTable& To = C.SameTable ? From : Other;
        From.G->DragDropSettings()->SetOleDropSource(true);
        From.G->SetOptions(From.G->Options() >> goEditing);
        // Runs after editing was switched off on From, since in the cases within one table both
        // are the same object and the case may adjust what was just set.
        C.Target(To);
        From.G->SetCells(2, 2, "p");
        From.G->SetCells(3, 2, "q");
        From.Form->Show();
        From.G->SetFocus();
        TCarryHost Host;
        Host.To = To.Target();
        Host.At = To.At(C.ToCol, 3);
        HostScope Scope(&Host);
        int Stopped = -1;
        From.G->OnOleDragStop = [&](TObject*, int E) { Stopped = E; };
        From.G->SetSelection(TGridRect{2, 2, 3, 2});
        DragFromCell(From.G.get(), 2, 2);
        // A drop that stored nothing, or not everything, still raises the stop event, with an
        // effect of 0 instead of leaving -1.
        EXPECT_EQ(Stopped, C.Stopped) << C.Name;
        EXPECT_EQ(From.G->Cells(2, 2) + "|" + From.G->Cells(3, 2), C.Source) << C.Name;
        // Landing in column 4 of 5 leaves no next column, so an empty string is used instead of
        // reading a cell outside the table.
        const std::string Next = C.ToCol + 1 < To.G->ColCount() ? To.G->Cells(C.ToCol + 1, 3) : "";
        EXPECT_EQ(To.G->Cells(C.ToCol, 3) + "|" + Next, C.Landed) << C.Name;
    }
}

// Carries the drag like TCarryHost, then runs Meanwhile as the program
// would while it waits for another program's answer.
struct TSlowAnswerHost : TCarryHost {
    std::function<void()> Meanwhile;
    HRESULT RunDrag(IDataObject* Data, IDropSource* Source, DWORD Ok, DWORD* Effect) override {
        // The drop has been made by now, but the source has not yet acted on the effect. A change
        // made between the two is what the source has to notice before it clears anything.
        const HRESULT R = TCarryHost::RunDrag(Data, Source, Ok, Effect);
        // Calling an empty function object would throw, so a host without Meanwhile simply behaves
        // like its base.
        if (Meanwhile) Meanwhile();
        return R;
    }
};

// A move clears only the cells that left: a source changed meanwhile keeps
// them all and the drop counts as a copy. A multi-line cell arrives whole.
TEST(TableDragDrop, AMoveClearsTheSourceOnlyWhenItStillHoldsWhatLeft) {
    // Two rows inserted at the top put "n" in row 3 and the dragged cells in rows 4 and 5, so
    // clearing the old rectangle would hit the wrong ones. An edit outside the dragged block does
    // not stop the move.
    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz*)> Meanwhile;
        std::string Source;   // column 2, rows 1 to 5
        int Stopped;
    } Cases[] = {
        {"nothing changed", [](TRezUzevirOraz*) {}, "n||||", DROPEFFECT_MOVE},
        {"rows inserted at the top", [](TRezUzevirOraz* G) { G->InsertRows(1, 2); }, "||n|a\"b\r\nc|y",
         DROPEFFECT_COPY},
        {"a dragged cell edited", [](TRezUzevirOraz* G) { G->SetCells(2, 3, "new"); }, "n|a\"b\r\nc|new||",
         DROPEFFECT_COPY},
        {"another cell edited", [](TRezUzevirOraz* G) { G->SetCells(2, 1, "m"); }, "m||||", DROPEFFECT_MOVE},
    };
    for (const Case& C : Cases) {
        TDropTable From(5, 6), To(5, 6);
        From.G->DragDropSettings()->SetOleDropSource(true);
        From.G->SetOptions(From.G->Options() >> goEditing);
        From.G->SetCells(2, 1, "n");
        // A quote and a line break inside one cell: the text has to be quoted on the way out and
        // taken as a single cell on arrival.
        From.G->SetCells(2, 2, "a\"b\r\nc");
        From.G->SetCells(3, 2, "x");
        From.G->SetCells(2, 3, "y");
        From.G->SetCells(3, 3, "z");
        From.Form->Show();
        From.G->SetFocus();
        TSlowAnswerHost Host;
        Host.To = To.Target();
        Host.At = To.At(1, 1);
        Host.Meanwhile = [&] { C.Meanwhile(From.G.get()); };
        HostScope Scope(&Host);
        int Stopped = -1;
        From.G->OnOleDragStop = [&](TObject*, int E) { Stopped = E; };
        From.G->SetSelection(TGridRect{2, 2, 3, 3});
        DragFromCell(From.G.get(), 2, 2);
        EXPECT_EQ(Stopped, C.Stopped) << C.Name;
        std::string Source;
        for (int r = 1; r <= 5; ++r) Source += From.G->Cells(2, r) + (r < 5 ? "|" : "");
        EXPECT_EQ(Source, C.Source) << C.Name;
        // The fifth cell, in row 3, must be empty: the break inside the first cell must not have
        // made a third row. The landing is the same in all cases because the change comes after
        // the drop.
        const std::string Landed = To.G->Cells(1, 1) + "|" + To.G->Cells(2, 1) + "|" + To.G->Cells(1, 2) + "|" +
                                   To.G->Cells(2, 2) + "|" + To.G->Cells(1, 3);
        EXPECT_EQ(Landed, "a\"b\r\nc|x|y|z|") << C.Name;
    }
}

TEST(TableDragDrop, SourceKeepsTheLastCopyOrMove) {
    // Declared before the source, which is given its address, so the table outlives it.
    TRezUzevirOraz G(nullptr);
    TComPtr<TGridDropSource> S(new TGridDropSource(&G));
    // The steps run on one source, so each expected value builds on the one before. None and link
    // leave the last effect as it was, and so does move combined with copy, which is neither of
    // the two alone.
    const std::pair<DWORD, int> Steps[] = {{DROPEFFECT_COPY, 1}, {DROPEFFECT_NONE, 1}, {DROPEFFECT_MOVE, 2},
                                           {DROPEFFECT_LINK, 2}, {DROPEFFECT_MOVE | DROPEFFECT_COPY, 2}};
    for (const auto& [Effect, Kept] : Steps) {
        S->GiveFeedback(Effect);
        EXPECT_EQ(S->LastEffect(), Kept) << Effect;
    }
}

}  // namespace rez_grid_drag_drop_test
