// The quotation workbook: the template opened in a new spreadsheet server
// instance, the sections' statements replayed into it, the instance shown.
#include <memory>

#include "ComObj.h"
#include "Forms.h"
#include "Main.h"
#include "MediaAbt.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "XlsAutomation.h"

using namespace quotation;

namespace {

// One automation call per statement.
void Replay(const quotation::TPlan& Plan, const Variant (&Sheets)[3])
{
    Variant range, sub;
    for (const TSheetOp& op : Plan) {
        const Variant& sheet = Sheets[op.Sheet];
        switch (op.Kind) {
        case opPut:
            if (op.To.empty())
                sheet.OlePropertySet("Range", op.From, op.Value);
            else
                sheet.OlePropertySet("Range", op.From, op.To, op.Value);
            break;
        case opRange:
            range = op.To.empty() ? sheet.OlePropertyGet("Range", op.From)
                                  : sheet.OlePropertyGet("Range", op.From, op.To);
            break;
        case opRangeSet:
            range.OlePropertySet(op.Member, op.Value);
            break;
        case opSub:
            sub = op.Index ? range.OlePropertyGet(op.Member, op.Index) : range.OlePropertyGet(op.Member);
            break;
        case opSubSet:
            sub.OlePropertySet(op.Member, op.Value);
            break;
        }
    }
}

// The About box's version text; the box lives for the program's lifetime,
// a window made without it reads a box of its own.
std::string VersionText()
{
    if (AboutBox)
        return AboutBox->Version->Caption();
    std::unique_ptr<TAboutBox> box(new TAboutBox(nullptr));
    return box->Version->Caption();
}

// The Save As's answer for a file of the program's own, which a quotation
// saved over would spoil (wherever the settings put it); empty for any other.
std::string OwnFileRefusal(const TForm1& Form, const std::string& File)
{
    struct TOwnFile {
        std::string Path;
        const char* What;
        const char* Spoilt;
    };
    const TOwnFile own[] = {
        {Form.FMasterDirectory, "このプログラムのマスタデータ", "次の起動から製品の表が読み込めなくなります。"},
        {Form.QuotationTemplatePath(), "見積シートの雛形", "見積シートが作成できなくなります。"},
        {Form.CalculatorFile(), "圧力損失計算表の雛形", "圧力損失計算表が作成できなくなります。"},
        {TForm1::SettingsFilePath(), "このプログラムの設定ファイル", "次の起動から設定が読み込めなくなります。"},
    };
    const TOwnFile* hit = nullptr;
    for (const TOwnFile& o : own)
        if (!hit && SameFile(File, o.Path))
            hit = &o;
    // Every CSV file there is offered as a room list, in any letter case.
    const TOwnFile roomList{TForm1::RoomListFolder(), "居室設計履歴の居室リスト", "居室リストとして読み込めなくなります。"};
    if (!hit && SameText(ExtractFileExt(File), ".csv") && SameFile(ExtractFileDir(File), roomList.Path))
        hit = &roomList;
    if (!hit)
        return std::string();
    return "「" + ExtractFileName(File) + "」は" + hit->What + "です。\n" + File + "\n\nここに見積シートを保存すると、" +
           hit->Spoilt + "\n別の名前を選んでください。";
}

}  // namespace

std::string TForm1::QuotationTemplatePath() const
{
    return IncludeTrailingPathDelimiter(FPrintFileDirectory) + "ウェンドラ見積シート.xls";
}

void TForm1::WriteQuotation()
{
    FTotalPower = 0;
    FQuoteSupplyVolume = 0;
    std::int64_t total = 0;
    if (FPlanTypeFlag >= 0 && FPlanTypeFlag <= 2) {
        for (int r = 2; r < RezUzevirOraz5->RowCount(); ++r) {
            double v = 0;
            if (TryStrToFloat(Trim(RezUzevirOraz5->GetCellEx(9, r)), v))
                FQuoteSupplyVolume += v;
        }
    }

    // Lines that do not fit would run into the figures written below them.
    const std::vector<TRoomShortage> shortages = CheckRoom(*this);
    if (!shortages.empty()) {
        Application->MessageBox(RoomMessage(shortages), "確認", MB_OK | MB_ICONSTOP);
        return;
    }

    Variant excel = CreateOleObject("Excel.Application");
    Variant books = excel.OlePropertyGet("Workbooks");
    std::string saved;    // where the Save As put the quotation
    std::string refused;  // what the Save As said when it could not save
    try {
        Variant book = books.OleFunction("Open", QuotationTemplatePath(), 0, true, true);
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant sheet[3];
        sheet[shQuote] = sheets.OleFunction("item", std::string(SheetName(shQuote)));
        sheet[shSelection] = sheets.OleFunction("item", std::string(SheetName(shSelection)));
        sheet[shLocalParts] = sheets.OleFunction("item", std::string(SheetName(shLocalParts)));
        if (!FLocalPartsQuoted)
            sheet[shLocalParts].OlePropertySet("Visible", false);

        quotation::TPlan plan;
        PlanHead(*this, plan, total, VersionText());
        PlanSummary(*this, plan);
        PlanDkRooms(*this, plan);
        PlanLocalParts(*this, plan);
        const TTotalsChoices choices = TotalsChoices();
        PlanEquipment(*this, plan, {choices.DuctHood, choices.ExhaustHood, choices.HoodColour},
                      QuoteClock ? QuoteClock() : Now());
        Replay(plan, sheet);

        // Save As is asked before the desktop program's window could cover
        // it; that program then shows the one file the user ends with.
        if (FAutoPrintSaveFlag) {
            SetXlsAutomationSaveAsGuard([this](const std::string& File) { return OwnFileRefusal(*this, File); });
            struct TGuardEnd {
                ~TGuardEnd() { SetXlsAutomationSaveAsGuard(nullptr); }
            } guardEnd;
            bool chosen = false;
            try {
                chosen = excel.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean();
            } catch (const EOleException& e) {
                refused = e.Message();
                throw;
            }
            if (chosen) saved = VarToStr(book.OlePropertyGet("FullName"));
        }
        excel.OlePropertySet("Visible", true);
    } catch (...) {
        // What fails after the Save As leaves the quotation in the file saved;
        // a Save As that could not save says where and why.
        std::string text = "Excel転送エラー";
        if (!saved.empty())
            text += "\n\n見積シートは次のファイルに保存されています。\n" + saved;
        else if (!refused.empty())
            text += "\n\n" + refused;
        Application->MessageBox(text, "確認", MB_OK | MB_ICONSTOP);
        excel.OlePropertySet("DisplayAlerts", false);
        excel.OleProcedure("Quit");
    }
}
