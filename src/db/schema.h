#pragma once
// The one schema source of the program: the files schema/*.tables, one per area, list every
// table and column with its type and keys. They are rendered for SQLite (the embedded database)
// and for SQL Server (the script sqlserver/schema.sql in the repository).
//
// Format of a .tables file:
//   table 名称
//     列名  type  [not null] [default literal]
//     primary key (列, ...)
//     index (列, ...)
//     unique (列, ...)
// Types: identity, int, smallint, bit, money, decimal(p,s), date, datetime, text(n), long text,
// blob. Lines starting with "#" are comments.
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct SchemaColumn {
    QString name;
    QString type; // as written: "text(20)", "identity", "long text", ...
    bool notNull = false;
    QString defaultValue;
};

struct SchemaIndex {
    QStringList columns;
    bool unique = false;
};

struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
    QStringList primaryKey;
    std::vector<SchemaIndex> indexes;
    const SchemaColumn *column(const QString &name) const;
};

class Schema {
public:
    // Every table of the compiled-in schema, in file and then table order.
    static const std::vector<SchemaTable> &tables();
    static const SchemaTable *table(const QString &name);
    // Parses one .tables text; throws std::runtime_error naming the line on a malformed line.
    static std::vector<SchemaTable> parse(const QString &text);

    static QString sqliteType(const SchemaColumn &c);
    static QString sqlServerType(const SchemaColumn &c);
    // CREATE TABLE and CREATE INDEX statements for SQLite (IF NOT EXISTS).
    static QStringList sqliteStatements(const SchemaTable &t);
    // The whole SQL Server script.
    static QString sqlServerScript();

    // On the shared (embedded) connection: creates missing tables, columns and indexes, and, when
    // withDemo (a database being made), fills it with every demo data file and records them as run.
    // A database opened again gets the schema alone: no demo file runs there, whatever its record
    // holds. One transaction. Throws DbError.
    static void ensureEmbedded(bool withDemo);
    // Runs a script of statements separated by ";" at line ends ("--" comment lines skipped).
    static void runScript(const QString &text);
};

} // namespace db
