// The database automation servers: a connection, a forward-only record set
// over one statement, and its fields.
#include "AdoAutomation.h"

#include "OleAuto.h"
#include "Odbc.h"

namespace {

// Serves database connections, record sets and fields to callers that reach members by lower-case
// name through Invoke. Opening a record set runs its SQL on a TAdoConnection and puts the
// statement in a TCursor, which the record set shares with the field objects made from it, so they
// follow the row that MoveNext fetched last. Closing the record set drops the statement from that
// shared cursor, and fields still held by a caller then raise an error instead of reading. A
// record set needs an open connection before its own Open.
class TAdoObject : public TAutoDispatch {
protected:
    std::string Source() const override { return "ADODB"; }
};

class TAdoConnection : public TAdoObject {
public:
    std::string ConnectionString;
    TOdbcConnection Odbc;

    // Used by the "open" member and by a record set given a connection string. An empty Text keeps
    // the string that was put earlier.
    void Open(const std::string& Text)
    {
        if (!Text.empty()) ConnectionString = Text;
        if (Odbc.Connected()) Fail("The connection is already open");
        Odbc.Open(ResolveOdbcConnectionString(ConnectionString));
    }

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override
    {
        if (Member == "connectionstring") {
            if (Kind != ikPut) return ConnectionString;
            if (Odbc.Connected()) Fail("The connection string cannot change while the connection is open");
            ConnectionString = VarToStr(Value);
            return Variant();
        }
        // The connection string is the one member that can be put, so a put of anything else ends
        // here.
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "open") {
            Open(VarToStr(Args.Get(0, "ConnectionString", Variant())));
            return Variant();
        }
        if (Member == "close") {
            if (!Odbc.Connected()) Fail("The connection is not open");
            Odbc.Close();
            return Variant();
        }
        if (Member == "state") return Odbc.Connected() ? 1 : 0;
        UnknownMember(Member);
    }
};

// What a record set and its fields share: the statement and its current row.
struct TCursor {
    std::shared_ptr<TAdoConnection> Connection;  // keeps the connection alive while rows are read
    std::unique_ptr<TOdbcStatement> Statement;
    bool Eof = true;
    bool Bof = true;

    // Every access to the statement from a field goes through this check, because closing the
    // record set empties Statement while fields may still hold the cursor.
    TOdbcStatement& Open() const
    {
        if (!Statement) throw EOleException("The record set is closed", DISP_E_EXCEPTION, "ADODB");
        return *Statement;
    }
    void CheckCurrent() const
    {
        Open();
        if (Eof) throw EOleException("Either BOF or EOF is True, or the current record has been deleted",
                                     DISP_E_EXCEPTION, "ADODB");
    }
};

// Holds a column index, not a value: a field taken on row 1 returns row 2's value after MoveNext.
class TAdoField : public TAdoObject {
public:
    TAdoField(std::shared_ptr<TCursor> Cursor, std::size_t Index) : FCursor(std::move(Cursor)), FIndex(Index) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override
    {
        if (Kind == ikPut) UnknownMember(Member);
        TOdbcStatement& s = FCursor->Open();
        // The name comes from the column description and needs no current row, while the value and
        // the size do.
        if (Member == "name") return s.Columns()[FIndex].Name;
        if (Member == "value") {
            FCursor->CheckCurrent();
            return s.Value(FIndex);
        }
        if (Member == "actualsize") {
            FCursor->CheckCurrent();
            return Variant(s.Size(FIndex));
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TCursor> FCursor;
    std::size_t FIndex;
};

// An index from 0 or a field name (letter case ignored).
Variant FieldAt(const std::shared_ptr<TCursor>& Cursor, const Variant& Index)
{
    const std::vector<TOdbcColumn>& columns = Cursor->Open().Columns();
    if (VarIsStr(Index)) {
        const std::string name = VarToStr(Index);
        // When a query returns two columns of the same name, the first one wins; the other can be
        // reached by index.
        for (std::size_t i = 0; i < columns.size(); i++)
            if (AnsiSameText(columns[i].Name, name))
                return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TAdoField>(Cursor, i)));
        throw EOleException("Item cannot be found in the collection: \"" + name + "\"", DISP_E_BADINDEX, "ADODB");
    }
    const int i = Index.AsInteger();
    // The sign is tested before the cast to size_t. With three columns, 0 to 2 are valid, and -1
    // and 3 raise DISP_E_BADINDEX.
    if (i < 0 || i >= static_cast<int>(columns.size()))
        throw EOleException("Item cannot be found in the collection: " + std::to_string(i), DISP_E_BADINDEX, "ADODB");
    return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TAdoField>(Cursor, static_cast<std::size_t>(i))));
}

class TAdoFields : public TAdoObject {
public:
    explicit TAdoFields(std::shared_ptr<TCursor> Cursor) : FCursor(std::move(Cursor)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "count") return static_cast<int>(FCursor->Open().Columns().size());
        if (Member == "item") return FieldAt(FCursor, Args.Get(0, "Index"));
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TCursor> FCursor;
};

class TAdoRecordSet : public TAdoObject {
protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override
    {
        if (Member == "activeconnection") {
            if (Kind != ikPut)
                return FConnection ? Variant(std::static_pointer_cast<IDispatch>(FConnection)) : Variant();
            SetConnection(Value);
            return Variant();
        }
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "open") {
            // The connection argument is applied before the SQL runs; without it, the connection
            // put earlier is used.
            if (const Variant* connection = Args.Find(1, "ActiveConnection")) SetConnection(*connection);
            Open(VarToStr(Args.Get(0, "Source")));
            return Variant();
        }
        if (Member == "state") return FCursor && FCursor->Statement ? 1 : 0;
        if (Member == "close") {
            Cursor()->Open();
            // The statement is released through the shared cursor first. Resetting FCursor alone
            // would leave it alive for as long as a field object holds the cursor.
            FCursor->Statement.reset();
            FCursor.reset();
            return Variant();
        }
        if (Member == "fields") {
            // With an index the field itself is returned, without one the collection, so Fields(0)
            // and Fields.Item(0) reach the same column.
            if (Args.Has(0, "Index")) return FieldAt(Cursor(), Args.Get(0, "Index"));
            return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TAdoFields>(Cursor())));
        }
        if (Member == "recordcount") return Variant(Cursor()->Open().RowCount());
        if (Member == "eof" || Member == "bof") {
            Cursor()->Open();
            return Member == "eof" ? FCursor->Eof : FCursor->Bof;
        }
        if (Member == "movenext") {
            // Raises an error when there is no current row, so moving on from the end does not
            // fetch again.
            Cursor()->CheckCurrent();
            FCursor->Bof = false;
            // A fetch that finds no further row leaves the cursor open with Eof set; the columns
            // can still be asked for.
            FCursor->Eof = !FCursor->Statement->Fetch();
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    const std::shared_ptr<TCursor>& Cursor() const
    {
        if (!FCursor) Fail("The record set is closed");
        return FCursor;
    }

    void SetConnection(const Variant& Value)
    {
        // Also stops an Open that passes a connection while rows are being read, before anything
        // has changed.
        if (FCursor) Fail("The connection cannot change while the record set is open");
        if (VarType(Value) == varDispatch) {
            // The record set works on the Odbc member directly, so an automation object of another
            // class cannot serve as its connection.
            auto connection = std::dynamic_pointer_cast<TAdoConnection>(Value.AsDispatch());
            if (!connection) Fail("ActiveConnection takes a connection object or a connection string", DISP_E_TYPEMISMATCH);
            FConnection = std::move(connection);
            return;
        }
        // A string gets a connection of its own, opened at once. FConnection is assigned only
        // after that succeeds, so a failure leaves the former connection in place.
        auto connection = std::make_shared<TAdoConnection>();
        connection->Open(VarToStr(Value));
        FConnection = std::move(connection);
    }

    void Open(const std::string& Sql)
    {
        if (FCursor) Fail("The record set is already open");
        if (!FConnection || !FConnection->Odbc.Connected()) Fail("The record set has no open connection");
        // Built in a local and stored last: if Execute or Fetch throws, the record set stays
        // closed and can be opened again.
        auto cursor = std::make_shared<TCursor>();
        cursor->Connection = FConnection;
        cursor->Statement = FConnection->Odbc.Execute(Sql);
        // The first row is fetched here, so a caller reads it before any MoveNext, and an empty
        // result opens with Eof already true.
        cursor->Eof = !cursor->Statement->Fetch();
        FCursor = std::move(cursor);
    }

    std::shared_ptr<TAdoConnection> FConnection;
    std::shared_ptr<TCursor> FCursor;
};

}  // namespace

void RegisterAdoAutomationServers()
{
    RegisterOleServer("ADODB.Connection", [] { return std::static_pointer_cast<IDispatch>(std::make_shared<TAdoConnection>()); });
    RegisterOleServer("ADODB.RecordSet", [] { return std::static_pointer_cast<IDispatch>(std::make_shared<TAdoRecordSet>()); });
}
