// Classes unit of the class library: persistent objects, the component owner
// tree, pointer and string lists, collections and streams. Strings are UTF-8;
// text on disk is CP932 (see CodePage.h).
#pragma once

#include "SysSet.h"
#include "SysUtils.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;
class TFiler;

using TNotifyEvent = std::function<void(TObject* Sender)>;

VCL_EXCEPTION(EComponentError, Exception);

// The class name of an object as the class library reports it ("TStringList"),
// "nil" for a null pointer.
std::string ClassNameOf(const TObject* Obj);

// ---- TPersistent --------------------------------------------------------------

// Assign copies another object's content into this one. The base class accepts
// nothing: a class that can take a source overrides Assign (usually for its own
// class), or a source class overrides AssignTo to fill a destination it knows.
// Anything else raises EConvertError "Cannot assign a TX to a TY".
class TPersistent : public TObject {
public:
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
    // Names the properties this object streams itself beside its published
    // ones (TFiler::DefineProperty); the base has none.
    virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

    friend class TReader;
    friend class TWriter;
};

// ---- TComponent ----------------------------------------------------------------

enum TOperation { opInsert, opRemove };

// Horizontal alignment of text and controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TComponentStateItem {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating,
    csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = Set<TComponentStateItem, csLoading, csDesignInstance>;

// A component owned by another is freed by its owner (create it with
// `new TX(Owner)`; the owner's Components list holds it). An unowned component
// is held by its creator, e.g. in a std::unique_ptr. Deleting an owned
// component removes it from its owner, which tells its other components.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& NewName);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TComponent* Owner() const { return FOwner; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;  // borrowed; EListError out of range
    int ComponentIndex() const;                 // position in the owner's list, -1 without owner
    TComponent* FindComponent(const std::string& AName) const;  // case-insensitive; nullptr
    // Takes AComponent over from its current owner (if any) into this one.
    void InsertComponent(TComponent* AComponent);
    // Gives AComponent up: it becomes unowned and its holder must free it.
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first. Siblings hear (opRemove) of
    // one that FreeNotification was asked of, and of no other.
    void DestroyComponents();

    // Asks that AComponent receive Notification(this, opRemove) when this
    // component is freed (and the reverse); needed across owners only.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }

    // Marks this component and its owned ones as being destroyed. The
    // destructor calls it; a descendant whose own destructor tears down owned
    // components calls it first.
    void Destroying();

    // Code that builds a component tree in place of a form file calls Loading
    // on each component before setting its properties and Loaded afterwards.
    virtual void Loading();
    virtual void Loaded();

    // Called with opInsert/opRemove when a component is inserted into or
    // removed from this one's owner tree, and with opRemove when a component
    // this one asked FreeNotification of is freed. The base passes the call
    // on to the owned components; overrides must call it.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

protected:
    void SetDesigning(bool Value, bool SetChildren = true);
    TComponentState& ComponentStateRef() { return FComponentState; }

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    int FTag = 0;
    std::vector<TComponent*> FComponents;   // owned
    std::vector<TComponent*> FFreeNotifies; // borrowed
    TComponentState FComponentState;
};

// ---- TList / TObjectList ---------------------------------------------------------

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// List of untyped pointers. Items are borrowed; index errors raise EListError
// "List index out of bounds (%d)".
class TList : public TObject {
public:
    using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

    TList() = default;
    ~TList() override;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    int Remove(void* Item);       // index it had, -1 when absent
    void* Extract(void* Item);    // removes without lnDeleted; nullptr when absent
    virtual void Clear();
    int Count() const { return static_cast<int>(FList.size()); }
    void SetCount(int NewCount);  // new slots are nullptr
    int Capacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int NewCapacity);
    void* Items(int Index) const;
    void SetItems(int Index, void* Item);
    int IndexOf(const void* Item) const;
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void Pack();                  // drops nullptr slots
    void Sort(const TListSortCompare& Compare);  // stable
    void Assign(const TList& Source);

protected:
    virtual void Notify(void* Ptr, TListNotification Action);
    void CheckIndex(int Index) const;

private:
    std::vector<void*> FList;
};

// List of objects that frees the objects it drops when OwnsObjects (default).
class TObjectList : public TList {
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

    int Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
    int Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
    void SetItems(int Index, TObject* AObject) { TList::SetItems(Index, AObject); }
    int IndexOf(const TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* First() const { return Items(0); }
    TObject* Last() const { return Items(Count() - 1); }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects;
};

// ---- TStrings / TStringList --------------------------------------------------------

// Abstract list of strings with an object slot each. Indexes count from 0;
// a bad index raises EStringListError "List index out of bounds (%d)".
class TStrings : public TPersistent {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    // Storage supplied by a descendant.
    virtual int Count() const = 0;
    virtual std::string Strings(int Index) const = 0;
    virtual void SetStrings(int Index, const std::string& S);
    virtual TObject* Objects(int Index) const;
    virtual void SetObjects(int Index, TObject* AObject);
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const std::string& S);
    virtual int AddObject(const std::string& S, TObject* AObject);
    void Append(const std::string& S) { Add(S); }
    virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
    virtual void AddStrings(const TStrings* Strings);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    void Assign(TPersistent* Source) override;
    bool Equals(const TStrings* Strings) const;

    // Searches compare through CompareStrings: AnsiCompareText here.
    virtual int IndexOf(const std::string& S) const;
    int IndexOfName(const std::string& Name) const;
    int IndexOfObject(const TObject* AObject) const;

    // "Name=Value" lines.
    char NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char C) { FNameValueSeparator = C; }
    std::string Names(int Index) const;            // "" when the line has no separator
    std::string Values(const std::string& Name) const;  // "" when absent
    // An empty value deletes the line; otherwise replaces or adds "Name=Value".
    void SetValues(const std::string& Name, const std::string& Value);
    std::string ValueFromIndex(int Index) const;

    // Delimited form: an item that is empty (as the only item) or holds a
    // character up to space, the quote or the delimiter is quoted, with the
    // quote doubled inside. Reading splits at the delimiter and at runs of
    // spaces and control characters outside quotes.
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char C) { FDelimiter = C; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char C) { FQuoteChar = C; }
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& Value);
    // Always ',' and '"', whatever Delimiter and QuoteChar hold.
    std::string CommaText() const;
    void SetCommaText(const std::string& Value);

    // Each line followed by CR LF; reading splits at CR LF, CR or LF.
    virtual std::string Text() const;
    virtual void SetText(const std::string& Value);

    // Update bracket: nested calls count; the outermost pair reports one change.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Files and streams hold CP932 text with CR LF line ends; reading also
    // accepts CR or LF alone and takes text after a UTF-8 byte-order mark as
    // UTF-8. A character CP932 cannot hold raises ECodePageError before
    // anything is written. SaveToFile replaces the file atomically.
    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName) const;
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) const;

    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;

protected:
    // Called when the outermost update bracket opens (true) or closes (false).
    virtual void SetUpdateState(bool Updating);
    [[noreturn]] void Error(const char* Msg, int Data) const;
    void CheckIndex(int Index, int Limit) const;

private:
    std::string DelimitedWith(char Delim, char Quote) const;
    void SetDelimitedWith(const std::string& Value, char Delim, char Quote);

    int FUpdateCount = 0;
    char FDelimiter = ',';
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the items at two indexes of List: < 0, 0 or > 0.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

// The string list. Object slots are borrowed pointers unless OwnsObjects, in
// which case Delete, Clear, SetObjects and destruction free them, and so does
// an AddObject whose item a sorted list refuses as a duplicate.
class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FList.size()); }
    std::string Strings(int Index) const override;
    void SetStrings(int Index, const std::string& S) override;  // EStringListError when Sorted
    TObject* Objects(int Index) const override;
    void SetObjects(int Index, TObject* AObject) override;
    int Add(const std::string& S) override;
    int AddObject(const std::string& S, TObject* AObject) override;
    void Insert(int Index, const std::string& S) override;       // EStringListError when Sorted
    void InsertObject(int Index, const std::string& S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;      // EStringListError when Sorted
    int IndexOf(const std::string& S) const override;  // binary search when Sorted

    // Binary search of a sorted list: true with Index at the first equal item,
    // or false with Index where S would be inserted.
    bool Find(const std::string& S, int& Index) const;
    void Sort();
    void CustomSort(const TStringListSortCompare& Compare);  // stable

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);  // re-sorts a sorted list
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

    int CompareStrings(const std::string& S1, const std::string& S2) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct TStringItem {
        std::string FString;
        TObject* FObject = nullptr;
    };
    void InsertItem(int Index, const std::string& S, TObject* AObject);
    void ExchangeItems(int Index1, int Index2);
    void FreeObject(TObject* AObject);
    void SortWith(const std::function<int(int, int)>& Compare);

    // Items live behind pointers so that inserting and deleting move handles.
    std::vector<std::unique_ptr<TStringItem>> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
};

// ---- TCollection ----------------------------------------------------------------

class TCollection;
class TCollectionItem;

// Makes a new item of the collection's item class, already inserted into the
// collection given (its constructor does that).
using TCollectionItemClass = std::function<TCollectionItem*(TCollection* Collection)>;

template <typename T>
TCollectionItemClass CollectionItemClassOf() {
    return [](TCollection* Collection) -> TCollectionItem* { return new T(Collection); };
}

// An item belongs to at most one collection, which frees it. Deleting an item
// removes it from its collection.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const { return FCollection; }
    // Moves the item into another collection (which then owns it), or out of
    // any with nullptr (the caller then owns it).
    void SetCollection(TCollection* Value);
    int Index() const;             // -1 without collection
    void SetIndex(int Value);
    int ID() const { return FID; } // unique within the collection, never reused
    virtual std::string DisplayName() const;

protected:
    // Reports a change of this item (or of all items) to the collection.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
public:
    explicit TCollection(TCollectionItemClass ItemClass);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TCollectionItem* Items(int Index) const;   // borrowed; EListError out of range
    TCollectionItem* FindItemID(int ID) const;  // nullptr when absent
    const TCollectionItemClass& ItemClass() const { return FItemClass; }

    // Items of a collection source are recreated here through ItemClass and
    // each assigned from its counterpart.
    void Assign(TPersistent* Source) override;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    // Item is the changed item, or nullptr when the whole collection changed.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(TCollectionItem* Item, int NewIndex);

    TCollectionItemClass FItemClass;
    std::vector<TCollectionItem*> FItems;  // owned
    int FUpdateCount = 0;
    int FNextID = 0;
};

// ---- Streams ------------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

class TStream : public TObject {
public:
    // Transfer up to Count bytes; the result is the number moved (0 at the end).
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    // Returns the new position.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    virtual Int64 Position() const;
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    virtual Int64 Size() const;
    virtual void SetSize(Int64 NewSize);

    // Exactly Count bytes or EReadError "Stream read error" / EWriteError
    // "Stream write error".
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source
    // from its beginning. Returns the bytes copied; a short source raises EReadError.
    Int64 CopyFrom(TStream* Source, Int64 Count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Position() const override { return FPosition; }
    Int64 Size() const override { return static_cast<Int64>(FData.size()); }
    void SetSize(Int64 NewSize) override;  // EOutOfMemory when it cannot be had

    // The bytes; valid until the size changes.
    void* Memory() { return FData.data(); }
    const void* Memory() const { return FData.data(); }
    void Clear();
    void LoadFromStream(TStream* Stream);  // all of Stream from its beginning
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const std::string& FileName);        // EFOpenError / EReadError
    void SaveToFile(const std::string& FileName) const;    // atomic replace

private:
    std::vector<char> FData;
    Int64 FPosition = 0;
};

// File open modes: one access mode or fmCreate, combined with a share mode.
// Share modes are accepted and not enforced.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

// A file on disk. Failures raise EFCreateError 'Cannot create file "%s". %s' or
// EFOpenError 'Cannot open file "%s". %s' with the system's reason.
// Writing a user's file in place is not atomic: save through SafeSave.h.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, Word Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Position() const override;
    Int64 Size() const override;
    void SetSize(Int64 NewSize) override;  // EWriteError on failure

    const std::string& FileName() const { return FFileName; }
    int Handle() const { return FHandle; }
    // Flushes written data to the disk; EWriteError on failure.
    void Flush();

private:
    std::string FFileName;
    int FHandle = -1;
};

// A stream over a byte string (not converted: the bytes as they are).
class TStringStream : public TStream {
public:
    explicit TStringStream(std::string AString = std::string()) : FDataString(std::move(AString)) {}

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Position() const override { return FPosition; }
    Int64 Size() const override { return static_cast<Int64>(FDataString.size()); }
    void SetSize(Int64 NewSize) override;

    const std::string& DataString() const { return FDataString; }
    std::string ReadString(Int64 Count);
    void WriteString(const std::string& AString);

private:
    std::string FDataString;
    Int64 FPosition = 0;
};

// ---- Filer ---------------------------------------------------------------------
// The class library's binary property format, as far as objects that stream
// their own properties need it: a property is its name (a short string
// without a tag) followed by one tagged value. Integers are little-endian.

enum TValueType : Byte {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
    vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
    vaInt64, vaUTF8String
};

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;

class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}
    TStream* Stream() const { return FStream; }
    // The object the one being written descends from (a form's inherited
    // component); properties equal to the ancestor's are not written.
    TPersistent* Ancestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }
    // Called from DefineProperties: a reader runs ReadData when Name is the
    // property being read; a writer writes Name and runs WriteData when HasData.
    virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                                const TWriterProc& WriteData, bool HasData) = 0;

protected:
    TStream* FStream;   // borrowed
    TPersistent* FAncestor = nullptr;
};

// Reading raises EReadError for a value of another type than asked for and
// for a length that runs past the end of the stream.
class TReader : public TFiler {
public:
    using TFiler::TFiler;
    TValueType ReadValue();
    TValueType NextValue();
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList() { return NextValue() == vaNull; }
    // An 8-bit string (short or long, CP932 on disk) or a wide one, as UTF-8.
    std::string ReadString();
    // A wide string, or an 8-bit one converted.
    std::u16string ReadWideString();
    // Reads one property of Instance: its name, then the value through the
    // DefineProperty of that name. EReadError when Instance defines none.
    void ReadDefinedProperty(TPersistent* Instance);
    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;

private:
    std::string ReadBytes(std::uint32_t Count);
    std::string ReadPropName();
    std::string FPropName;   // the property being read
    bool FPropFound = false;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;
    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    // UTF-8 text stored as CP932 (ECodePageError for a character it cannot
    // hold): a short string up to 255 bytes, else a long one.
    void WriteString(const std::string& Value);
    void WriteWideString(const std::u16string& Value);
    // Writes the properties Instance defines itself.
    void WriteDefinedProperties(TPersistent* Instance);
    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;

private:
    void WriteInteger32(std::uint32_t Value);
};

// ---- TThread ------------------------------------------------------------------

VCL_EXCEPTION(EThread, Exception);

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
using TThreadMethod = std::function<void()>;

// A thread running Execute. It waits until Start, so that a descendant's
// constructor has finished before Execute can run: a thread "created running"
// calls Start at the end of its constructor. A FreeOnTerminate thread deletes
// itself when Execute ends; any other is deleted by its creator, whose delete
// terminates it and waits for it (a descendant whose Execute reads its own
// members does that in its own destructor, before they go). An exception
// leaving Execute ends the thread and is kept in FatalException.
class TThread : public TObject {
public:
    TThread();
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // EThread "Thread creation error: <reason>" when the system refuses a thread.
    void Start();
    // Sets Terminated; Execute is expected to look at it and return.
    void Terminate();
    // Waits for Execute to end and returns ReturnValue; on the main thread the
    // calls of Synchronize keep being served meanwhile. Not for FreeOnTerminate threads.
    int WaitFor();

    bool Suspended() const;   // not started yet
    bool Finished() const;
    bool FreeOnTerminate() const;
    void SetFreeOnTerminate(bool Value);
    // Stored, and applied to the running thread where the system permits
    // (the thread's nice value; raising it may need privileges).
    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority Value);
    std::exception_ptr FatalException() const;

    // Runs Method on the main thread and waits for it: the call is queued for
    // the main thread's message loop (CheckSynchronize). On the main thread it
    // runs at once. An exception of Method is raised again in the caller.
    void Synchronize(const TThreadMethod& Method) { Synchronize(this, Method); }
    static void Synchronize(TThread* Thread, const TThreadMethod& Method);

protected:
    virtual void Execute() = 0;
    bool Terminated() const;
    void SetReturnValue(int Value);

private:
    struct TState;
    static void Run(TThread* Thread, std::shared_ptr<TState> State);
    std::shared_ptr<TState> FState;
};

// Runs the queued Synchronize calls; called by the main thread's message
// loop. Returns whether any ran; does nothing on another thread.
bool CheckSynchronize();
// Called (on the worker's thread) after a Synchronize call is queued, so that
// a host whose loop sleeps wakes up and calls CheckSynchronize.
extern std::function<void()> WakeMainThread;
// True on the thread that started the program.
bool IsMainThread();
