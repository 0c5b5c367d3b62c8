// The quotation template "ウェンドラ見積シート.xls": labels, headers and frames
// around the cells the quotation writes. Those cells stay empty (only the two
// figures a DK-only job leaves alone hold "-"); the item, summary, DK and box
// tables are drawn by the quotation itself below their headers.
//
// The quotation writes bare values into single cells: the template gives each
// of them a merged field wide enough for its largest plausible value, the
// number format it is read in (the stored value stays as written), and shrinks
// what still does not fit rather than print "###". Each sheet prints on A4
// portrait: the quotation on one page, the other two one page wide.
#include <string>

#include "SampleData.h"
#include "SheetPainter.h"
#include "XLSAdapter.h"

namespace {

constexpr int HeaderFill = 36;  // light yellow
const TCellStyle Title = MakeStyle(true, 360, fha_center);
const TCellStyle Caption = MakeStyle(true, 0, fha_left);
const TCellStyle Label = MakeStyle(false, 0, fha_left);
const TCellStyle Head = MakeStyle(true, 0, fha_center, true, "", HeaderFill);
const TCellStyle Centre = MakeStyle(false, 0, fha_center);
const TCellStyle Right = MakeStyle(false, 0, fha_right);
// Fields the quotation fills: texts and the figures in their formats.
const TCellStyle Field = Shrunk(Label);
const TCellStyle CentreField = Shrunk(Centre);
const TCellStyle Yen = Shrunk(MakeStyle(false, 0, fha_right, false, "#,##0"));
const TCellStyle Count = Shrunk(MakeStyle(false, 0, fha_right, false, "#,##0"));
const TCellStyle Measure = Shrunk(MakeStyle(false, 0, fha_right, false, "0.00"));  // m³, m², m
const TCellStyle Airflow = Shrunk(MakeStyle(false, 0, fha_right, false, "0.0"));   // m³/h, W
const TCellStyle Rate = Shrunk(MakeStyle(false, 0, fha_right, false, "0.00"));     // air changes per hour

constexpr int QuoteSheet = 1, SelectionSheet = 2, PartsSheet = 3;

std::string A(const std::string& Col, int Row) { return Col + std::to_string(Row); }

// The page of a sheet: A4 portrait, centred across, Wide pages wide and Tall
// pages tall (0: as many as it takes), the print area and the rows repeated
// on every page (none when empty).
struct TPage {
    int Tall;
    std::string Area, Titles;
};

void PageSetup(TXLSFile& Book, int Sheet, const TPage& Page)
{
    Book.SetActiveSheet(Sheet);
    Book.SetPrintPaperSize(9);    // A4; the printer values count from here on
    Book.SetPrintOptions(0x02);   // portrait, across then down
    Book.SetPrintScale(100);
    Book.SetPrintCopies(1);
    Book.SetPrintXResolution(600);
    Book.SetPrintYResolution(600);
    Book.SetPrintToFit(true);
    Book.SetPrintNumberOfHorizontalPages(1);
    Book.SetPrintNumberOfVerticalPages(static_cast<Word>(Page.Tall));
    Book.SetPrintHCentered(true);
    Book.SetMargins({0.4, 0.45, 0.4, 0.45, 0.2, 0.2});
    Book.SetPrintGridLines(false);
    TXlsNamedRange area{std::string(1, '\x06'), Page.Area, 0, Sheet};
    Book.AddRange(area);
    if (!Page.Titles.empty()) {
        TXlsNamedRange titles{std::string(1, '\x07'), Page.Titles, 0, Sheet};
        Book.AddRange(titles);
    }
}

void Quotation(TExcelFile& book)
{
    TSheetPainter p(book, QuoteSheet, "見積シート");
    // Column A holds the item blocks' labels, which the quotation merges down
    // that one column; the others are narrow grid columns that fields span.
    p.ColumnWidths(1, 1, 2700);
    p.ColumnWidths(2, ColumnOf("BC"), 720);
    for (int spacer : {7, 9, 11, 12, 13, 94}) p.RowHeights(spacer, spacer, 150);
    p.Text("A1", "AU2", "御　見　積　書", Title);
    const char* header[][2] = {{"3", "工務店様名"}, {"4", "お客様名"}, {"6", "住所"}};
    for (const auto& h : header) {
        const int r = std::stoi(h[0]);
        p.Text(A("V", r), A("AA", r), h[1], Label);
        p.Merge(A("AB", r), A("AU", r), Field);
        p.Frame(A("V", r), A("AU", r), fbs_Thin, fbs_None, fbs_Thin);
    }
    p.Text("A8", "T8", "下記の通り御見積申し上げます。", Label);
    p.Text("AH10", "AR10", "御見積金額(税別)", Caption);
    p.Merge("AS10", "AY10", Shrunk(MakeStyle(true, 0, fha_right, false, "#,##0")));
    p.Text("AZ10", "BA10", "円", Centre);
    p.Frame("AH10", "BA10", fbs_Medium);

    // Item table: the header; the lines, their frame and the total come from
    // the quotation. Each line's fields are merged ahead, down to row 42
    // where the total of 24 lines lands; column A stays single for the
    // block merges.
    const char* items[][3] = {{"A", "D", "区分"},  {"E", "V", "品名"},    {"W", "AB", "品番"},     {"AC", "AG", "単価(円)"},
                              {"AH", "AK", "数量"}, {"AL", "AQ", "金額(円)"}, {"AR", "AU", "受注生産"}};
    for (const auto& h : items) p.Text(A(h[0], 16), A(h[1], 16), h[2], Head);
    p.Frame("A16", "AU16", fbs_Medium, fbs_None, fbs_Thin);
    p.Style("A17", "A42", CentreField);
    for (int r = 17; r <= 42; r++) {
        p.Merge(A("E", r), A("V", r), Field);
        p.Merge(A("W", r), A("AB", r), Field);
        p.Merge(A("AC", r), A("AG", r), Yen);
        p.Merge(A("AH", r), A("AK", r), Count);
        p.Merge(A("AL", r), A("AQ", r), Yen);
        p.Merge(A("AR", r), A("AU", r), CentreField);
    }

    // Beside the item lines, which may run down to row 40.
    p.Text("AW38", "BC38", "管理番号", Head);
    p.Merge("AW39", "BC39", CentreField);
    p.Frame("AW38", "BC39", fbs_Thin, fbs_Thin);

    // House volumes.
    p.Text("A44", "S44", "住宅の容積と換気回数", Caption);
    const char* volumes[] = {"延床容積(m3)", "換気対象外容積(m3)", "DK対象室容積(m3)", "必要換気回数(回/h)"};
    for (int i = 0; i < 4; i++) {
        p.Text(A("A", 45 + i), A("L", 45 + i), volumes[i], Label);
        p.Merge(A("M", 45 + i), A("S", 45 + i), i == 3 ? Rate : Measure);
    }
    p.Frame("A45", "S48", fbs_Medium, fbs_Thin, fbs_Thin);

    // Airflows; "-" stays where a DK-only job writes nothing.
    p.Text("A52", "N52", "換気量の比較", Caption);
    const char* flows[] = {"必要換気量(m3/h)", "設計排気量(m3/h)", "設計給気量(m3/h)", "換気回数(回/h)"};
    for (int i = 0; i < 4; i++) {
        const int r = 53 + i;
        p.Text(A("A", r), A("H", r), flows[i], Label);
        const TCellStyle& figure = i == 3 ? Rate : Airflow;
        if (i == 0 || i == 3) p.Text(A("I", r), A("N", r), "-", figure);
        else p.Merge(A("I", r), A("N", r), figure);
    }
    p.Frame("A53", "N56", fbs_Medium, fbs_Thin, fbs_Thin);

    // Design summary header, under the title the quotation writes into AD43;
    // the room rows' fields down to row 77 (33 rooms). A floor's merge of
    // column AD takes in the rows' AD:AF fields.
    const char* rooms[][3] = {{"AD", "AF", "階"},   {"AG", "AJ", "室名"}, {"AK", "AN", "床面積(m2)"},
                              {"AO", "AQ", "台数"}, {"AR", "BC", "フード"}};
    for (const auto& h : rooms) p.Text(A(h[0], 44), A(h[1], 44), h[2], Head);
    p.Frame("AD44", "BC44", fbs_Medium, fbs_None, fbs_Thin);
    for (int r = 45; r <= 77; r++) {
        p.Merge(A("AD", r), A("AF", r), CentreField);
        p.Merge(A("AG", r), A("AJ", r), Field);
        p.Merge(A("AK", r), A("AN", r), Measure);
        p.Merge(A("AO", r), A("AQ", r), Count);
        p.Merge(A("AR", r), A("BC", r), Field);
    }

    // DK rooms from row 60, at most 11.
    p.Text("A58", "AB58", "【居室換気タイプ】同時給排型・熱交換換気扇設置室の換気量", Caption);
    const char* dk[][3] = {{"A", "C", "エリア"},           {"D", "J", "室名"},
                           {"K", "P", "必要換気量(m3/h)"}, {"Q", "V", "設計換気量(m3/h)"},
                           {"W", "AB", "換気回数(回/h)"}};
    for (const auto& h : dk) p.Text(A(h[0], 59), A(h[1], 59), h[2], Head);
    p.Frame("A59", "AB59", fbs_Medium, fbs_None, fbs_Thin);
    for (int r = 60; r <= 70; r++) {
        p.Merge(A("A", r), A("C", r), CentreField);
        p.Merge(A("D", r), A("J", r), Field);
        p.Merge(A("K", r), A("P", r), Airflow);
        p.Merge(A("Q", r), A("V", r), Airflow);
        p.Merge(A("W", r), A("AB", r), Rate);
    }

    // Power, running cost and frequency.
    p.Text("A71", "I71", "消費電力合計(W)", Label);
    p.Merge("J71", "O71", Airflow);
    p.Frame("A71", "O71", fbs_Thin, fbs_None, fbs_Thin);
    p.Text("A73", "I73", "電気代目安(円/月)", Label);
    p.Merge("J73", "O73", Yen);
    p.Frame("A73", "O73", fbs_Thin, fbs_None, fbs_Thin);
    p.Text("A77", "D77", "周波数", Label);
    p.Merge("E77", "F77", CentreField);
    p.Text("G77", "H77", "Hz", Label);
    p.Frame("A77", "H77", fbs_Thin, fbs_None, fbs_Thin);
    // Left of the room rows, which may reach row 77.
    p.Text("J77", "AB77", "ファンとフードの組合せと1台あたりの風量", Caption);
    p.Write();
}

void Selection(TExcelFile& book)
{
    TSheetPainter p(book, SelectionSheet, "機材選定表");
    // Widths by what the columns hold: names and product codes wide, counts
    // narrow; X:AB only carry the fourth area of the summary.
    const int widths[] = {1100, 1100, 2400, 1300, 1500, 1500, 1800, 1300, 1800, 3000, 2500, 1700,
                          1000, 1700, 3000, 2500, 1500, 1000, 1500, 2600, 400,  2300, 2600};
    for (int c = 0; c < 23; c++) p.ColumnWidths(c + 1, c + 1, widths[c]);
    p.ColumnWidths(ColumnOf("X"), ColumnOf("AB"), 900);
    p.Merge("A1", "C1", Field);
    p.Text("D1", "K1", "換気機材選定表", MakeStyle(true, 280, fha_center));
    p.Text("M1", "O1", "工務店様名", Label);
    p.Merge("P1", "U1", Field);
    p.Text("M2", "O2", "お客様名", Label);
    p.Merge("P2", "U2", Field);
    p.Frame("M1", "U2", fbs_Thin, fbs_Thin, fbs_Thin);
    p.Text("V2", "作成日", Label);
    p.Frame("V2", "Y2", fbs_Thin, fbs_None, fbs_Thin);
    p.Merge("W2", "Y2", CentreField);
    p.Text("A5", "F5", "必要換気回数", Label);
    p.Merge("G5", "I5", CentreField);
    p.Frame("A5", "I5", fbs_Thin, fbs_None, fbs_Thin);
    p.RowHeights(6, 6, 300);
    p.RowHeights(7, 7, 500);  // two-line headers, three over both rows

    const char* single[][2] = {{"A", "エリア"},         {"B", "階"},       {"C", "室名"},
                               {"D", "天井高(m)"},      {"E", "床面積(m2)"}, {"F", "容積(m3)"},
                               {"G", "必要換気量(m3/h)"}, {"H", "換気対象"},  {"I", "対象換気量(m3/h)"},
                               {"W", "金額(円)"}};
    for (const auto& h : single) p.Text(A(h[0], 6), A(h[0], 7), h[1], Head);
    p.Text("J6", "N6", "給気ファン・給気口", Head);
    p.Text("O6", "S6", "排気ファン", Head);
    p.Text("T6", "V6", "フード", Head);
    const char* sub[][2] = {{"J", "品名"}, {"K", "品番"},   {"L", "組合給気量"}, {"M", "台数"}, {"N", "設計給気量"},
                            {"O", "品名"}, {"P", "品番"},   {"Q", "風量"},       {"R", "台数"}, {"S", "排気量"},
                            {"V", "品番"}};
    for (const auto& h : sub) p.Text(A(h[0], 7), h[1], Head);
    p.Text("T7", "U7", "品名", Head);

    // The line fields of the floors' rows and the DK rows: texts shrink,
    // figures in their formats; the hood's name takes the narrow U too.
    const struct {
        const char* Col;
        const TCellStyle* Style;
    } fields[] = {{"C", &Field},   {"D", &Measure}, {"E", &Measure}, {"F", &Measure}, {"G", &Airflow},
                  {"H", &CentreField}, {"I", &Airflow}, {"J", &Field}, {"K", &Field},   {"L", &Airflow},
                  {"M", &Count},   {"N", &Airflow}, {"O", &Field},   {"P", &Field},   {"Q", &Airflow},
                  {"R", &Count},   {"S", &Airflow}, {"V", &Field},   {"W", &Yen}};
    for (int r : {8, 49}) {
        const int last = r == 8 ? 47 : 58;
        for (const auto& f : fields) p.Style(A(f.Col, r), A(f.Col, last), *f.Style);
        for (int row = r; row <= last; row++) p.Merge(A("T", row), A("U", row), Field);
    }

    // Rooms by floor; A8 takes the area number of the whole house.
    p.Merge("A8", "A47", Centre);
    p.Text("B8", "B22", "1階", Centre);
    p.Text("B23", "B37", "2階", Centre);
    p.Text("B38", "B47", "3階", Centre);
    for (const char* range : {"8:22", "23:37", "38:47"}) {
        const std::string r(range);
        const auto colon = r.find(':');
        p.Frame("B" + r.substr(0, colon), "W" + r.substr(colon + 1), fbs_Medium, fbs_Thin, fbs_Thin);
    }
    p.Frame("A8", "A47", fbs_Medium);
    p.Merge("B48", "F48", Label);
    p.Frame("A48", "W48", fbs_Medium, fbs_None, fbs_Thin);
    p.Style("A49", "A58", CentreField);
    p.Text("B49", "B58", "DK", Centre);
    p.Frame("A49", "W58", fbs_Medium, fbs_Thin, fbs_Thin);

    // Area summary: four areas a block, blocks of four rows.
    const char* cols[][2] = {{"H", "L"}, {"M", "Q"}, {"R", "W"}, {"X", "AB"}};
    for (int block = 0; block < 3; block++) {
        const int top = 62 + 4 * block;
        for (int a = 0; a < 4; a++) {
            p.Text(A(cols[a][0], top - 1), A(cols[a][1], top - 1), "エリア" + std::to_string(block * 4 + a + 1), Head);
            for (int i = 0; i < 3; i++) p.Merge(A(cols[a][0], top + i), A(cols[a][1], top + i), i == 2 ? Rate : Airflow);
        }
        p.Text(A("E", top), A("G", top), "必要換気量(m3/h)", Label);
        if (block == 0) p.Merge(A("E", top + 1), A("G", top + 1), Field);
        else p.Text(A("E", top + 1), A("G", top + 1), "計画換気量(m3/h)", Label);
        p.Text(A("E", top + 2), A("G", top + 2), "換気回数(回/h)", Label);
        p.Frame(A("H", top - 1), A("AB", top - 1), fbs_Medium, fbs_None, fbs_Thin);
        p.Frame(A("E", top), A("AB", top + 2), fbs_Medium, fbs_Thin, fbs_Thin);
    }
    p.Write();
}

void LocalParts(TExcelFile& book)
{
    TSheetPainter p(book, PartsSheet, "局所換気部材");
    p.ColumnWidths(1, ColumnOf("BC"), 540);
    p.Text("A1", "BC2", "局所換気部材　御見積書", Title);
    for (int r : {6, 46}) {
        p.Text(A("AM", r), A("AT", r), r == 6 ? "合計金額(税別)" : "合計", Caption);
        p.Merge(A("AU", r), A("BA", r), Shrunk(MakeStyle(true, 0, fha_right, false, "#,##0")));
        p.Text(A("BB", r), A("BC", r), "円", Centre);
        p.Frame(A("AM", r), A("BC", r), fbs_Medium);
    }
    const char* places[] = {"局所①", "局所②", "局所③", "局所④", "局所⑤",
                            "局所⑥", "局所⑦", "局所⑧", "局所⑨", "局所⑩"};
    for (int block = 0; block < 2; block++) {
        const int top = block == 0 ? 21 : 35;
        p.Text(A("A", top - 2), A("AI", top - 2), block == 0 ? "■150φ局所換気部材" : "■100φ局所換気部材", Caption);
        const char* head[][3] = {{"B", "G", "場所"}, {"H", "P", "設置場所"}, {"Q", "AI", "品名"},
                                 {"AJ", "AU", "品番"}, {"AV", "BC", "金額(円)"}};
        for (const auto& h : head) p.Text(A(h[0], top - 1), A(h[1], top - 1), h[2], Head);
        for (int i = 0; i < 5; i++) {
            const int r = top + 2 * i;
            p.Text(A("B", r), A("G", r + 1), places[block * 5 + i], Centre);
            for (int k = 1; k < 5; k++)
                for (int rr : {r, r + 1}) p.Merge(A(head[k][0], rr), A(head[k][1], rr), k == 4 ? Yen : Field);
        }
        p.Frame(A("B", top - 1), A("BC", top - 1), fbs_Medium, fbs_None, fbs_Thin);
        p.Frame(A("B", top), A("BC", top + 9), fbs_Medium, fbs_Thin, fbs_Thin);
    }
    p.Write();
}

}  // namespace

void WriteQuotationTemplate(const std::string& FileName)
{
    TXLSFile book(nullptr, true);
    book.Connect();
    book.NewFile(3);
    Quotation(book);
    Selection(book);
    LocalParts(book);
    // The quotation's DK room table may run from row 95 to row 110.
    PageSetup(book, QuoteSheet, {1, "=$A$1:$BC$110", ""});
    PageSetup(book, SelectionSheet, {0, "=$A$1:$AB$73", "=$A$6:$IV$7"});
    PageSetup(book, PartsSheet, {0, "=$A$1:$BC$46", ""});
    book.SetActiveSheet(1);
    book.SelectSheet(1);
    book.Save(true, FileName, nullptr, nullptr, nullptr);
}
