// The in-process database automation servers "ADODB.Connection" and
// "ADODB.RecordSet", served by the ODBC layer (Odbc.h).
//
// Connection: ConnectionString (get/put), Open([connection string]), Close,
// State (0 closed, 1 open). An Access driver string is served by the SQLite
// or MDB Tools driver (ResolveOdbcConnectionString).
// RecordSet: ActiveConnection (put a connection object or a connection
// string), Open(source[, connection]), Fields[.Count | (index or name)],
// RecordCount (the driver's count, -1 when it cannot tell), Eof, Bof,
// MoveNext, Close, State. A field: Name, Value (null for SQL NULL),
// ActualSize (bytes; 0 for null or empty).
#pragma once

// Registers both servers with the process's automation servers (idempotent).
void RegisterAdoAutomationServers();
