// The record classes of the engine by record id. Ids without a class are
// kept as plain records and written back unchanged.
#include "Uxlsbaserecords.h"
#include "Uxlsotherrecords.h"
#include "UEscherRecords.h"
#include "UXlsChart.h"
#include "UXlsColInfo.h"
#include "UXlsHyperLink.h"
#include "UXlsNotes.h"
#include "UXlsPageBreaks.h"
#include "UXlsFormula_Names.h"
#include "UXlsReferences.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlscellrecords.h"
#include "Uxlspalette.h"
#include "Uxlssst.h"
#include "Uxlsxf.h"

// Ties each id, the type number in a record's header in the stream, to the class that stands for
// it, so the numbers are fixed by the file format and cannot be renumbered. No numeric id is
// listed twice, so the order of the calls does not decide which class an id gets. Taking an id out
// of the closing loop would not drop its records: they would become plain records and be written
// back, among them 0x00D7 and 0x020B, whose stream offsets need not fit the newly saved file.
void RegisterEngineRecordClasses()
{
    RegisterRecordClass<TEOFRecord>(0x000A);
    RegisterRecordClass<TPrecisionRecord>(0x000E);
    RegisterRecordClass<TRefModeRecord>(0x000F);
    RegisterRecordClass<TPageHeaderRecord>(0x0014);
    RegisterRecordClass<TPageFooterRecord>(0x0015);
    RegisterRecordClass<TVPageBreakRecord>(0x001A);
    RegisterRecordClass<THPageBreakRecord>(0x001B);
    RegisterRecordClass<TNameRecord>(0x0018);
    RegisterRecordClass<TNoteRecord>(0x001C);
    RegisterRecordClass<T1904Record>(0x0022);
    RegisterRecordClass<TExternNameRecord>(0x0023);
    // One class serves both external name ids, 0x0023 above and 0x0223 here; without this line the
    // second form would stay a plain record.
    RegisterRecordClass<TExternNameRecord>(0x0223);
    // The four ids stand for one page side each and share a class, so only the id tells one margin
    // from another.
    for (Word id : {0x0026, 0x0027, 0x0028, 0x0029}) RegisterRecordClass<TMarginRecord>(id);
    RegisterRecordClass<TPrintGridLinesRecord>(0x002B);
    RegisterRecordClass<TFontRecord>(0x0031);
    // Carries on the data of the record before it when that outgrows the size limit of one record,
    // so its place in the stream matters.
    RegisterRecordClass<TContinueRecord>(0x003C);
    RegisterRecordClass<TWindow1Record>(0x003D);
    RegisterRecordClass<TPaneRecord>(0x0041);
    RegisterRecordClass<TPlsRecord>(0x004D);
    RegisterRecordClass<TColInfoRecord>(0x007D);
    RegisterRecordClass<TDefColWidthRecord>(0x0055);
    RegisterRecordClass<TObjRecord>(0x005D);
    RegisterRecordClass<TGutsRecord>(0x0080);
    RegisterRecordClass<TWsBoolRecord>(0x0081);
    RegisterRecordClass<TBoundSheetRecord>(0x0085);
    RegisterRecordClass<TPaletteRecord>(0x0092);
    RegisterRecordClass<TStandardWidthRecord>(0x0099);
    RegisterRecordClass<TSCLRecord>(0x00A0);
    RegisterRecordClass<TSetupRecord>(0x00A1);
    RegisterRecordClass<TMulRKRecord>(0x00BD);
    RegisterRecordClass<TMulBlankRecord>(0x00BE);
    RegisterRecordClass<TObProjRecord>(0x00D3);
    RegisterRecordClass<TBookBoolRecord>(0x00DA);
    RegisterRecordClass<TXFRecord>(0x00E0);
    RegisterRecordClass<TCellMergingRecord>(0x00E5);
    RegisterRecordClass<TDrawingGroupRecord>(0x00EB);
    RegisterRecordClass<TDrawingRecord>(0x00EC);
    RegisterRecordClass<TSSTRecord>(0x00FC);
    RegisterRecordClass<TLabelSSTRecord>(0x00FD);
    RegisterRecordClass<TDValRecord>(0x01B2);
    RegisterRecordClass<TTXORecord>(0x01B6);
    RegisterRecordClass<THLinkRecord>(0x01B8);
    RegisterRecordClass<TCodeNameRecord>(0x01BA);
    RegisterRecordClass<TSupBookRecord>(0x01AE);
    RegisterRecordClass<TDimensionsRecord>(0x0200);
    RegisterRecordClass<TBlankRecord>(0x0201);
    RegisterRecordClass<TNumberRecord>(0x0203);
    RegisterRecordClass<TLabelRecord>(0x0204);
    RegisterRecordClass<TBoolErrRecord>(0x0205);
    RegisterRecordClass<TStringRecord>(0x0207);
    RegisterRecordClass<TRowRecord>(0x0208);
    RegisterRecordClass<TDefRowHeightRecord>(0x0225);
    RegisterRecordClass<TWindow2Record>(0x023E);
    RegisterRecordClass<TRKRecord>(0x027E);
    RegisterRecordClass<TStyleRecord>(0x0293);
    RegisterRecordClass<TFormatRecord>(0x041E);
    RegisterRecordClass<TScreenTipRecord>(0x0800);
    RegisterRecordClass<TBOFRecord>(0x0809);
    RegisterRecordClass<TChartAIRecord>(xlr::CHARTAI);

    // Read and left out of the saved stream: indexes and caches that the
    // engine rebuilds or that no reader needs.
    for (Word id : {0x0059, 0x005A, 0x00D7, 0x00ED, 0x00FF, 0x01C1, 0x020B, 0x1060})
        RegisterRecordClass<TIgnoreRecord>(id);
}
