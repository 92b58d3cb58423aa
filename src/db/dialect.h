#pragma once
// Everything that differs between the embedded SQLite database and SQL Server. One statement text
// serves both databases; the fragments below are spliced into it where the two differ. Values are
// never spliced: they are bound parameters.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

enum class Engine { Sqlite, SqlServer };

class Dialect {
public:
    explicit Dialect(Engine e) : m_engine(e) {}
    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }

    // The server's current date and time, as an expression.
    QString now() const;
    // The server's current date (no time), as an expression of the stored date form.
    QString today() const;
    // "SELECT " + the first-n-rows clause where it precedes the columns ("TOP n " or nothing).
    QString selectTop(int n) const;
    // The clause that ends the statement for the first n rows (" LIMIT n" or nothing).
    QString limit(int n) const;
    // An INSERT whose result set is the new row's identity column.
    QString insertReturning(const QString &table, const QStringList &columns,
                            const QString &identityColumn = QStringLiteral("ID")) const;
    // The length of a text expression.
    QString length(const QString &expr) const;
    // Text concatenation of two expressions.
    QString concat(const QString &a, const QString &b) const;
    // A column compared as it is, but whose index the statement is not to be read by: SQLite keeps
    // no figures of the rows behind each value and takes the index of the term with the fewest
    // values bound ("+column"); SQL Server chooses by its statistics (the column itself).
    QString withoutIndex(const QString &column) const;
    // A stored text as every reader decides on it (db/storedfact.h): the blanks (U+0020) at either
    // end dropped and the rest compared exactly, character by character. SQLite compares texts so
    // (trim(), which drops blanks alone, one call for a value read on every row); SQL Server
    // compares under the column's collation, which takes case, width and a full-width space at the
    // end for nothing ('d10' = 'D10', and 收款合同 with a full-width space after it = '收款合同' under
    // the usual default): there the text, as a Unicode text (no code page in between), takes a
    // binary collation, which decides every comparison, IN list and join it stands in.
    //
    // Such a reading wraps the column, so that no database finds its rows through the column's
    // index by it. The forms below find a column's rows as storedFact reads them and keep the
    // index. On SQL Server each first names the column bare, compared under its own collation, in
    // one index range search: the values themselves (`=` takes a text with blanks after it for the
    // text, whatever the collation) and the texts that begin with a blank (LIKE N' %'); the exact
    // reading then drops what those ranges hold besides (another case or width, a full-width
    // space), so that the rows are storedFact's on either database. A value the column is
    // compared with there is a bound value or a text of the database's default collation, which
    // the shared database's columns have (an expression over another column is given it, COLLATE
    // DATABASE_DEFAULT: a column of another collation is then read right, but not through its
    // index). SQLite has no figures of the rows behind each value: each form says whether the
    // statement is led by the column's index there.
    QString storedFact(const QString &expr) const;
    // A table whose rows others name by a code (合同类型 by 合同类型编号, 职能部门new by 职能部门编号),
    // as a FROM item named `alias`: every column of the table, and the code as storedFact reads it
    // in the column 代号事实, which a statement joins to storedFact of the code naming it. SQLite
    // reads the table once into one of its own, indexed by that column for the join (a trimmed
    // comparison on the table itself would read all of it for every row joined); SQL Server reads
    // the table with the column, and joins by the readings (the code tables are small: the
    // statement's own conditions find the rows of the table joined to them).
    QString factTable(const QString &table, const QString &code, const QString &alias) const;
    // The test that the stored text of `column`, the code of a table with an index on it, is the
    // stored text of `value` (the code of a row naming it), both read as storedFact reads them: for
    // a statement that joins a few rows (one contract's type), where reading the table as
    // factTable does would cost more than the rows. SQLite finds the column's rows through its
    // index: the value itself and those with blanks (or anything below "!") after it, and those
    // with blanks before them. SQL Server seeks the column's index by the value, its blanks
    // dropped.
    QString sameFact(const QString &column, const QString &value) const;
    // The rows of a table whose text column, blanks at either end dropped, is one of the values
    // (bound into params in the statement's order); the statement names the table by its own name,
    // and its rows have the key ID. SQLite finds them through the column's index and reads them in
    // their key's order, whatever index the statement's other terms offer (the column leads the
    // statement): a value with blanks after it sorts just after the value (before the value and
    // "!"), one with blanks before it before "!"; the trimmed comparison alone read every row of
    // the statement's scope. SQL Server seeks the column's index by the values.
    QString trimmedIn(const QString &table, const QString &column, const QStringList &values, QVariantList &params) const;
    // The same for the values a statement gives (`facts`: one column named 事实, the values as
    // storedFact reads them, binding factParams), as a condition on the column itself, which the
    // database weighs against the statement's other conditions as any IN list on an indexed column.
    // SQLite: the column is one of the values, or one of the column's own stored values that the
    // index holds next to one of them (blanks or anything below "!" after it, blanks before it) and
    // that read as it; the statement is bound twice. SQL Server: the column is one of the values
    // (in the database's collation) or of its own stored values with a blank before them, found
    // through its index value by value, and read as storedFact reads it; bound twice too.
    QString factIn(const QString &table, const QString &column, const QString &facts, const QVariantList &factParams,
                   QVariantList &params) const;
    // factIn of bound values (each as storedFact reads it): on SQL Server a condition on the column
    // that another one ORed with it may join by their indexes (the rows of a list of posts or
    // those a person drew up).
    QString factIn(const QString &table, const QString &column, const QStringList &values, QVariantList &params) const;
    // The test that `column` (a text column of a table the statement reads, with an index on it)
    // read as storedFact is one of the values (bound into params): SQLite compares the readings,
    // the statement led by its other terms as it was (the list of a state among the department's
    // contracts); SQL Server seeks the column's index by the values, or takes another index by its
    // figures of the rows.
    QString storedFactIn(const QString &column, const QStringList &values, QVariantList &params) const;
    // The test that the key `column` (a text column with an index: a contract's number), blanks
    // at either end dropped, is `value` (bound into params) as the database compares keys (its
    // unique index's reading: exactly on SQLite, under the column's collation on SQL Server),
    // through the column's index.
    QString sameKey(const QString &column, const QString &value, QVariantList &params) const;
    // The text of a money expression with two decimals ("1200.00"), for a LIKE on the amount; a
    // Null amount gives Null (no text), on both databases.
    QString moneyText(const QString &expr) const;
    // Whether a date is there and what date it is are two questions (db/sqlitedates.h). Whether:
    // the test that a date column holds no date, Null, or on SQLite '' or blanks, as another writer
    // may leave it for none; and the test that it holds one, any other value, in whatever form
    // its writer gave it ("2025年3月12日" too). Every test of a date's presence goes through them.
    QString noDate(const QString &expr) const;
    QString dateRecorded(const QString &expr) const;
    // What date: an expression that turns a stored date into a comparable date, whatever form its
    // writer gave it: SQL Server's date of the value; on SQLite "yyyy-mm-dd" of any text
    // readStoredDate reads ("2025/8/5", "2026-12-15 00:00:00.000", "2024-01-05T00:00:00Z", as
    // SQLite's own date() where it reads one), Null for none and for a date recorded in a form
    // that cannot be read. Every comparison, order or MAX of a date column other programs write
    // goes through it; where a date recorded cannot be read, its row is never taken for one
    // without a date (dateUnreadable tells it).
    QString dateOf(const QString &expr) const;
    // The same for a date and time: the value itself on SQL Server (a datetime column compares as
    // it is), "yyyy-mm-dd hh:mm:ss" on SQLite, Null for none and a form that cannot be read.
    QString dateTimeOf(const QString &expr) const;
    // The test that a date column holds a date recorded in a form that cannot be read as one
    // ("2025年3月12日"): never on SQL Server, whose date columns hold dates.
    QString dateUnreadable(const QString &expr) const;
    // A bound of a range over a date column, whole days (one parameter each, a date): the date on
    // or after the bound, or before it. A date recorded that cannot be read stays in every range:
    // its row may lie there, and is never dropped as though it had no date (a list shows it with
    // its date as written, a sum counts it); a row without a date is in none. A test whether
    // something is in force on a day (a post, a delegation, a budget period) reads its dates with
    // dateOf instead, so that a date nobody can read gives no right.
    QString dateOnOrAfter(const QString &expr) const;
    QString dateBefore(const QString &expr) const;
    // A date and time copied from another program's column into one of ours: the stored form where
    // it reads as a date, the text as it stands where a date is recorded that cannot be read
    // (its writer's words are kept), Null for none.
    QString dateTimeCopied(const QString &expr) const;

    // A setting of the session, made on every new connection before any other statement: sent as
    // a plain batch, never prepared (the ODBC drivers run a prepared statement as a procedure call,
    // sp_prepexec, and a SET inside a procedure is undone when it returns), then read back.
    struct SessionSetting {
        QString statement; // the batch that makes it
        QString readBack;  // a query whose one value is the setting as the session holds it
        qint64 expected = 0;
        QString name;      // what it is, in the program's words
    };
    // SQLite: foreign keys off (the busy wait is the driver's connect option), and what SQLite
    // keeps aside while a statement runs (its sorts, temporary tables and indexes, statement
    // journals) kept in memory, so that no statement needs room in the temporary folder. SQL Server: a
    // statement waits at most busyTimeoutMs for a lock another session holds, then fails with the
    // lock time-out (1222), as a statement on the embedded database waits for another workstation's
    // write; the contract's application lock waits as long.
    QList<SessionSetting> sessionSetup(int busyTimeoutMs) const;

    // The statement that starts a write transaction, or empty where the driver's own start is
    // used. SQLite: BEGIN IMMEDIATE, so that the write lock is taken at once (a second writer
    // waits for the busy time-out instead of failing half-way).
    QString beginWrite() const;

    // A value as it is bound for this database. A date or time: text "yyyy-mm-dd" and
    // "yyyy-mm-dd hh:mm:ss" on SQLite (the stored forms), the value itself on SQL Server; an
    // invalid one is Null. A text as it stands: a null string is the empty text, never Null (a
    // column that stores Null for an empty box is given a typed Null, QVariant(QMetaType(...)), of
    // the column's type). A value made as Null stays Null; on SQL Server one made without a type
    // goes as a text Null, never as binary. Every bound value passes here (exec binds through it).
    QVariant bindValue(const QVariant &v) const;
    // The table hint that holds the rows a statement reads, and the range it reads them from, until
    // the transaction ends, put after the table's name (and alias) in the FROM: for a write that
    // compares what it reads with what a window showed, then writes. SQL Server: WITH (UPDLOCK,
    // HOLDLOCK), as its comparing SELECT otherwise lets go of its shared locks at once and another
    // program's change in between would be overwritten (an update lock: readers go on, another
    // writer waits). SQLite: nothing, its write transaction (beginWrite) shuts every other writer out.
    QString heldRows() const;
    // A statement that holds an exclusive lock on a named resource until the transaction ends; its
    // one parameter is the resource name. SQL Server takes an application lock; SQLite takes the
    // database's write lock, which serialises every writing transaction.
    QString exclusiveLock() const;
    // The statement text as this database is sent it (exec sends every statement through it).
    // SQL Server reads a text literal without N in the database's code page: a literal holding
    // characters outside ASCII ('审批中') gets the N there. SQLite: the text as it stands.
    QString statement(const QString &sql) const;
    // The same with the values it binds (as bindValue gives them). SQL Server: a text the driver
    // binds as a long text (ntext, db/sqltext.h) is written CAST(? AS NVARCHAR(MAX)) wherever
    // the server would not take an ntext (a comparison, an IN list, a sum, a function's argument),
    // so that it is compared as any text; where it is stored (an INSERT's value, an UPDATE's SET),
    // matched by LIKE or passed to a procedure it stands as it is. SQLite: the text as it stands.
    QString statement(const QString &sql, const QVariantList &bound) const;
    // A date literal for script text (schema defaults, demo data): 'yyyy-mm-dd'.
    QString dateLiteral(const QDate &d) const;

private:
    Engine m_engine;
};

} // namespace db
