// Qt's drag events with real MIME data reach a table registered as a drop
// target; MIME data reads as the formats the target knows; an outgoing drag
// ends at once where the window system runs no drag loop.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <fstream>
#include <memory>

#include "Clipbrd.h"
#include "QtDragDrop.h"
#include "QtServices.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "Rzgdd.h"
#include "support/PeerTools.h"

namespace qt_drag_drop_test {

namespace {

// The grid is owned by the form, so freeing the form frees both. Form has to stay declared before
// G, whose initializer uses it.
struct TDropForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TRezUzevirOraz* G = new TRezUzevirOraz(Form.get());
    TDropForm()
    {
        Form->SetBounds(100, 100, 500, 300);
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 400, 250);
        G->SetColCount(4);
        G->SetRowCount(6);
        G->SetOptions(G->Options() << goEditing);
        G->DragDropSettings()->SetOleDropTarget(true);
    }
    QPoint CellCentre(int Col, int Row) const
    {
        // The centre is in the grid's client coordinates, which are what the events sent to its
        // client widget expect.
        const TRect R = G->CellRect(Col, Row);
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    }
    // Enter, move and drop at the cell; whether the drop was taken.
    bool DragAndDrop(QMimeData* Mime, int Col, int Row, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        // The events go straight to the widget with sendEvent, so each is handled before the next
        // line and no window system takes part. A drop must follow an enter and a move, as in a
        // real drag.
        QWidget* W = ClientWidgetOf(G);
        const QPoint P = CellCentre(Col, Row);
        QDragEnterEvent Enter(P, Qt::CopyAction | Qt::MoveAction, Mime, Qt::LeftButton, Mods);
        QCoreApplication::sendEvent(W, &Enter);
        QDragMoveEvent Move(P, Qt::CopyAction | Qt::MoveAction, Mime, Qt::LeftButton, Mods);
        QCoreApplication::sendEvent(W, &Move);
        // A refused move ends the drag with no drop sent, as Qt would do. LastAction then still
        // holds the value of an earlier drop.
        if (!Move.isAccepted())
            return false;
        QDropEvent Drop(QPointF(P), Qt::CopyAction | Qt::MoveAction, Mime, Qt::NoButton, Mods);
        QCoreApplication::sendEvent(W, &Drop);
        // Read after the event was handled, since the target may change the proposed action while
        // taking the drop.
        LastAction = Drop.dropAction();
        return Drop.isAccepted();
    }
    Qt::DropAction LastAction = Qt::IgnoreAction;
};

std::string BlockOfFormat(IDataObject* D, CLIPFORMAT F)
{
    FORMATETC Fmt;
    Fmt.cfFormat = F;
    STGMEDIUM M;
    if (D->GetData(&Fmt, &M) != S_OK)
        return "<none>";
    // The whole block is copied, its closing zero included, which is why the expected strings
    // below are given with a length. The copy must be made before the block is unlocked and
    // released.
    std::string S(static_cast<const char*>(GlobalLock(M.hGlobal)), GlobalSize(M.hGlobal));
    GlobalUnlock(M.hGlobal);
    ReleaseStgMedium(&M);
    return S;
}

}  // namespace

using QtDragDrop = QtHostTest;

TEST_F(QtDragDrop, DroppedTextLandsInTheCellUnderThePointer)
{
    TDropForm f;
    ShowActive(f.Form.get());
    ASSERT_TRUE(ClientWidgetOf(f.G)->acceptDrops());
    QMimeData Mime;
    Mime.setText("dropped\tnext");
    // The tab splits the text over cells: from (2,3) the first part stays there and the second
    // goes to (3,3).
    EXPECT_TRUE(f.DragAndDrop(&Mime, 2, 3));
    EXPECT_EQ(f.G->Cells(2, 3), "dropped");
    EXPECT_EQ(f.G->Cells(3, 3), "next");
    // With no key held and both actions allowed, the drop counts as a move.
    EXPECT_EQ(f.LastAction, Qt::MoveAction);
    // Ctrl copies.
    EXPECT_TRUE(f.DragAndDrop(&Mime, 1, 1, Qt::ControlModifier));
    EXPECT_EQ(f.LastAction, Qt::CopyAction);
    // The header row takes no text; an unknown type is refused.
    QMimeData Header;
    Header.setText("h");
    EXPECT_FALSE(f.DragAndDrop(&Header, 2, 0));
    EXPECT_EQ(f.G->Cells(2, 0), "");
    QMimeData Image;
    Image.setData("image/png", "x");
    EXPECT_FALSE(f.DragAndDrop(&Image, 1, 2));
    // Switched off, the window takes drops no more.
    f.G->DragDropSettings()->SetOleDropTarget(false);
    EXPECT_FALSE(ClientWidgetOf(f.G)->acceptDrops());
}

TEST_F(QtDragDrop, DroppedUrlsLoadFilesOrFillTheCell)
{
    TDropForm f;
    ShowActive(f.Form.get());
    peer::TempDir Dir;
    const std::string Csv = Dir.File("drop.csv");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is dropped.
    std::ofstream(Csv) << "c1,c2\nd1,d2\n";
    QMimeData Files;
    Files.setUrls({QUrl::fromLocalFile(QString::fromStdString(Csv))});
    EXPECT_TRUE(f.DragAndDrop(&Files, 1, 1));
    // A file fills the table from its first cell, wherever the pointer was: dropped at (1,1), its
    // "c1" lands in (0,0) and "d2" in (1,1).
    EXPECT_EQ(f.G->Cells(0, 0), "c1");
    EXPECT_EQ(f.G->Cells(1, 1), "d2");
    QMimeData Web;
    Web.setUrls({QUrl("https://example.org/a?b=1")});
    EXPECT_TRUE(f.DragAndDrop(&Web, 1, 1));
    // An address that is no local file is put as text into the cell under the pointer, here over
    // the "d2" just loaded.
    EXPECT_EQ(f.G->Cells(1, 1), "https://example.org/a?b=1");
}

TEST_F(QtDragDrop, MimeDataReadsAsTheTargetsFormats)
{
    // No table is made in this test, so it starts the grid's unit itself before using the formats.
    StartRezGridUnitOnce();
    QMimeData M;
    M.setText("t");
    M.setUrls({QUrl::fromLocalFile("/tmp/a b.csv"), QUrl("http://x/y"), QUrl::fromLocalFile("/tmp/c.xls")});
    M.setText("t");
    M.setData("text/rtf", "{\\rtf1}");
    TComPtr<IDataObject> D = DataObjectOfMime(&M);
    EXPECT_EQ(BlockOfFormat(D.Get(), CF_TEXT), std::string("t\0", 2));
    EXPECT_EQ(BlockOfFormat(D.Get(), CF_RTF), std::string("{\\rtf1}\0", 8));
    // The web address is found although it stands between two local files. It has 10 characters,
    // and the closing zero makes 11.
    EXPECT_EQ(BlockOfFormat(D.Get(), CF_URL), std::string("http://x/y\0", 11));
    EXPECT_EQ(BlockOfFormat(D.Get(), CF_GRIDCOL), "<none>");
    TEnumFormats F(D.Get());
    ASSERT_TRUE(F.HasFile());
    TStringList* L = F.Files();
    ASSERT_TRUE(F.SomeFiles(L));
    // Only the local files are listed, one per line and with the blank in the name intact; the web
    // address is left out.
    EXPECT_EQ(L->Text(), "/tmp/a b.csv\r\n/tmp/c.xls\r\n");

    // Out and back: a column drag travels under its private type.
    TComPtr<IDataObject> Col(new TSourceDataObject("", "", 5));
    std::unique_ptr<QMimeData> Out(MimeOfDataObject(Col.Get()));
    EXPECT_TRUE(Out->hasFormat(GridColumnMimeType));
    EXPECT_FALSE(Out->hasText());
    TEnumFormats Back(DataObjectOfMime(Out.get()).Get());
    EXPECT_EQ(Back.Col(), 5);
    // The RTF setting is global, so it is switched off again right after the conversion, before
    // any check can run.
    SetRTFAware(true);
    TComPtr<IDataObject> Txt(new TSourceDataObject("x\xC3\xA9", "{r}", -1));
    std::unique_ptr<QMimeData> TextOut(MimeOfDataObject(Txt.Get()));
    SetRTFAware(false);
    EXPECT_EQ(TextOut->text(), QString::fromUtf8("x\xC3\xA9"));
    EXPECT_EQ(TextOut->data("text/rtf"), QByteArray("{r}"));
    EXPECT_FALSE(TextOut->hasFormat(ClipboardMimeType(CF_GRIDTEXT)));

    // A table's cells in its own format travel under the type the clipboard gives them.
    TComPtr<IDataObject> Cells(new TSourceDataObject("\"a\nb\"", "", -1, "\"a\rb\""));
    std::unique_ptr<QMimeData> CellsOut(MimeOfDataObject(Cells.Get()));
    EXPECT_EQ(CellsOut->data(ClipboardMimeType(CF_GRIDTEXT)), QByteArray("\"a\rb\""));
    TEnumFormats CellsBack(DataObjectOfMime(CellsOut.get()).Get());
    EXPECT_EQ(CellsBack.Cells(), "\"a\rb\"");
    EXPECT_EQ(CellsBack.Text(), "\"a\nb\"");
}

TEST_F(QtDragDrop, OffscreenDragEndsAtOnceAsCancelled)
{
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "a real drag loop would wait for the mouse";
    TComPtr<TRZGDropSource> S(new TRZGDropSource);
    // Started at a value that is no drop effect, so that DROPEFFECT_NONE afterwards must have been
    // written by the call.
    int Effect = -1;
    EXPECT_EQ(StartTextDoDragDrop(S.Get(), "a", "", 3, Effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(Effect, int(DROPEFFECT_NONE));
    EXPECT_TRUE(S->FNoTarget);
}

}  // namespace qt_drag_drop_test
