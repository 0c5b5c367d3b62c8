// The table's drag and drop on the platform side: a drop target and a drop
// source whose virtual operations the table overrides, the data object of an
// outgoing drag, a reader of incoming data objects, and the drag routines.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "DragDrop.h"

enum TDropFormat { dfText, dfFile, dfCol, dfRTF, dfURL };
using TDropFormats = Set<TDropFormat, dfText, dfURL>;

// CF_RTF, CF_GRIDCOL, CF_URL, CF_GRIDTEXT are registered at the table unit's start (RezGrid.h).
void SetRTFAware(bool Value);
bool RTFAware();

// Copy with Ctrl, else move when the source allows it.
int StandardEffect(TShiftState Shift, int Allowed);

// Reads an incoming data object: which formats it lists, and their data.
class TEnumFormats {
public:
    explicit TEnumFormats(IDataObject* DataObject);
    ~TEnumFormats();
    TEnumFormats(const TEnumFormats&) = delete;
    TEnumFormats& operator=(const TEnumFormats&) = delete;

    void SetDataObject(IDataObject* Value);
    bool Reset();
    bool Next();
    bool HasFormat(CLIPFORMAT cf);
    // The current format's data in the given medium; nullptr without it.
    // The caller frees the block.
    HGLOBAL Handle(int Tymed);
    HGLOBAL GlobalHandle() { return Handle(TYMED_HGLOBAL); }
    int SomeInt(CLIPFORMAT cf);
    std::string SomeText(CLIPFORMAT cf);
    // The names of a DROPFILES block at the current format.
    bool SomeFiles(TStringList*& List);

    bool HasText() { return HasFormat(1); }
    bool HasFile() { return HasFormat(CF_HDROP); }
    bool HasRTF();
    bool HasCol();
    bool HasURL();
    bool HasCells();
    std::string Text() { return SomeText(1); }
    std::string Cells();
    std::string RTF();
    int Col();

    DWORD Aspect() const { return FFormatEtc.dwAspect; }
    void SetAspect(DWORD V) { FFormatEtc.dwAspect = V; }
    CLIPFORMAT cfFormat() const { return FFormatEtc.cfFormat; }
    void SetcfFormat(CLIPFORMAT V) { FFormatEtc.cfFormat = V; }
    LONG lIndex() const { return FFormatEtc.lindex; }
    void SetlIndex(LONG V) { FFormatEtc.lindex = V; }
    DWORD Tymed() const { return FFormatEtc.tymed; }
    void SetTymed(DWORD V) { FFormatEtc.tymed = V; }
    int Count() const { return FCount; }
    TStringList* Files() const { return FFiles.get(); }

private:
    TComPtr<IDataObject> FDataObject;
    TComPtr<IEnumFORMATETC> FEnumerator;
    FORMATETC FFormatEtc;
    bool FValid = false;
    int FCount = 0;
    std::unique_ptr<TStringList> FFiles;
};

class TRZGDropTarget : public TInterfacedObject<IDropTarget> {
public:
    HRESULT DragEnter(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) override;
    HRESULT DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) override;

    bool FAcceptable = false;
    bool FAcceptText = true;
    bool FAcceptFiles = true;
    bool FAcceptCols = false;
    bool FAcceptURLs = true;
    TDropFormats FDropFormats;

protected:
    // Points are screen coordinates. Each drop answers whether it stored what
    // it was given: a drop that stored nothing reports no effect, so that the
    // source of a move never clears what went nowhere.
    virtual bool DropText(const TPoint& Pt, const std::string& Text) { return (void)Pt, (void)Text, false; }
    // Text that a table of ours sent, with its cells in our own format.
    virtual bool DropCells(const TPoint& Pt, const std::string& Text, const std::string& Cells)
    {
        return (void)Cells, DropText(Pt, Text);
    }
    virtual bool DropCol(const TPoint& Pt, int Col) { return (void)Pt, (void)Col, false; }
    virtual bool DropRTF(const TPoint& Pt, const std::string& RTF) { return (void)Pt, (void)RTF, false; }
    virtual bool DropFiles(const TPoint& Pt, TStrings* Files) { return (void)Pt, (void)Files, false; }
    virtual bool DropURL(const TPoint& Pt, const std::string& URL) { return (void)Pt, (void)URL, false; }
    virtual void DragMouseMove(const TPoint& Pt, bool& Allow, TDropFormats Formats)
    {
        (void)Pt, (void)Allow, (void)Formats;
    }
    virtual void DragMouseEnter() {}
    virtual void DragMouseLeave() {}
};

class TRZGDropSource : public TInterfacedObject<IDropSource> {
public:
    HRESULT QueryContinueDrag(bool EscapePressed, DWORD KeyState) override;
    HRESULT GiveFeedback(DWORD Effect) override;

    bool FNoTarget = false;

protected:
    virtual void DragDropStop() {}
    virtual void CurrentEffect(int Effect) { (void)Effect; }
    virtual void QueryDrag() {}
};

class TSourceDataObject : public TGetOnlyDataObject {
public:
    // Cells: Text in our own format, offered as CF_GRIDTEXT when not empty.
    TSourceDataObject(std::string Text, std::string RTFText, int Col, std::string Cells = std::string());

    HRESULT GetData(const FORMATETC* Format, STGMEDIUM* Medium) override;
    HRESULT QueryGetData(const FORMATETC* Format) override;
    HRESULT EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) override;

private:
    std::string FText;
    std::string FRTFText;
    int FCol;
    std::string FCells;
};

class TSourceEnumFormatEtc : public TInterfacedObject<IEnumFORMATETC> {
public:
    explicit TSourceEnumFormatEtc(bool WithCol, bool WithCells = false, int Index = 0)
        : FIndex(Index), FWithCol(WithCol), FWithCells(WithCells) {}

    HRESULT Next(ULONG Celt, FORMATETC* Rgelt, ULONG* Fetched) override;
    HRESULT Skip(ULONG Celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFORMATETC** Enum) override;

private:
    int Length() const { return 3 + FWithCells + FWithCol; }
    CLIPFORMAT Format(int Index) const;
    int FIndex;
    bool FWithCol;
    bool FWithCells;
};

// Run a drag of text (and its rich text, and its cells in our own format)
// or of a column. DRAGDROP_S_CANCEL when it ended where no target took it.
HRESULT StartTextDoDragDrop(TRZGDropSource* Source, const std::string& Text, const std::string& RTF, int OkEffects,
                            int& Effect, const std::string& Cells = std::string());
HRESULT StartColDoDragDrop(TRZGDropSource* Source, int Col, int OkEffects, int& Effect);
