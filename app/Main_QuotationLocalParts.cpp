// The local ventilation parts sheet: the two local-parts tables copied
// value by value, and their total.
#include <cmath>
#include <cstdint>

#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "SysUtils.h"

namespace quotation {

namespace {

// Prices keep no fraction in the total: it is dropped at each addition.
std::int64_t AddPrice(std::int64_t Total, const std::string& Text)
{
    long double value = 0;
    if (!TryStrToFloat(Text, value))
        throw EConvertError("'" + Text + "' is not a valid floating point value");
    const long double sum = std::trunc(static_cast<long double>(Total) + value);
    // Beyond 64 bits the total would be garbage: a price like that is no price.
    if (!std::isfinite(sum) || std::fabs(sum) >= 9.2e18L)
        throw EConvertError("'" + Text + "' is not a valid floating point value");
    return static_cast<std::int64_t>(sum);
}

}  // namespace

void PlanLocalParts(TForm1& Form, TPlan& Plan)
{
    TPlanWriter w(Plan);
    std::int64_t total = 0;
    const struct {
        TRezUzevirOraz* Table;
        int FirstRow;
    } blocks[] = {{Form.RezUzevirOraz13, 21}, {Form.RezUzevirOraz14, 35}};
    for (const auto& block : blocks) {
        int r = block.FirstRow;
        for (int i = 1; i < block.Table->RowCount(); ++i) {
            // The place's name sits on its first row only.
            if (i % 2 == 1 && i <= 9)
                w.Put(shLocalParts, Cell("H", r), block.Table->GetCellEx(1, i));
            w.Put(shLocalParts, Cell("Q", r), block.Table->GetCellEx(3, i));
            w.Put(shLocalParts, Cell("AJ", r), block.Table->GetCellEx(5, i));
            const std::string price = block.Table->GetCellEx(6, i);
            w.Put(shLocalParts, Cell("AV", r), price);
            if (!price.empty())
                total = AddPrice(total, price);
            ++r;
        }
    }
    const std::string text = std::to_string(total);
    w.Put(shLocalParts, "AU6", text);
    w.Put(shLocalParts, "AU46", text);
}

}  // namespace quotation
