// The word-processor server's objects: application, documents, selection,
// ranges, tables and cells, each holding what it stands for by shared pointer.
#include "WordAutomation.h"

#include <filesystem>

#include "ComObj.h"
#include "OleAuto.h"
#include "WordDocument.h"

namespace {

// Answers automation calls by member name: an object's Invoke compares the name with lower-case
// literals, works on a TWordDocument and returns a Variant, which often holds a further object. A
// caller starts at the application and goes on to documents, then to ranges, tables and cells. The
// objects share state instead of copying it: TApp keeps the open documents and the quit flag,
// TDocState the document and its selection. Handles can outlive what they stand for, so a document
// is reached through TDocState::Document, which refuses one that is closed or whose application
// has quit.
class TWordObject : public TAutoDispatch {
protected:
    std::string Source() const override { return "Word"; }
};

// Declared noreturn so that a function returning a value may end in a call to it without a return
// statement.
[[noreturn]] void Refuse(const std::string& Message, HRESULT Code = DISP_E_EXCEPTION)
{
    throw EOleException(Message, Code, "Word");
}

struct TApp;

// Shared by the application's list and the handles given to callers. Closing empties Doc but
// leaves this object alive, so an old handle gets an error instead of a dangling pointer.
struct TDocState {
    // Weak because TApp owns its documents; a shared pointer back would form a cycle and neither
    // side would be freed.
    std::weak_ptr<TApp> App;
    std::unique_ptr<TWordDocument> Doc;  // null once closed
    // FullName stays empty until the document is opened from or saved to a file; Name is filled
    // from the start.
    std::string FullName, Name;
    bool ShowSpellingErrors = true;
    int Selection = 0;  // the selection is kept collapsed

    TWordDocument& Document() const;
};

struct TApp {
    std::vector<std::shared_ptr<TDocState>> Docs;  // open documents, oldest first
    // Weak, and not cleared when a document closes; ActiveDoc copes with a stale value.
    std::weak_ptr<TDocState> Active;
    bool Visible = false;
    bool Quitted = false;
    // Counts up for unnamed documents only, so a number is not used again after its document
    // closes.
    int NextNumber = 1;

    void CheckRunning() const
    {
        if (Quitted) throw EOleSysError("The word processor has quit", RPC_S_SERVER_UNAVAILABLE_HR);
    }
    // Prefers the activated document. Doc is tested as well because a handle may keep a closed
    // state alive and lock() would still succeed. Otherwise the newest open document is taken:
    // with A and B open and B closed, the answer is A.
    std::shared_ptr<TDocState> ActiveDoc() const
    {
        std::shared_ptr<TDocState> d = Active.lock();
        if (d && d->Doc) return d;
        if (Docs.empty()) Refuse("This command is not available because no document is open");
        return Docs.back();
    }
    // Self must be the shared pointer that owns this TApp, since the new state keeps a weak
    // reference to it. The added document becomes the active one.
    std::shared_ptr<TDocState> Add(std::unique_ptr<TWordDocument> Doc, const std::string& FullName,
                                   const std::shared_ptr<TApp>& Self)
    {
        auto d = std::make_shared<TDocState>();
        d->App = Self;
        d->Doc = std::move(Doc);
        d->FullName = FullName;
        // Two new documents are called Document1 and Document2; opening a file between them uses
        // up no number.
        d->Name = FullName.empty() ? "Document" + std::to_string(NextNumber++) : ExtractFileName(FullName);
        Docs.push_back(d);
        Active = d;
        return d;
    }
    // Compares addresses, not names, as two open documents may bear the same name.
    void Forget(const TDocState* D)
    {
        std::erase_if(Docs, [&](const std::shared_ptr<TDocState>& d) { return d.get() == D; });
    }
};

TWordDocument& TDocState::Document() const
{
    // Comes before the test of Doc because quitting closes the documents too, and the caller
    // should then hear that the application has quit. When the application object is already gone,
    // the test is skipped and the document stays usable.
    if (std::shared_ptr<TApp> app = App.lock()) app->CheckRunning();
    if (!Doc) Refuse("The document \"" + Name + "\" is closed");
    return *Doc;
}

Variant Object(std::shared_ptr<IDispatch> P)
{
    return Variant(std::move(P));
}

// Turns a failed conversion into the automation error for a type mismatch, with What naming the
// argument in the message.
int IntArg(const Variant& V, const char* What)
{
    try {
        return V.AsInteger();
    } catch (const EVariantError&) {
        Refuse(std::string("Type mismatch: ") + What, DISP_E_TYPEMISMATCH);
    }
}

class TParagraphFormat : public TWordObject {
public:
    TParagraphFormat(std::shared_ptr<TDocState> Doc, TWordDocument::TNode Cell) : FDoc(std::move(Doc)), FCell(Cell) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant& Value) override
    {
        // Comes first because FCell is a bare pointer into the XML tree, which goes away with the
        // TWordDocument.
        TWordDocument& doc = FDoc->Document();
        if (Member != "alignment") UnknownMember(Member);
        // Any kind of call other than a put counts as a read.
        if (Kind != ikPut) return doc.CellAlignment(FCell);
        doc.SetCellAlignment(FCell, IntArg(Value, "Alignment"));
        return Variant();
    }

private:
    std::shared_ptr<TDocState> FDoc;
    TWordDocument::TNode FCell;
};

// A stretch of the document: positions, or the whole of one table cell.
class TRange : public TWordObject {
public:
    TRange(std::shared_ptr<TDocState> Doc, int Start, int End) : Doc(std::move(Doc)), Start(Start), End(End) {}
    TRange(std::shared_ptr<TDocState> Doc, TWordDocument::TNode Cell) : Doc(std::move(Doc)), Cell(Cell) {}

    // Public because TTables checks the owner and reads the start of a range passed to it.
    std::shared_ptr<TDocState> Doc;
    int Start = 0, End = 0;
    // Decides the kind of range: null means Start and End hold, otherwise they are unused and stay
    // 0.
    TWordDocument::TNode Cell = nullptr;

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        TWordDocument& doc = Doc->Document();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "insertafter") {
            const std::string text = VarToStr(Args.Get(0, "Text"));
            if (Cell) {
                // Goes to the end of the cell's last paragraph; there is no End to move along.
                doc.CellAppend(Cell, text);
            } else {
                // The growth is measured instead of counting Text, because a CR LF pair becomes a
                // single paragraph mark. Inserting "a\r\nb" moves End by 3: two letters and one
                // mark. A second InsertAfter thus lands behind the first.
                const int before = doc.Length();
                doc.InsertText(End, text);
                End += doc.Length() - before;
            }
            return Variant();
        }
        if (Member == "text") {
            if (!Cell) Refuse("Text is read from table cells only here");
            return doc.CellText(Cell);
        }
        if (Member == "paragraphformat") {
            if (!Cell) Refuse("Paragraph formats are set on table cells only here");
            return Object(std::make_shared<TParagraphFormat>(Doc, Cell));
        }
        if (Member == "start" || Member == "end") {
            if (Cell) Refuse("The positions of a cell are not available");
            return Member == "start" ? Start : End;
        }
        UnknownMember(Member);
    }
};

class TCell : public TWordObject {
public:
    TCell(std::shared_ptr<TDocState> Doc, TWordDocument::TNode Node, int Row, int Col)
        : FDoc(std::move(Doc)), FNode(Node), FRow(Row), FCol(Col) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override
    {
        // Called only for its checks; the result is not needed here.
        FDoc->Document();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "range") return Object(std::make_shared<TRange>(FDoc, FNode));
        if (Member == "rowindex") return FRow;
        if (Member == "columnindex") return FCol;
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TDocState> FDoc;
    TWordDocument::TNode FNode;
    int FRow, FCol;
};

// Holds a bare number taken when the object was made, so it still answers after the document has
// closed.
class TCount : public TWordObject {
public:
    explicit TCount(int N) : FN(N) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override
    {
        if (Kind == ikPut || Member != "count") UnknownMember(Member);
        return FN;
    }

private:
    int FN;
};

class TTable : public TWordObject {
public:
    // Rows and Cols must be the numbers the table was made with; they are what Rows.Count and
    // Columns.Count report.
    TTable(std::shared_ptr<TDocState> Doc, TWordDocument::TNode Node, int Rows, int Cols)
        : FDoc(std::move(Doc)), FNode(Node), FRows(Rows), FCols(Cols) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        TWordDocument& doc = FDoc->Document();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "cell") {
            const int row = IntArg(Args.Get(0, "Row"), "Row"), col = IntArg(Args.Get(1, "Column"), "Column");
            // Row and column count from 1. Cell throws for a place outside the table, so no TCell
            // is made for it.
            return Object(std::make_shared<TCell>(FDoc, doc.Cell(FNode, row, col), row, col));
        }
        if (Member == "rows") return Object(std::make_shared<TCount>(FRows));
        if (Member == "columns") return Object(std::make_shared<TCount>(FCols));
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TDocState> FDoc;
    TWordDocument::TNode FNode;
    int FRows, FCols;
};

class TTables : public TWordObject {
public:
    explicit TTables(std::shared_ptr<TDocState> Doc) : FDoc(std::move(Doc)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        TWordDocument& doc = FDoc->Document();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "count") return doc.TableCount();
        if (Member == "add") {
            // The cast gives null for an object of another class. A range of another document is
            // refused because its Start means nothing here, and a cell range because it has no
            // position.
            auto* range = dynamic_cast<TRange*>(Args.Get(0, "Range").AsDispatch().get());
            if (!range || range->Doc != FDoc || range->Cell)
                Refuse("Tables.Add needs a range of the same document", DISP_E_TYPEMISMATCH);
            const int rows = IntArg(Args.Get(1, "NumRows"), "NumRows");
            const int cols = IntArg(Args.Get(2, "NumColumns"), "NumColumns");
            // Only Start matters: text between Start and End stays where it is.
            return Object(std::make_shared<TTable>(FDoc, doc.AddTable(range->Start, rows, cols), rows, cols));
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TDocState> FDoc;
};

// Goto of a document or the selection: the position it reaches.
int GotoPosition(TDocState& D, const TOleArgs& Args)
{
    TWordDocument& doc = D.Document();
    const int what = IntArg(Args.Get(0, "What"), "What");
    // Reads Name as the fourth argument; the third, Count, is not looked at.
    if (what == -1) {
        const std::string name = VarToStr(Args.Get(3, "Name"));
        const int pos = doc.BookmarkStart(name);
        if (pos < 0) Refuse("The bookmark \"" + name + "\" does not exist", DISP_E_BADINDEX);
        return pos;
    }
    if (what == 3) {
        // A missing Which means the first line. A line here is a whole paragraph: -1 leads to the
        // start of the last one directly in the body.
        const int which = IntArg(Args.Get(1, "Which", 1), "Which");
        if (which == 1) return 0;
        if (which == -1) return doc.LastParagraphStart();
        Refuse("Goto a line knows Which 1 (first) and -1 (last), not " + std::to_string(which));
    }
    Refuse("Goto knows What -1 (a bookmark) and 3 (a line), not " + std::to_string(what));
}

// Serves small collections without a class of their own by passing the member name and arguments
// to a function. That function must itself refuse names it does not know.
class TSimpleMember : public TWordObject {
public:
    using TFunction = std::function<Variant(const std::string& Member, const TOleArgs& Args)>;
    explicit TSimpleMember(TFunction F) : FF(std::move(F)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        if (Kind == ikPut) UnknownMember(Member);
        return FF(Member, Args);
    }

private:
    TFunction FF;
};

class TDocumentObject : public TWordObject {
public:
    explicit TDocumentObject(std::shared_ptr<TDocState> Doc) : FDoc(std::move(Doc)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override
    {
        // Runs for every member, so even Name or a second Close raises an error once the document
        // is closed.
        TWordDocument& doc = FDoc->Document();
        if (Member == "showspellingerrors") {
            // Kept for the caller to read back; nothing is checked here.
            if (Kind != ikPut) return FDoc->ShowSpellingErrors;
            FDoc->ShowSpellingErrors = Value.AsBoolean();
            return Variant();
        }
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "name") return FDoc->Name;
        if (Member == "fullname") return FDoc->FullName.empty() ? FDoc->Name : FDoc->FullName;
        if (Member == "paragraphs") {
            // A copy of the pointer is captured instead of this, since the returned object may
            // outlive the document object that made it.
            auto d = FDoc;
            return Object(std::make_shared<TSimpleMember>([d](const std::string& M, const TOleArgs&) -> Variant {
                if (M != "add") Refuse("Unknown name: " + M, DISP_E_UNKNOWNNAME);
                // Asks for the document again because it may have been closed after Paragraphs was
                // fetched.
                d->Document().AddParagraph();
                return Variant();
            }));
        }
        if (Member == "bookmarks") {
            auto d = FDoc;
            return Object(std::make_shared<TSimpleMember>([d](const std::string& M, const TOleArgs& A) -> Variant {
                if (M != "exists") Refuse("Unknown name: " + M, DISP_E_UNKNOWNNAME);
                return d->Document().BookmarkStart(VarToStr(A.Get(0, "Name"))) >= 0;
            }));
        }
        if (Member == "tables") return Object(std::make_shared<TTables>(FDoc));
        if (Member == "goto") {
            // Gives a collapsed range and leaves the selection alone, unlike Goto of the
            // selection.
            const int pos = GotoPosition(*FDoc, Args);
            return Object(std::make_shared<TRange>(FDoc, pos, pos));
        }
        if (Member == "range") {
            // Without arguments the range covers the whole document: 0 to 1 in a new one, whose
            // only position is its paragraph mark.
            const int length = doc.Length();
            const int start = IntArg(Args.Get(0, "Start", 0), "Start");
            const int end = IntArg(Args.Get(1, "End", length), "End");
            if (start < 0 || end < start || end > length)
                Refuse("The range " + std::to_string(start) + ".." + std::to_string(end) + " lies outside the document",
                       DISP_E_BADINDEX);
            return Object(std::make_shared<TRange>(FDoc, start, end));
        }
        if (Member == "saveas") {
            const std::string name = VarToStr(Args.Get(0, "FileName"));
            if (Trim(name).empty()) Refuse("SaveAs needs a file name");
            // Made absolute so that a later change of the working directory does not alter what
            // FullName points to.
            const std::string full = std::filesystem::absolute(name).string();
            doc.SaveTo(full);
            // Set only after SaveTo has returned, so a failed save leaves the old names in place.
            FDoc->FullName = full;
            FDoc->Name = ExtractFileName(full);
            return Variant();
        }
        if (Member == "activate") {
            if (auto app = FDoc->App.lock()) app->Active = FDoc;
            return Variant();
        }
        if (Member == "close") {
            // Unsaved changes are dropped: the caller saves first.
            FDoc->Doc.reset();
            // From here on doc refers to a destroyed object and must not be used. FDoc keeps the
            // state itself alive while it is taken off the list.
            if (auto app = FDoc->App.lock()) app->Forget(FDoc.get());
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TDocState> FDoc;
};

// Stores no position of its own: it looks up the active document on each call, so one handle
// follows Activate, and each document keeps its own caret.
class TSelection : public TWordObject {
public:
    explicit TSelection(std::shared_ptr<TApp> App) : FApp(std::move(App)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        FApp->CheckRunning();
        std::shared_ptr<TDocState> d = FApp->ActiveDoc();
        TWordDocument& doc = d->Document();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "typetext") {
            // The caret moves by what the document grew, paragraph marks included: typing "ab\ncd"
            // at 0 in an empty document leaves it at 5.
            const int before = doc.Length();
            doc.InsertText(d->Selection, VarToStr(Args.Get(0, "Text", std::string())));
            d->Selection += doc.Length() - before;
            return Variant();
        }
        if (Member == "typeparagraph") {
            doc.InsertParagraphMark(d->Selection);
            // A paragraph mark takes one position, so the caret now stands at the start of the new
            // paragraph.
            d->Selection += 1;
            return Variant();
        }
        if (Member == "goto") {
            // If GotoPosition throws, nothing is assigned and the caret stays put.
            d->Selection = GotoPosition(*d, Args);
            return Object(std::make_shared<TRange>(d, d->Selection, d->Selection));
        }
        if (Member == "start" || Member == "end") return d->Selection;
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TApp> FApp;
};

class TDocuments : public TWordObject {
public:
    explicit TDocuments(std::shared_ptr<TApp> App) : FApp(std::move(App)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        FApp->CheckRunning();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "count") return static_cast<int>(FApp->Docs.size());
        if (Member == "add")
            return Object(std::make_shared<TDocumentObject>(FApp->Add(std::make_unique<TWordDocument>(), "", FApp)));
        if (Member == "open") {
            const std::string name = VarToStr(Args.Get(0, "FileName"));
            // Loaded before anything is added, so a file that cannot be read leaves the list and
            // the active document as they were.
            std::unique_ptr<TWordDocument> doc = TWordDocument::Load(name);
            return Object(std::make_shared<TDocumentObject>(
                FApp->Add(std::move(doc), std::filesystem::absolute(name).string(), FApp)));
        }
        if (Member == "item") {
            const int i = IntArg(Args.Get(0, "Index"), "Index");
            // Counts from 1 in the order of opening; closing a document moves the later ones down
            // by one.
            if (i < 1 || i > static_cast<int>(FApp->Docs.size()))
                Refuse("The requested member of the collection does not exist", DISP_E_BADINDEX);
            return Object(std::make_shared<TDocumentObject>(FApp->Docs[i - 1]));
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TApp> FApp;
};

class TApplication : public TWordObject, public std::enable_shared_from_this<TApplication> {
public:
    TApplication() : FApp(std::make_shared<TApp>()) {}
    // Covers an application released without Quit. After Quit this is a second call for the same
    // object.
    ~TApplication() override { RevokeActiveOleObject(this); }

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant& Value) override
    {
        FApp->CheckRunning();
        if (Member == "visible") {
            if (Kind != ikPut) return FApp->Visible;
            FApp->Visible = Value.AsBoolean();
            return Variant();
        }
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "documents") return Object(std::make_shared<TDocuments>(FApp));
        if (Member == "activedocument") return Object(std::make_shared<TDocumentObject>(FApp->ActiveDoc()));
        if (Member == "selection") return Object(std::make_shared<TSelection>(FApp));
        if (Member == "quit") {
            // Nothing is saved, as after answering no to every question.
            for (const auto& d : FApp->Docs) d->Doc.reset();
            // States still held by callers live on with Doc empty, and report the quit while this
            // TApp exists.
            FApp->Docs.clear();
            FApp->Quitted = true;
            RevokeActiveOleObject(this);
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TApp> FApp;
};

}  // namespace

void RegisterWordAutomationServer()
{
    RegisterOleServer("Word.Application", [] {
        // Each run of this function makes an application with a TApp of its own, so documents are
        // not shared between two of them.
        auto app = std::make_shared<TApplication>();
        RegisterActiveOleObject("Word.Application", app);
        return std::static_pointer_cast<IDispatch>(app);
    });
}
