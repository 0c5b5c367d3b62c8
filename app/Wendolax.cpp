// Program entry. The main window lands with the application shell; until
// then the program says what it would start.
#include <cstdio>

#include "XlsAutomation.h"

int main()
{
    // Spreadsheet automation is served in process by the workbook engine.
    RegisterXlsAutomationServer();
    std::puts("ウェンドラ簡易設計見積システム: the main window is not built yet; "
              "the libraries and their tests are.");
    return 0;
}
