/*
 * Draws canvas calls through a QPainter and runs print jobs that end as a PDF file or in a print
 * queue. The canvas keeps its own clip, and UsePen puts that clip, the pen and the brush on the
 * painter before drawing. BeginDoc settles the target, opens the painter on a temporary file and
 * creates the canvas; NewPage moves on; EndDoc closes the painter, renames the file and, for a
 * queue, passes it to lp. Abort closes the painter too but deletes the file. FPrinting marks the
 * time between, and most job calls check it first.
 */
#include "QtPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QProcess>
#include <QRegion>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "Graphics_Qt.h"
#include "SysUtils.h"

namespace {

QString QStr(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

// TRect leaves out its right and bottom edge, while a QRect made from two points includes both.
// TRect(0, 0, 10, 5) gives the corners (0, 0) and (9, 4), so the width stays 10 and the height 5.
QRect QR(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

Qt::PenStyle QtPenStyle(TPenStyle Style)
{
    switch (Style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QBrush QtBrush(const TBrush& B)
{
    if (B.Style() == bsClear)
        return Qt::NoBrush;
    Qt::BrushStyle s = Qt::SolidPattern;
    switch (B.Style()) {
    case bsHorizontal: s = Qt::HorPattern; break;
    case bsVertical: s = Qt::VerPattern; break;
    case bsFDiagonal: s = Qt::FDiagPattern; break;
    case bsBDiagonal: s = Qt::BDiagPattern; break;
    case bsCross: s = Qt::CrossPattern; break;
    case bsDiagCross: s = Qt::DiagCrossPattern; break;
    // Styles not listed, bsSolid among them, keep the solid pattern.
    default: break;
    }
    return QBrush(QColor(ToQRgb(B.Color())), s);
}

}

// Has tells "no clip" from a clip whose Region has become empty: the first lets everything
// through, the second nothing.
struct TPainterCanvas::TClip {
    bool Has = false;
    QRegion Region;
};

TPainterCanvas::TPainterCanvas(QPainter* Painter, int Width, int Height)
    : FPainter(Painter), FSize{Width, Height}, FClip(std::make_unique<TClip>())
{
}

TPainterCanvas::~TPainterCanvas() = default;

// Call this before drawing. It also restores the canvas's own clip, which undoes the narrower one
// that Glyphs may have left on the painter.
void TPainterCanvas::UsePen(bool WithBrush)
{
    QPainter& p = *FPainter;
    p.setClipping(FClip->Has);
    if (FClip->Has)
        p.setClipRegion(FClip->Region);
    const TPen& pen = *Pen();
    QPen qp(QColor(ToQRgb(pen.Color())));
    qp.setStyle(QtPenStyle(pen.Style()));
    qp.setWidth(std::max(1, pen.Width()));
    qp.setCapStyle(Qt::FlatCap);
    qp.setJoinStyle(Qt::MiterJoin);
    p.setPen(qp);
    p.setBrush(WithBrush ? QtBrush(*Brush()) : QBrush(Qt::NoBrush));
}

void TPainterCanvas::FillRect(const TRect& Rect)
{
    Changing();
    UsePen(false);
    FPainter->fillRect(QR(Rect), QtBrush(*Brush()));
    Changed();
}

void TPainterCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    UsePen(false);
    // The frame takes the brush's colour, not the pen's, and is always one unit thick. right() and
    // bottom() of a QRect still lie inside it, so the four strips do not reach beyond Rect.
    QColor c(ToQRgb(Brush()->Color()));
    QRect r = QR(Rect);
    FPainter->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    FPainter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    FPainter->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    FPainter->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    Changed();
}

void TPainterCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Changing();
    UsePen(true);
    if (Brush()->Style() != bsClear)
        FPainter->fillRect(QR(TRect(X1, Y1, X2, Y2)), QtBrush(*Brush()));
    if (Pen()->Style() != psClear) {
        // The inside is filled already, so drawRect must only stroke.
        FPainter->setBrush(Qt::NoBrush);
        // A stroke lies half on each side of its path, so the path is moved in by half the pen
        // width. From 0 to 100 with a pen of 4, the path runs from 2 to 98 and the ink covers
        // exactly 0 to 100.
        double w = std::max(1, Pen()->Width()) / 2.0;
        FPainter->drawRect(QRectF(X1 + w, Y1 + w, X2 - X1 - 2 * w, Y2 - Y1 - 2 * w));
    }
    Changed();
}

void TPainterCanvas::LineTo(int X, int Y)
{
    Changing();
    UsePen(false);
    TPoint from = PenPos();
    FPainter->drawLine(QPoint(from.X, from.Y), QPoint(X, Y));
    // The base class keeps the pen position; the next LineTo starts from here.
    TCanvas::MoveTo(X, Y);
    Changed();
}

void TPainterCanvas::Polyline(const std::vector<TPoint>& Points)
{
    Changing();
    UsePen(false);
    QPolygon poly;
    for (const TPoint& pt : Points)
        poly << QPoint(pt.X, pt.Y);
    FPainter->drawPolyline(poly);
    Changed();
}

void TPainterCanvas::Polygon(const std::vector<TPoint>& Points)
{
    Changing();
    UsePen(true);
    QPolygon poly;
    for (const TPoint& pt : Points)
        poly << QPoint(pt.X, pt.Y);
    FPainter->drawPolygon(poly);
    Changed();
}

void TPainterCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Changing();
    UsePen(true);
    FPainter->drawEllipse(QRect(X1, Y1, X2 - X1, Y2 - Y1));
    Changed();
}

// Builds the arc that runs counterclockwise from the direction of (X3, Y3) to that of (X4, Y4),
// both seen from the centre. Y is subtracted the other way round because it grows downwards on the
// canvas.
static void ArcPath(QPainterPath& Path, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, bool Pie)
{
    QRectF r(X1, Y1, X2 - X1, Y2 - Y1);
    QPointF c = r.center();
    double a1 = std::atan2(c.y() - Y3, X3 - c.x()) * 180 / M_PI;
    double a2 = std::atan2(c.y() - Y4, X4 - c.x()) * 180 / M_PI;
    double span = a2 - a1;
    // In the box 0, 0, 100, 100, a start at (100, 50) and an end at (50, 0) give 0 and 90 degrees,
    // a span of 90. Swapped, they give -90, which becomes 270. Equal directions give the whole
    // ellipse.
    if (span <= 0)
        span += 360;
    // From the centre, arcTo adds the first straight side and closeSubpath the second. An open arc
    // has to jump to its start, or a line from the path's origin would lead to it.
    if (Pie)
        Path.moveTo(c);
    else
        Path.arcMoveTo(r, a1);
    Path.arcTo(r, a1, span);
    if (Pie)
        Path.closeSubpath();
}

void TPainterCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Changing();
    UsePen(true);
    QPainterPath path;
    ArcPath(path, X1, Y1, X2, Y2, X3, Y3, X4, Y4, true);
    FPainter->drawPath(path);
    Changed();
}

void TPainterCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Changing();
    UsePen(false);
    QPainterPath path;
    ArcPath(path, X1, Y1, X2, Y2, X3, Y3, X4, Y4, false);
    FPainter->drawPath(path);
    Changed();
}

void TPainterCanvas::SetPixels(int X, int Y, TColor Color)
{
    UsePen(false);
    FPainter->fillRect(QRect(X, Y, 1, 1), QColor(ToQRgb(Color)));
}

// X and Y are the top left corner of the text, while Qt places text by its baseline; hence the
// ascent. Clip narrows the canvas's clip for this text and does not change FClip.
void TPainterCanvas::Glyphs(int X, int Y, const std::string& Text, const TRect* Clip)
{
    if (Text.empty())
        return;
    UsePen(false);
    if (Clip) {
        QRegion r(QR(*Clip));
        FPainter->setClipping(true);
        FPainter->setClipRegion(FClip->Has ? FClip->Region.intersected(r) : r);
    }
    QFont qf = ToQFont(*Font());
    FPainter->setFont(qf);
    FPainter->setPen(QColor(ToQRgb(Font()->Color())));
    QFontMetrics fm(qf);
    if (Font()->Orientation() != 0) {
        FPainter->save();
        FPainter->translate(X, Y);
        // Orientation is in tenths of a degree counterclockwise, and Qt turns clockwise in
        // degrees: 900 becomes -90. The origin is moved to (X, Y) first so that the text turns
        // about that point.
        FPainter->rotate(-Font()->Orientation() / 10.0);
        FPainter->drawText(QPoint(0, fm.ascent()), QStr(Text));
        FPainter->restore();
    } else {
        FPainter->drawText(QPoint(X, Y + fm.ascent()), QStr(Text));
    }
}

void TPainterCanvas::TextOut(int X, int Y, const std::string& Text)
{
    Changing();
    TSize ext = TextExtent(Text);
    // The extent is an upright box, so turned text gets no background.
    if (BkMode() == OPAQUE && Font()->Orientation() == 0) {
        UsePen(false);
        FPainter->fillRect(QRect(X, Y, ext.cx, ext.cy), QColor(ToQRgb(BkColor())));
    }
    Glyphs(X, Y, Text, nullptr);
    TCanvas::MoveTo(X + ext.cx, Y);
    Changed();
}

void TPainterCanvas::TextRect(const TRect& Rect, int X, int Y, const std::string& Text)
{
    Changing();
    if (Brush()->Style() == bsSolid) {
        UsePen(false);
        FPainter->fillRect(QR(Rect), QtBrush(*Brush()));
    }
    Glyphs(X, Y, Text, &Rect);
    Changed();
}

void TPainterCanvas::DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format)
{
    Glyphs(X, Y, Text, (Format & DT_NOCLIP) ? nullptr : &Clip);
}

void TPainterCanvas::StretchDraw(const TRect& Rect, const TGraphic* Graphic)
{
    if (Graphic && Graphic->ImageData())
        DrawImage(*Graphic->ImageData(), Rect, TRect(0, 0, Graphic->Width(), Graphic->Height()), false, clNone);
}

void TPainterCanvas::DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool, TColor)
{
    Changing();
    UsePen(false);
    FPainter->drawImage(QR(Dest), Image.Image, QR(Source));
    Changed();
}

void TPainterCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
{
    auto* bitmap = dynamic_cast<TBitmapCanvas*>(Source);
    // A painter cannot be read back, so the part goes at its own size into a bitmap first, and
    // StretchDraw scales that to Dest.
    if (!bitmap)
        return;   // only pixel surfaces can be read
    TBitmap copy(SourceRect.Right - SourceRect.Left, SourceRect.Bottom - SourceRect.Top);
    copy.Canvas()->CopyRect(TRect(0, 0, copy.Width(), copy.Height()), Source, SourceRect);
    StretchDraw(Dest, &copy);
}

void TPainterCanvas::BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    TBitmap copy(Source.Right - Source.Left, Source.Bottom - Source.Top);
    // The temporary bitmap's canvas has a brush of its own, so this canvas's brush colour must be
    // carried over before the copy.
    copy.Canvas()->Brush()->SetColor(Brush()->Color());
    copy.Canvas()->BrushCopy(TRect(0, 0, copy.Width(), copy.Height()), Bitmap, Source, Color);
    StretchDraw(Dest, &copy);
}

TRect TPainterCanvas::ClipRect() const
{
    if (!FClip->Has)
        return TRect(0, 0, FSize.cx, FSize.cy);
    // A clip made of several rectangles is reported as the box around them. Adding 1 turns Qt's
    // inclusive edges back into TRect's exclusive ones.
    QRect b = FClip->Region.boundingRect();
    return TRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

void TPainterCanvas::SelectClipRect(const TRect& Rect)
{
    FClip->Has = true;
    FClip->Region = QRegion(QR(Rect));
}

void TPainterCanvas::UnionClipRect(const TRect& Rect)
{
    // Without a clip the whole canvas is open already, and there is nothing to add.
    if (FClip->Has)
        FClip->Region = FClip->Region.united(QR(Rect));
}

void TPainterCanvas::IntersectClipRect(const TRect& Rect)
{
    QRegion r(QR(Rect));
    FClip->Region = FClip->Has ? FClip->Region.intersected(r) : r;
    FClip->Has = true;
}

void TPainterCanvas::ExcludeClipRect(const TRect& Rect)
{
    // A hole needs something to be cut from: without a clip that is the whole canvas.
    QRegion all = FClip->Has ? FClip->Region : QRegion(0, 0, FSize.cx, FSize.cy);
    FClip->Region = all.subtracted(QRegion(QR(Rect)));
    FClip->Has = true;
}

void TPainterCanvas::ResetClip()
{
    FClip->Has = false;
    FClip->Region = QRegion();
}

// ---- TQtPrinter --------------------------------------------------------------------------------

struct TGuiFirst {
    TGuiFirst() { EnsureGuiApplication(); }
};

// The base is built before the members, so the application object exists when QPrinter is
// constructed. Members go in reverse order: the canvas before the painter it borrows, the painter
// before the printer it draws on.
struct TQtPrinter::TImpl : TGuiFirst {
    QPrinter Printer{QPrinter::HighResolution};
    QPainter Painter;
    std::unique_ptr<TPainterCanvas> Canvas;
};

TQtPrinter::TQtPrinter() : FImpl(std::make_unique<TImpl>())
{
    FImpl->Printer.setOutputFormat(QPrinter::PdfFormat);
    FImpl->Printer.setPageSize(QPageSize(QPageSize::A4));
}

// A job nobody ended is dropped, not finished, so no document appears under the target's name.
TQtPrinter::~TQtPrinter()
{
    if (FPrinting)
        Abort();
}

void TQtPrinter::SetOrientation(TPrinterOrientation Value)
{
    if (FPrinting)
        throw EPrinter("Cannot change the orientation while printing");
    FOrientation = Value;
    FImpl->Printer.setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The target comes from the first of these that gives one: the queue's folder, the file name set,
// the name kept from an aborted job, the Chooser. FPrinting is set only once the painter has
// opened, so after an exception BeginDoc can be called again.
void TQtPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter("Printing in progress");
    static std::mt19937 random{std::random_device{}()};
    std::string target = FFileName;
    if (!FPrinterName.empty()) {
        // A folder of its own: nobody else can slip a file or link in there.
        std::string pattern = (std::filesystem::temp_directory_path() / "wendolax-spool-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so pattern holds the folder's path
        // afterwards.
        if (!mkdtemp(pattern.data()))
            throw EPrinter("Cannot make a folder for the document to " + FPrinterName);
        FSpoolDir = pattern;
        target = FSpoolDir + "/document.pdf";
    }
    // A job aborted and started again (a count of pages first, then the
    // pages asked for) keeps the name its person chose.
    if (target.empty())
        target = std::exchange(FAbortedChoice, std::string());
    if (target.empty() && Chooser)
        target = Chooser();
    if (target.empty())
        throw EAbort("Printing cancelled");
    // Written beside the target and renamed at EndDoc, so that a failed job
    // never leaves half a document under the target's name.
    FTempName = target + ".~print" + std::to_string(random() % 1000000);
    FImpl->Printer.setOutputFileName(QStr(FTempName));
    FImpl->Printer.setDocName(QStr(Title()));
    FImpl->Printer.setCreator(QStr(Title()));
    if (!FImpl->Painter.begin(&FImpl->Printer)) {
        std::remove(FTempName.c_str());
        DropSpoolDir();
        throw EPrinter("Cannot write the printed document to " + target);
    }
    FTarget = target;
    // The size is taken once for the whole job; SetOrientation refuses to change it while
    // printing.
    FImpl->Canvas = std::make_unique<TPainterCanvas>(&FImpl->Painter, PageWidth(), PageHeight());
    FPrinting = true;
    FAborted = false;
    FPage = 1;
}

void TQtPrinter::EndDoc()
{
    if (!FPrinting)
        return;
    // Cleared first, so that the job counts as over even if a later step throws. The painter must
    // end before the rename, since ending it completes the PDF.
    FPrinting = false;
    FImpl->Canvas.reset();
    FImpl->Painter.end();
    std::error_code ec;
    std::filesystem::rename(FTempName, FTarget, ec);
    if (ec) {
        std::filesystem::remove(FTempName, ec);
        DropSpoolDir();
        throw EPrinter("Cannot write the printed document to " + FTarget);
    }
    if (!FSpoolDir.empty())
        Spool(FTarget);
}

void TQtPrinter::DropSpoolDir()
{
    if (FSpoolDir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(FSpoolDir, ec);
    FSpoolDir.clear();
}

// Blocks the caller while lp runs, up to 10 seconds for its start and 60 for its end. The folder
// with the document is removed on failure too, so a new attempt has to print again.
void TQtPrinter::Spool(const std::string& File)
{
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{"-d", QStr(FPrinterName)};
    if (!Title().empty())
        args << "-t" << QStr(Title());
    // The "--" ends lp's options, so a path is never read as one.
    args << "--" << QStr(File);
    lp.start("lp", args);
    const bool started = lp.waitForStarted(10000);
    const bool finished = started && lp.waitForFinished(60000);
    const std::string said = lp.readAll().trimmed().toStdString();
    if (started && !finished) {
        lp.kill();
        lp.waitForFinished(1000);
    }
    // The spooler has its own copy once lp has answered.
    DropSpoolDir();
    if (!started)
        throw EPrinter("Cannot print on \"" + FPrinterName + "\": the print spooler's lp is missing");
    // lp's output and errors share one channel, so its own words become the message where it said
    // something.
    if (!finished || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw EPrinter("Cannot print on \"" + FPrinterName + "\": " + (said.empty() ? "lp failed" : said));
}

void TQtPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter("Printer is not printing");
    if (!FImpl->Printer.newPage())
        throw EPrinter("Cannot start a new page");
    // A clip belongs to the page it was set on.
    FImpl->Canvas->ResetClip();
    ++FPage;
}

void TQtPrinter::Abort()
{
    if (!FPrinting)
        return;
    FPrinting = false;
    FAborted = true;
    // Only a name that came from the Chooser is kept; the other two are still set when BeginDoc
    // runs again.
    if (FFileName.empty() && FPrinterName.empty())
        FAbortedChoice = FTarget;
    FImpl->Canvas.reset();
    FImpl->Painter.end();
    std::error_code ec;
    std::filesystem::remove(FTempName, ec);
    DropSpoolDir();
}

// The printable area without the margins, in dots: 8 inches at a resolution of 1200 are 9600.
int TQtPrinter::PageWidth() const { return FImpl->Printer.pageLayout().paintRectPixels(LogPixelsX()).width(); }
int TQtPrinter::PageHeight() const { return FImpl->Printer.pageLayout().paintRectPixels(LogPixelsY()).height(); }
int TQtPrinter::LogPixelsX() const { return FImpl->Printer.resolution(); }
int TQtPrinter::LogPixelsY() const { return FImpl->Printer.resolution(); }

// The canvas lives for one job, so a pointer to it must not be kept past EndDoc or Abort.
TCanvas* TQtPrinter::Canvas()
{
    if (!FImpl->Canvas)
        throw EPrinter("Printer is not printing");
    return FImpl->Canvas.get();
}
