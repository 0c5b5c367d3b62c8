// The master workbook: one sheet per source, the header on row 1 and the data
// below, texts as text cells and measures as numbers, nothing else on a sheet
// so that its used range starts at A1.
#include <memory>

#include "SampleData.h"
#include "SysUtils.h"
#include "XLSAdapter.h"

void WriteMasterWorkbook(const std::vector<TSampleTable>& Master, const std::string& FileName)
{
    const auto& defs = MasterSheets();
    TXLSFile book(nullptr, true);
    book.Connect();
    book.NewFile(static_cast<Integer>(defs.size()));
    for (std::size_t s = 0; s < defs.size(); s++) {
        const TSampleTable& t = Master[s];
        book.SetActiveSheet(static_cast<Integer>(s + 1));
        book.SetActiveSheetName(t.Name);
        for (std::size_t r = 0; r < t.Rows.size(); r++)
            for (int c = 0; c < t.Width(); c++) {
                const std::string& v = t.At(static_cast<int>(r), c);
                if (v.empty()) continue;
                // Headers are text, but for the airflow points of the fan curves.
                bool number = false;
                for (int n : defs[s].NumberColumns) number = number || n == c;
                number = number && (r > 0 || s >= miPQ50);
                if (number) book.SetCellValue(static_cast<Integer>(r + 1), c + 1, Variant(StrToFloat(v)));
                else book.SetCellValue(static_cast<Integer>(r + 1), c + 1, Variant(v));
            }
    }
    // The kind master is hidden; the fan master opens first.
    book.SetActiveSheet(miKind + 1);
    book.SetActiveSheetVisible(sv_Hidden);
    book.SetActiveSheet(1);
    book.SelectSheet(1);
    book.Save(true, FileName, nullptr, nullptr, nullptr);
}
