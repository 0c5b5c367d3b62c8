// The main window's life and the job state it holds.
#include "Main.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* AOwner)
    : TForm(AOwner),
      RezUzevirOraz15(NewTable("RezUzevirOraz15")),
      RezUzevirOraz16(NewTable("RezUzevirOraz16")),
      RezUzevirOraz17(NewTable("RezUzevirOraz17")),
      RezUzevirOraz18(NewTable("RezUzevirOraz18")),
      RezUzevirOraz19(NewTable("RezUzevirOraz19")),
      RezUzevirOraz20(NewTable("RezUzevirOraz20")),
      RezUzevirOraz22(NewTable("RezUzevirOraz22")),
      RezUzevirOraz23(NewTable("RezUzevirOraz23")),
      RezUzevirOraz25(NewTable("RezUzevirOraz25")),
      RezUzevirOraz26(NewTable("RezUzevirOraz26")),
      RezUzevirOraz35(NewTable("RezUzevirOraz35")),
      RezUzevirOraz27(NewTable("RezUzevirOraz27")),
      RezUzevirOraz28(NewTable("RezUzevirOraz28")),
      RezUzevirOraz29(NewTable("RezUzevirOraz29")),
      RezUzevirOraz30(NewTable("RezUzevirOraz30")),
      RezUzevirOraz31(NewTable("RezUzevirOraz31")),
      RezUzevirOraz32(NewTable("RezUzevirOraz32")),
      RezUzevirOraz33(NewTable("RezUzevirOraz33")),
      RezUzevirOraz36(NewTable("RezUzevirOraz36")),
      RezUzevirOraz24(NewTable("RezUzevirOraz24")),
      RezUzevirOraz34(NewTable("RezUzevirOraz34")),
      RezUzevirOraz37(NewTable("RezUzevirOraz37"))
{
    // The form description: the window's components, then each page's own.
    BuildMainWindow();
    BuildPages();
}

TForm1::~TForm1()
{
    // The tables go before the lists their handlers might read.
    Destroying();
    DestroyComponents();
}

TRezUzevirOraz* TForm1::NewTable(const char* Name)
{
    auto* table = new TRezUzevirOraz(this);
    table->SetName(Name);
    return table;
}

void TForm1::FillColumnLetters()
{
    // Index 26 is "AA": there is no "Z", and the cell addresses built from
    // these entries depend on exactly this list.
    FColumnLetters.Clear();
    FColumnLetters.Add(" ");
    for (char c = 'A'; c <= 'Y'; ++c)
        FColumnLetters.Add(std::string(1, c));
    for (char c = 'A'; c <= 'N'; ++c)
        FColumnLetters.Add(std::string("A") + c);
}
