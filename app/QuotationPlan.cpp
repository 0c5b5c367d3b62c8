// The head of the quotation sheet as sheet statements.
#include "QuotationPlan.h"

#include <charconv>

#include "Main.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace quotation {

namespace {

const std::string PlanMark = "○";
const std::string Made = "受20";
const std::string NotMade = "-";
const char* const ExcludedTail = "の価格は合計金額に含まれません。";

// Keys of a block's rows: a code, or a hood code with its colour.
std::string KeyOf(TBlockKind Kind, TRezUzevirOraz* Table, int Row)
{
    // The separator keeps code and colour apart: without it code "A1" with colour "2" and code "A"
    // with colour "12" would give the same key. DK hoods stay keyed by code alone.
    std::string key = Table->GetCellEx(1, Row);
    if (Kind == bkHood)
        key += '\x1f' + Table->GetCellEx(2, Row);
    return key;
}

// Data rows: 1 to the second-to-last row.
int LastDataRow(TRezUzevirOraz* Table)
{
    // With a RowCount of 5 the data rows are 1 to 3; with 2 or less there are none and the loops
    // over them do not run.
    return Table->RowCount() - 2;
}

bool Written(const TBlockInfo& Block)
{
    // The first data row alone decides: a block whose first code is empty is left out whatever its
    // later rows hold.
    return !Block.Table->GetCellEx(1, 1).empty();
}

// The distinct keys of a block in order of first appearance, each with the
// number of rows the key search takes as the same.
struct TLine {
    // A row number of the block's table, from which PlanHead reads the code and colour again.
    int FirstRow;
    int Quantity;
};
std::vector<TLine> Lines(const TBlockInfo& Block)
{
    // Both the search in seen and AnsiSameText disregard letter case, so the codes "A", "B", "a"
    // give two lines: row 1 with quantity 2 and row 2 with quantity 1. If the two comparisons
    // differed, rows could be counted twice or not at all. An empty code between filled rows forms
    // a line of its own.
    TStringList seen;
    std::vector<TLine> lines;
    const int last = LastDataRow(Block.Table);
    for (int r = 1; r <= last; ++r) {
        const std::string key = KeyOf(Block.Kind, Block.Table, r);
        if (seen.IndexOf(key) >= 0)
            continue;
        seen.Add(key);
        int quantity = 0;
        for (int s = 1; s <= last; ++s)
            if (AnsiSameText(KeyOf(Block.Kind, Block.Table, s), key))
                ++quantity;
        lines.push_back({r, quantity});
    }
    return lines;
}

std::vector<TBlockInfo> WrittenBlocks(TForm1& Form)
{
    std::vector<TBlockInfo> blocks;
    // Plan type 3 quotes the DK blocks alone. ItemLineCount and PlanHead both take their blocks
    // from here, so the room check counts the same lines that are written later.
    for (const TBlockInfo& block : ItemBlocks(Form))
        if ((Form.FPlanTypeFlag != 3 || block.Kind == bkDkFan || block.Kind == bkDkHood) && Written(block))
            blocks.push_back(block);
    return blocks;
}

// The price-excluded list kept to the products the quotation's lines hold:
// the entries noted by the steps in their order, then the lines' others.
void NoteHeldExcludedItems(TForm1& Form, const TStringList& Held)
{
    TStringList& noted = Form.FPriceExcludedItems;
    // Runs backwards because a deletion moves the later entries down; a forward loop would skip
    // the entry after each one deleted.
    for (int i = noted.Count() - 1; i >= 0; --i)
        if (Held.IndexOf(noted.Strings(i)) < 0)
            noted.Delete(i);
    for (int i = 0; i < Held.Count(); ++i)
        if (noted.IndexOf(Held.Strings(i)) < 0)
            noted.Add(Held.Strings(i));
    Form.FHasPriceExcluded = noted.Count() > 0;
}

std::string GeneralText(double Value)
{
    return FloatToStr(Value);
}

}  // namespace

const char* SheetName(TSheet Sheet)
{
    switch (Sheet) {
    case shQuote: return "見積シート";
    case shSelection: return "機材選定表";
    case shLocalParts: return "局所換気部材";
    }
    return "";
}

void TPlanWriter::Put(TSheet Sheet, const std::string& Cell, const Variant& Value)
{
    // The fields are filled by position, in the order TSheetOp declares them; reordering that
    // struct changes the meaning of each of these lists.
    FPlan.push_back({opPut, Sheet, Cell, "", "", 0, Value});
}

void TPlanWriter::PutRange(TSheet Sheet, const std::string& From, const std::string& To, const Variant& Value)
{
    FPlan.push_back({opPut, Sheet, From, To, "", 0, Value});
}

void TPlanWriter::Range(TSheet Sheet, const std::string& From, const std::string& To)
{
    // Remembered because RangeSet, Sub and SubSet take no sheet of their own and label their
    // statements with this one. Put and PutRange leave it unchanged.
    FSheet = Sheet;
    FPlan.push_back({opRange, Sheet, From, To, "", 0, Variant()});
}

void TPlanWriter::RangeSet(const std::string& Member, const Variant& Value)
{
    FPlan.push_back({opRangeSet, FSheet, "", "", Member, 0, Value});
}

void TPlanWriter::Sub(const std::string& Member, int Index)
{
    FPlan.push_back({opSub, FSheet, "", "", Member, Index, Variant()});
}

void TPlanWriter::SubSet(const std::string& Member, const Variant& Value)
{
    FPlan.push_back({opSubSet, FSheet, "", "", Member, 0, Value});
}

void TPlanWriter::Border(TSheet Sheet, const std::string& From, const std::string& To, int Index, int Style)
{
    // The order matters: Sub picks its object from the current range, and SubSet writes to the
    // current sub-object. The range stays current afterwards, so further Sub calls would still
    // apply to it.
    Range(Sheet, From, To);
    Sub("Borders", Index);
    SubSet("LineStyle", Style);
}

std::string Cell(const std::string& Col, int Row)
{
    return Col + std::to_string(Row);
}

std::string ThousandsText(std::int64_t Value)
{
    if (Value == 0)
        return "";
    const bool negative = Value < 0;
    // Negated as unsigned, because the magnitude of the smallest 64-bit value does not fit the
    // signed type and negating it there would overflow.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567" has
        // 6 left at index 1 and 3 left at index 4, giving "1,234,567". The test on i prevents a
        // leading comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::int64_t IntegerOr0(const std::string& Text)
{
    std::int64_t value = 0;
    const char* end = Text.data() + Text.size();
    auto [ptr, ec] = std::from_chars(Text.data(), end, value);
    // The parse must succeed and use up the whole text, so "12a", "1,200", " 5" and a number
    // beyond 64 bits all give 0, while "-5" is accepted. A price of 0 can therefore also mean an
    // unreadable master cell.
    return ec == std::errc() && ptr == end && !Text.empty() ? value : 0;
}

int FindInColumn(TRezUzevirOraz* Table, int Col, const std::string& Text)
{
    // The column is checked as well, so a master with fewer columns counts as holding no match
    // instead of being read past its last column.
    if (Text.empty() || Col >= Table->GetAllColCount())
        return -1;
    return Table->Cols(Col)->IndexOf(Text);
}

int QuotedColourRow(TRezUzevirOraz* Colours, const std::string& ColourName)
{
    const int named = FindInColumn(Colours, 1, ColourName);
    if (named >= 0)
        return named;
    // Reached when the name is empty or not in the master; starts at 1 to pass over the heading
    // row.
    for (int r = 1; r < Colours->RowCount(); ++r)
        if (Colours->GetCellEx(8, r) == PlanMark)
            return r;
    return -1;
}

std::string HoodProductCode(TRezUzevirOraz* Hoods, int HoodRow, const std::string& Suffix)
{
    // Accepts the -1 of a failed FindInColumn, so callers may pass its result on unchecked.
    if (HoodRow < 0)
        return "";
    auto coloured = [&](int Row) {
        const std::string code = Hoods->GetCellEx(2, Row);
        return Hoods->GetCellEx(7, Row) == "3" ? code + Suffix : code;
    };
    const std::string code = Hoods->GetCellEx(2, HoodRow);
    const auto plus = code.find('+');
    if (plus == std::string::npos)
        return coloured(HoodRow);
    // For a set, the kind of the set's own row is not consulted; each part is looked up for
    // itself. "A+B" with suffix "W", where only A is of kind "3", becomes "AW+B". The split is at
    // the first plus sign, so "A+B+C" is looked up as "A" and "B+C".
    std::string parts;
    for (const std::string& part : {code.substr(0, plus), code.substr(plus + 1)}) {
        const int row = FindInColumn(Hoods, 2, part);
        parts += (parts.empty() ? "" : "+") + (row >= 0 ? coloured(row) : part);
    }
    return parts;
}

std::vector<TBlockInfo> ItemBlocks(TForm1& Form)
{
    // This order is also the order of the blocks down the sheet, since WrittenBlocks only filters
    // the list and PlanHead advances one row counter through it.
    return {{bkSupplyFan, "給気", Form.RezUzevirOraz28}, {bkInlet, "給気口", Form.RezUzevirOraz32},
            {bkExhaustFan, "排気", Form.RezUzevirOraz27},  {bkFilter, "フィルター", Form.RezUzevirOraz36},
            {bkHood, "フード", Form.RezUzevirOraz29},      {bkDkFan, "DKファン", Form.RezUzevirOraz30},
            {bkDkHood, "DKフード", Form.RezUzevirOraz31}};
}

int ItemLineCount(TForm1& Form)
{
    int count = 0;
    for (const TBlockInfo& block : WrittenBlocks(Form))
        count += static_cast<int>(Lines(block).size());
    return count;
}

std::vector<TRoomShortage> CheckRoom(TForm1& Form)
{
    std::vector<TRoomShortage> shortages;
    const int lines = ItemLineCount(Form);
    // The line checks share one list, and an empty result means that everything fits. PlanHead has
    // no limit of its own, so this has to be asked before the plan is made.
    if (lines > MaxItemLines)
        shortages.push_back({"見積明細", lines, MaxItemLines});
    CheckSummaryRoom(Form, shortages);
    CheckEquipmentRoom(Form, shortages);
    return shortages;
}

std::string RoomMessage(const std::vector<TRoomShortage>& Shortages)
{
    std::string text = "見積書の行数が足りないため作成できません。\n";
    for (const TRoomShortage& s : Shortages)
        text += s.What + ": " + std::to_string(s.Lines) + s.Unit + "（最大" + std::to_string(s.Room) + s.Unit + "）\n";
    return text;
}

void PlanHead(TForm1& Form, TPlan& Plan, std::int64_t& RunningTotal, const std::string& StampVersion)
{
    // RunningTotal and FTotalPower are added to, not reset: whatever they hold on entry is part of
    // the printed total and of the later power figures, and planning the same job twice without
    // clearing them counts it twice.
    TPlanWriter w(Plan);
    TRezUzevirOraz* fans = Form.RezUzevirOraz15;
    TRezUzevirOraz* hoods = Form.RezUzevirOraz18;
    TRezUzevirOraz* colours = Form.RezUzevirOraz23;

    // 1. Header.
    w.Put(shQuote, "AB3", Form.Edit3 ? Form.Edit3->Text() : std::string());
    w.Put(shQuote, "AB4", Form.Edit1 ? Form.Edit1->Text() : std::string());
    w.Put(shQuote, "AB6", Form.Edit2 ? Form.Edit2->Text() : std::string());

    // 3. The item table first, into its own list: the note names the
    // price-excluded products of its lines, and only those.
    TPlan items;
    TPlanWriter t(items);
    // The next free row of the table; it moves on by one per line across all blocks, and the frame
    // and total are placed from its final value.
    int row = 17;
    TStringList held;
    auto excluded = [&](const std::string& Name) {
        if (held.IndexOf(Name) < 0)
            held.Add(Name);
    };
    for (const TBlockInfo& block : WrittenBlocks(Form)) {
        // Cleared for each block, so after the loop the list holds the keys of the last block
        // written, not those of the whole table.
        Form.FQuoteCodeList.Clear();
        const int start = row;
        for (const TLine& line : Lines(block)) {
            const std::string code = block.Table->GetCellEx(1, line.FirstRow);
            Form.FQuoteCodeList.Add(KeyOf(block.Kind, block.Table, line.FirstRow));
            const bool isHood = block.Kind == bkHood || block.Kind == bkDkHood;
            const int m = FindInColumn(isHood ? hoods : fans, 0, code);
            // A code the master does not know still uses up its row, which stays blank inside the
            // block. This keeps the row count equal to ItemLineCount; price, power and the
            // excluded list are untouched.
            if (m < 0) {
                ++row;
                continue;
            }
            std::string name, product, mark;
            std::int64_t price;
            bool priceExcluded;
            if (isHood) {
                name = hoods->GetCellEx(3, m);
                price = IntegerOr0(hoods->GetCellEx(5, m));
                priceExcluded = hoods->GetCellEx(12, m) == PlanMark;
                bool made = hoods->GetCellEx(6, m) == PlanMark;
                // The DK hoods take no colour of the job.
                const int c =
                    block.Kind == bkHood ? FindInColumn(colours, 0, block.Table->GetCellEx(2, line.FirstRow)) : -1;
                // Without a colour row, as for DK hoods, c is -1 and the suffix is empty, so a
                // part of kind "3" keeps its plain code.
                product = HoodProductCode(hoods, m, c >= 0 ? colours->GetCellEx(2, c) : std::string());
                // A hood of kind "3" needs the mark twice, in its own row and in column 7 of its
                // colour's row; missing either gives "-".
                if (c >= 0 && hoods->GetCellEx(7, m) == "3" && colours->GetCellEx(7, c) != PlanMark)
                    made = false;
                mark = made ? Made : NotMade;
            } else {
                name = fans->GetCellEx(2, m);
                product = fans->GetCellEx(1, m);
                price = IntegerOr0(fans->GetCellEx(8, m));
                priceExcluded = fans->GetCellEx(24, m) == PlanMark;
                const int flagCol = block.Kind == bkInlet || block.Kind == bkFilter ? 22 : 20;
                mark = fans->GetCellEx(flagCol, m) == PlanMark ? Made : NotMade;
                if (block.Kind == bkExhaustFan || block.Kind == bkDkFan) {
                    // The frequency flag picks the power column. An empty text counts as 0,
                    // whereas other text that is no number ends the planning here, after earlier
                    // lines have already been added to RunningTotal and FTotalPower.
                    const std::string text = Trim(fans->GetCellEx(Form.FFrequencyFlag == 0 ? 5 : 7, m));
                    double power = 0;
                    if (!text.empty() && !TryStrToFloat(text, power))
                        throw EConvertError("'" + text + "' は数値ではありません");
                    // Added once per piece; a single multiplication can round differently in
                    // floating point.
                    for (int u = 0; u < line.Quantity; ++u)
                        Form.FTotalPower += power;
                }
            }
            const std::int64_t amount = price * line.Quantity;
            // An excluded product still shows its price and amount on its line, but the amount
            // stays out of the total. At 12000 with quantity 3 the line reads 36000 and the total
            // does not change.
            if (priceExcluded)
                excluded(name);
            else
                RunningTotal += amount;
            t.Put(shQuote, Cell("E", row), name);
            t.Put(shQuote, Cell("W", row), product);
            t.Put(shQuote, Cell("AC", row), std::to_string(price));
            t.Put(shQuote, Cell("AH", row), std::to_string(line.Quantity));
            t.Put(shQuote, Cell("AL", row), std::to_string(amount));
            t.Put(shQuote, Cell("AR", row), mark);
            t.Border(shQuote, Cell("E", row), Cell("AU", row), 4, 1);
            ++row;
        }
        // A block can be written and yet have no data rows, when its table has only two rows. The
        // test then avoids a reversed range such as A17:A16. The label goes in after the merge,
        // into the first cell of the merged range.
        if (row > start) {
            t.Range(shQuote, Cell("A", start), Cell("A", row - 1));
            t.RangeSet("MergeCells", true);
            t.Put(shQuote, Cell("A", start), block.Label);
            t.Border(shQuote, Cell("A", row - 1), Cell("AU", row - 1), 4, 1);
        }
    }

    // The steps' list in its order, less the products a step changed since.
    NoteHeldExcludedItems(Form, held);

    // 2. The price-excluded note, on all three sheets.
    if (Form.FPriceExcludedItems.Count() > 0) {
        std::string note = "※";
        for (int i = 0; i < Form.FPriceExcludedItems.Count(); ++i)
            note += (i ? "," : "") + Form.FPriceExcludedItems.Strings(i);
        auto red = [&](TSheet Sheet, const std::string& At, const std::string& Text) {
            w.Put(Sheet, At, Text);
            w.Range(Sheet, At);
            w.Sub("Font");
            w.SubSet("Size", "8");
            w.SubSet("Color", 255);
        };
        red(shQuote, "E14", note);
        red(shQuote, "E15", ExcludedTail);
        red(shLocalParts, "D9", note);
        red(shLocalParts, "D10", ExcludedTail);
        // This sheet gets both texts joined in one cell and without the font statements of the
        // other two.
        w.Put(shSelection, "B60", note + ExcludedTail);
    }
    // Appended only now, so the item statements replay after the header and the note although they
    // were made before the note.
    Plan.insert(Plan.end(), items.begin(), items.end());

    // 4. Frame.
    const int R = row;
    // R is the first row after the lines: three lines fill 17 to 19, so R is 20, the column
    // borders end at 19 and the total stands in row 21. With the full 24 lines the total is in row
    // 42.
    const std::string last = std::to_string(R - 1);
    for (const char* col : {"E", "W", "AC", "AH", "AL"})
        w.Border(shQuote, std::string(col) + "17", col + last, 1, 1);
    w.Border(shQuote, "AR17", "AR" + last, 1, 9);
    w.Border(shQuote, "A17", "A" + last, 1, 9);
    w.Border(shQuote, "AR17", "AU" + last, 2, 9);
    w.Border(shQuote, Cell("A", R), Cell("AU", R), 3, 9);

    // 5. Total, one row below the table.
    const int T = R + 1;
    w.Put(shQuote, Cell("A", T), "合計");
    w.Put(shQuote, Cell("AC", T), "(税別)");
    w.Range(shQuote, Cell("AC", T));
    w.RangeSet("HorizontalAlignment", 4);
    w.Range(shQuote, Cell("AH", T), Cell("AL", T));
    w.RangeSet("MergeCells", true);
    w.RangeSet("NumberFormatLocal", "\\#,##,0");
    w.RangeSet("HorizontalAlignment", 2);
    // ThousandsText gives an empty text for 0, so a total of 0 shows the yen sign alone. The value
    // is text, and AS10 below receives the plain digits.
    w.Put(shQuote, Cell("AH", T), "￥" + ThousandsText(RunningTotal));
    w.Border(shQuote, Cell("A", T), "", 1, 9);
    w.Border(shQuote, Cell("AU", T), "", 2, 9);
    w.Range(shQuote, Cell("A", R), Cell("AU", T));
    // Both border statements work on the range set just above; a Range call between them would
    // redirect the second one.
    w.Sub("Borders", 3);
    w.SubSet("LineStyle", 9);
    w.Sub("Borders", 4);
    w.SubSet("LineStyle", 9);

    // 6. Key figures and stamp.
    w.Put(shQuote, "AS10", std::to_string(RunningTotal));
    w.Put(shQuote, "M45", GeneralText(Form.FTotalVolume));
    w.Put(shQuote, "M46", GeneralText(Form.FExcludedVolume));
    w.Put(shQuote, "M47", GeneralText(Form.FDkVolume));
    w.Put(shQuote, "M48", Form.ComboBox2 ? Form.ComboBox2->Text() : std::string());
    // The form keeps the stamp without the hyphen that the cell receives.
    Form.FQuoteStamp = "wendolax" + StampVersion;
    w.Put(shQuote, "AW39", Form.FQuoteStamp + "-");
    // Plan type 3 leaves I53 and I56 untouched. I56 is a formula, so its figure comes from the
    // equipment sheet when the spreadsheet calculates it.
    if (Form.FPlanTypeFlag != 3) {
        w.Put(shQuote, "I56", "=機材選定表!H64");
        w.Put(shQuote, "I53", GeneralText(Form.FRequiredVolume));
    }
    w.Put(shQuote, "I54", GeneralText(Form.FDesignExhaustVolume + Form.FDuctExhaustVolume));
    w.Put(shQuote, "I55", Form.FQuoteSupplyVolume);
}

std::string Describe(const TSheetOp& Op)
{
    auto value = [](const Variant& V) {
        switch (V.VType()) {
        // The "#" tells the number 1.5 from the text "1.5" in a log. Integers, such as border
        // styles, take the default branch and print without it.
        case varDouble: return "#" + FloatToStr(V.AsDouble());
        case varBoolean: return std::string(V.AsBoolean() ? "True" : "False");
        default: return V.AsString();
        }
    };
    auto where = [&] {
        return std::string(SheetName(Op.Sheet)) + "!" + Op.From + (Op.To.empty() ? "" : ":" + Op.To);
    };
    switch (Op.Kind) {
    case opPut: return "put " + where() + " = " + value(Op.Value);
    case opRange: return "range " + where();
    case opRangeSet: return "set " + Op.Member + " = " + value(Op.Value);
    case opSub: return "sub " + Op.Member + (Op.Index ? "(" + std::to_string(Op.Index) + ")" : "");
    case opSubSet: return "subset " + Op.Member + " = " + value(Op.Value);
    }
    return "";
}

}  // namespace quotation
