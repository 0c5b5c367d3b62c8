// The desktop clipboard under the class library's: the types each format
// travels under, one offer per operation, offers of other programs read in
// either HTML form, and a table's copy and paste through it.
#include <QClipboard>
#include <QMimeData>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "QtServices.h"
#include "QtTestUtil.h"
#include "Reveduz.h"
#include "RezGrid.h"

namespace qt_clipboard_test {

namespace {

// The bytes are the string's own, with no closing zero added, so sizes compared later are those of
// the text alone.
std::vector<Byte> Bytes(const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); }
std::string Str(const std::vector<Byte>& B) { return std::string(B.begin(), B.end()); }

struct QtClipboardFixture : QtHostTest {
    Word RTF = RegisterClipboardFormat("Rich Text Format");
    Word HTML = RegisterClipboardFormat("HTML Format");
    Word Cells = RegisterClipboardFormat("TRezUzevirOraz Cells");
    // Counts dataChanged signals, so it tells how often the desktop saw a new offer, whoever made
    // it.
    int Offers = 0;
    QMetaObject::Connection Watch;
    void SetUp() override
    {
        QtHostTest::SetUp();
        QApplication::clipboard()->clear();
        // Connected after the clear above, so that emptying the clipboard for the test is not
        // itself counted.
        Watch = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [this] { ++Offers; });
    }
    void TearDown() override
    {
        // The clipboard outlives the fixture and the lambda holds this; left connected, a later
        // change would write to a destroyed counter.
        QObject::disconnect(Watch);
        QtHostTest::TearDown();
    }
    // Another program's offer.
    void Offer(std::initializer_list<std::pair<QString, QByteArray>> Types)
    {
        // Not deleted here: setMimeData takes ownership, and the clipboard frees the object when
        // the offer is replaced.
        auto* data = new QMimeData;
        for (const auto& [type, bytes] : Types)
            data->setData(type, bytes);
        QApplication::clipboard()->setMimeData(data);
    }
};

using QtClipboard = QtClipboardFixture;

}  // namespace

TEST_F(QtClipboard, OneOperationIsOneOfferUnderTheDesktopsTypes)
{
    std::string fragment = "<table><tr><td>x</td></tr></table>";
    // MakeFragment changes the string in place. The test then keeps both forms: fragment goes in
    // as the class library writes it, html is what should come out.
    MakeFragment(fragment);
    std::string html;
    ASSERT_TRUE(ClipboardHtml(fragment, html));
    Offers = 0;
    TClipboard& clip = Clipboard();
    clip.Open();
    clip.Clear();
    clip.SetAsBytes(CF_TEXT, Bytes("部屋\t6.0"));
    clip.SetAsBytes(RTF, Bytes("{\\rtf1 x}"));
    clip.SetAsBytes(HTML, Bytes(fragment));
    // The zero in the middle would cut the data short if it were handled as a C string; the check
    // below gives the length 3 for the same reason.
    clip.SetAsBytes(Cells, {1, 0, 2});
    // Between Open and Close the four formats are only gathered. Close makes them one offer, so
    // the count goes from 0 to 1 and not to 4.
    EXPECT_EQ(Offers, 0);
    clip.Close();
    EXPECT_EQ(Offers, 1);

    // The pointer is kept to compare later: a format added afterwards must go into this very
    // object, not into a replacement.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "部屋\t6.0");
    EXPECT_EQ(data->data("text/rtf").toStdString(), "{\\rtf1 x}");
    EXPECT_EQ(data->data("application/rtf").toStdString(), "{\\rtf1 x}");
    // The HTML itself, without the header that names its offsets.
    EXPECT_EQ(data->data("text/html").toStdString(), html);
    // A format without a common MIME type travels under a private prefix, with the blank in its
    // name written as %20.
    EXPECT_EQ(data->data("application/x-wendolax-TRezUzevirOraz%20Cells"), QByteArray("\1\0\2", 3));
    EXPECT_EQ(Str(clip.GetAsBytes(HTML)), html);

    // A format added without emptying joins that same offer.
    const Word other = RegisterClipboardFormat("Biff8");
    clip.SetAsBytes(other, {7});
    EXPECT_EQ(QApplication::clipboard()->mimeData(), data);
    EXPECT_TRUE(data->hasFormat(ClipboardMimeType(other)));
    EXPECT_TRUE(clip.HasFormat(RTF));

    // Emptied inside an operation: only what follows is offered.
    clip.Open();
    // Clear takes effect for the reader at once, before Close: RTF is already gone on the next
    // line.
    clip.Clear();
    EXPECT_FALSE(clip.HasFormat(RTF));
    clip.SetAsBytes(CF_TEXT, Bytes("only"));
    clip.Close();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
}

TEST_F(QtClipboard, OffersOfOtherProgramsAreReadInEitherForm)
{
    // Only one of the two RTF names is offered, which must be enough for the format to be found,
    // and the HTML has no header and comes back unchanged.
    Offer({{"application/rtf", "{\\rtf1 app}"}, {"text/html", "<p>bare</p>"}});
    TClipboard& clip = Clipboard();
    EXPECT_TRUE(clip.HasFormat(RTF));
    EXPECT_EQ(Str(clip.GetAsBytes(RTF)), "{\\rtf1 app}");
    EXPECT_EQ(Str(clip.GetAsBytes(HTML)), "<p>bare</p>");
    EXPECT_FALSE(clip.HasFormat(CF_TEXT));

    std::string fragment = "<td>y</td>";
    MakeFragment(fragment);
    Offer({{"text/html", QByteArray::fromStdString(fragment)}});
    std::string html;
    ASSERT_TRUE(ClipboardHtml(fragment, html));
    // The same type with a header in front: reading strips it, so callers get plain HTML in both
    // cases.
    EXPECT_EQ(Str(clip.GetAsBytes(HTML)), html);

    // A header whose offsets run past the offer gives nothing.
    Offer({{"text/html", "Version:0.9\r\nStartHTML:00000060\r\nEndHTML:00099999\r\n<p>short</p>"}});
    // HasFormat goes by the type being offered, not by its content, so it stays true where the
    // read gives nothing.
    EXPECT_TRUE(clip.HasFormat(HTML));
    EXPECT_TRUE(clip.GetAsBytes(HTML).empty());
    // Writing is stricter than reading: an end offset of 900 in so short a text throws instead of
    // giving empty data.
    EXPECT_THROW(clip.SetAsBytes(HTML, Bytes("Version:1.0\r\nStartHTML:5\r\nEndHTML:900\r\n<p>")), EInvalidOperation);

    // Setting a format keeps another program's formats beside it.
    Offer({{"text/plain", "theirs"}, {"image/png", "png"}});
    clip.SetAsBytes(RTF, Bytes("{\\rtf1 mine}"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text().toStdString(), "theirs");
    EXPECT_EQ(data->data("image/png").toStdString(), "png");
    EXPECT_EQ(data->data("text/rtf").toStdString(), "{\\rtf1 mine}");
}

TEST_F(QtClipboard, ATableCopiesAndPastesThroughTheDesktop)
{
    TRezUzevirOraz from(nullptr), to(nullptr);
    for (TRezUzevirOraz* g : {&from, &to}) {
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetOptions(g->Options() << goEditing);
        g->Navigation()->SetAllowFmtClipboard(true);
        g->Navigation()->SetAllowRTFClipboard(true);
    }
    from.SetCellEx(1, 1, "{\\rtf1 rich}");
    from.SetCellEx(2, 1, "幅");
    from.SetColors(2, 1, clLime);
    // Left, top, right, bottom: the two cells (1,1) and (2,1), one rich and one coloured.
    from.SetSelectionEx({1, 1, 2, 1});
    Offers = 0;
    from.CopySelectionToClipboard();
    EXPECT_EQ(Offers, 1);
    const QStringList types = QApplication::clipboard()->mimeData()->formats();
    for (const char* t : {"text/plain", "text/rtf", "application/rtf", "application/x-wendolax-TRezUzevirOraz%20Cells"})
        EXPECT_TRUE(types.contains(t)) << t;

    // A single selected cell serves as the corner of the paste. The block moves by (-1,-1), so
    // (2,1) arrives at (1,0).
    to.SetSelectionEx({0, 0, 0, 0});
    to.PasteSelectionFromClipboard();
    EXPECT_EQ(to.GetCellEx(0, 0), "{\\rtf1 rich}");
    EXPECT_EQ(to.GetCellEx(1, 0), "幅");
    // Tab-separated text could not carry the colour, so the paste must have read a richer format.
    EXPECT_EQ(to.GetColors(1, 0), clLime);

    from.CopyToClipBoardAsHTML();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/html").left(9), QByteArray("<!DOCTYPE"));
    // The HTML source is offered as plain text too, for programs that take no HTML.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), from.SaveToHTMLString());
}

}  // namespace qt_clipboard_test
