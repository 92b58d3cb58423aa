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
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class QSqlQuery;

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

// What an SQLite database holds that tells whose it is and what of the schema it lacks, read in one
// statement (Schema::shapeStatement, so in one read of the database): its application id, the number
// of its tables, indexes, views and triggers, every table's columns and every index's name (names in
// lower case).
struct DatabaseShape {
    qint64 applicationId = 0;
    qint64 objects = 0;
    QHash<QString, QSet<QString>> columnsOf;
    QSet<QString> indexes;
    // Whether it is a database of this program: marked with the program's application id, or, with
    // none (an earlier build's, which marked none), holding every table and column each earlier
    // build made. Another program's database is not, whatever tables it names as ours.
    bool ours() const;
    // Whether it holds nothing: no application id and no table, index, view or trigger (a file just
    // made, or empty).
    bool holdsNothing() const { return applicationId == 0 && objects == 0; }
};

// How the embedded database is opened: a file that must be a database of this program already, or
// a missing or empty file that may be made a new database (with the demo data or without).
enum class EmbeddedOpen { Existing, MakeIfNew, MakeIfNewWithDemo };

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

    // The application id written into every embedded database the program makes ("HTGL").
    static constexpr qint64 kApplicationId = 0x4854474c;
    // The statement that reads a database's shape, and the shape its rows give. What tells whose a
    // database is (`ShapeRead::Whose`) leaves out the indexes, and the columns of a database with an
    // application id: ours() reads its columns only where it has none.
    enum class ShapeRead { Whole, Whose };
    static QString shapeStatement(ShapeRead read = ShapeRead::Whole);
    static DatabaseShape shapeOf(QSqlQuery &rows);

    // On the shared (embedded) connection: a database of this program gets the tables, columns and
    // indexes it lacks. Whether the database is new is decided under the write lock, in the
    // transaction that makes it: only a database that holds nothing is made (the application id, the schema,
    // and with MakeIfNewWithDemo every demo data file, recorded as run), so that of workstations
    // opening a new file at once one makes it and the others find it made. A database opened again
    // gets the schema alone: no demo file runs there, whatever its record holds. Any other database
    // (another program's) gets nothing: DbConnection::notOurDatabase(). One transaction, and none
    // where nothing lacks. Throws DbError.
    static void ensureEmbedded(EmbeddedOpen open);
    // Runs a script of statements separated by ";" at line ends ("--" comment lines skipped).
    static void runScript(const QString &text);
};

} // namespace db
