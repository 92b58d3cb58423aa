#include "db/schema.h"

#include "db/connection.h"
#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <stdexcept>

namespace db {

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

QStringList resourceFiles(const QString &folder, const QString &pattern)
{
    QDir d(folder);
    QStringList files = d.entryList({pattern}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f = d.filePath(f);
    return files;
}

QString indexName(const QString &table, const SchemaIndex &ix)
{
    return (ix.unique ? QStringLiteral("UX_") : QStringLiteral("IX_")) + table + QLatin1Char('_')
           + ix.columns.join(QLatin1Char('_'));
}

QStringList parseColumnList(const QString &s, int lineNo)
{
    const int open = s.indexOf(QLatin1Char('('));
    const int close = s.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        throw std::runtime_error(QStringLiteral("line %1: column list expected").arg(lineNo).toStdString());
    QStringList cols;
    for (const QString &c : s.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        cols << c.trimmed();
    return cols;
}

const QString kDemoTable = QStringLiteral("_demo_data");

} // namespace

const SchemaColumn *SchemaTable::column(const QString &n) const
{
    for (const auto &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::vector<SchemaTable> Schema::parse(const QString &text)
{
    std::vector<SchemaTable> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        const int lineNo = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("table "))) {
            SchemaTable t;
            t.name = line.mid(6).trimmed();
            out.push_back(t);
            continue;
        }
        if (out.empty())
            throw std::runtime_error(QStringLiteral("line %1: table expected").arg(lineNo).toStdString());
        SchemaTable &t = out.back();
        if (line.startsWith(QLatin1String("primary key"))) {
            t.primaryKey = parseColumnList(line, lineNo);
            continue;
        }
        if (line.startsWith(QLatin1String("index")) || line.startsWith(QLatin1String("unique"))) {
            t.indexes.push_back({parseColumnList(line, lineNo), line.startsWith(QLatin1String("unique"))});
            continue;
        }
        QStringList tok = line.split(ws, Qt::SkipEmptyParts);
        if (tok.size() < 2)
            throw std::runtime_error(QStringLiteral("line %1: column type expected").arg(lineNo).toStdString());
        SchemaColumn c;
        c.name = tok.takeFirst();
        c.type = tok.takeFirst();
        if (c.type == QLatin1String("long") && !tok.isEmpty() && tok.first() == QLatin1String("text")) {
            tok.removeFirst();
            c.type = QStringLiteral("long text");
        }
        while (!tok.isEmpty()) {
            const QString w = tok.takeFirst().toLower();
            if (w == QLatin1String("not") && !tok.isEmpty() && tok.first().toLower() == QLatin1String("null")) {
                tok.removeFirst();
                c.notNull = true;
            } else if (w == QLatin1String("null")) {
                c.notNull = false;
            } else if (w == QLatin1String("default") && !tok.isEmpty()) {
                c.defaultValue = tok.takeFirst();
            } else {
                throw std::runtime_error(QStringLiteral("line %1: unknown word %2").arg(lineNo).arg(w).toStdString());
            }
        }
        sqliteType(c); // validates the type
        t.columns.push_back(c);
    }
    return out;
}

const std::vector<SchemaTable> &Schema::tables()
{
    static const std::vector<SchemaTable> all = [] {
        std::vector<SchemaTable> v;
        for (const QString &f : resourceFiles(QStringLiteral(":/db/schema"), QStringLiteral("*.tables"))) {
            auto part = parse(readResource(f));
            v.insert(v.end(), part.begin(), part.end());
        }
        return v;
    }();
    return all;
}

const SchemaTable *Schema::table(const QString &name)
{
    for (const auto &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString Schema::sqliteType(const SchemaColumn &c)
{
    const QString &t = c.type;
    if (t == QLatin1String("identity"))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (t == QLatin1String("int") || t == QLatin1String("smallint") || t == QLatin1String("bit"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("money") || t.startsWith(QLatin1String("decimal(")))
        return QStringLiteral("NUMERIC");
    if (t == QLatin1String("date") || t == QLatin1String("datetime") || t == QLatin1String("long text")
        || t.startsWith(QLatin1String("text(")))
        return QStringLiteral("TEXT");
    if (t == QLatin1String("blob"))
        return QStringLiteral("BLOB");
    throw std::runtime_error(("unknown column type " + t + " of " + c.name).toStdString());
}

QString Schema::sqlServerType(const SchemaColumn &c)
{
    const QString &t = c.type;
    if (t == QLatin1String("identity"))
        return QStringLiteral("int IDENTITY(1,1)");
    if (t == QLatin1String("money"))
        return QStringLiteral("decimal(19,4)");
    if (t == QLatin1String("long text"))
        return QStringLiteral("nvarchar(max)");
    if (t.startsWith(QLatin1String("text(")))
        return QStringLiteral("nvarchar") + t.mid(4);
    if (t == QLatin1String("blob"))
        return QStringLiteral("varbinary(max)");
    return t; // int, smallint, bit, decimal(p,s), date, datetime
}

QStringList Schema::sqliteStatements(const SchemaTable &t)
{
    QStringList defs;
    bool identityKey = false;
    for (const auto &c : t.columns) {
        QString d = c.name + QLatin1Char(' ') + sqliteType(c);
        if (c.type == QLatin1String("identity"))
            identityKey = true;
        else if (c.notNull)
            d += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.defaultValue;
        defs << d;
    }
    if (!identityKey && !t.primaryKey.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)").arg(t.name, defs.join(QStringLiteral(",\n  ")));
    for (const auto &ix : t.indexes)
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), indexName(t.name, ix), t.name,
                        ix.columns.join(QStringLiteral(", ")));
    return out;
}

QString Schema::sqlServerScript()
{
    QString s = QStringLiteral(
        "-- Tables and indexes of the contract management program for SQL Server.\n"
        "-- Generated from the schema source (src/db/schema/*.tables) by contracts_schema; do not edit.\n"
        "-- Tables that already exist in the shared database are left as they are.\n\n");
    auto bracket = [](const QString &n) { return QLatin1Char('[') + n + QLatin1Char(']'); };
    for (const auto &t : tables()) {
        QStringList defs;
        for (const auto &c : t.columns) {
            QString d = bracket(c.name) + QLatin1Char(' ') + sqlServerType(c);
            d += (c.notNull || c.type == QLatin1String("identity")) ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
            if (!c.defaultValue.isEmpty())
                d += QStringLiteral(" DEFAULT ") + c.defaultValue;
            defs << d;
        }
        QStringList key = t.primaryKey;
        for (const auto &c : t.columns)
            if (c.type == QLatin1String("identity") && key.isEmpty())
                key << c.name;
        if (!key.isEmpty()) {
            QStringList k;
            for (const auto &c : key)
                k << bracket(c);
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(bracket(QStringLiteral("PK_") + t.name), k.join(QStringLiteral(", ")));
        }
        s += QStringLiteral("IF OBJECT_ID(N'dbo.%1', N'U') IS NULL\nCREATE TABLE dbo.%2 (\n  %3\n);\nGO\n")
                 .arg(t.name, bracket(t.name), defs.join(QStringLiteral(",\n  ")));
        for (const auto &ix : t.indexes) {
            QStringList k;
            for (const auto &c : ix.columns)
                k << bracket(c);
            const QString name = indexName(t.name, ix);
            s += QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'%1')\n"
                                "CREATE %2INDEX %3 ON dbo.%4 (%5);\nGO\n")
                     .arg(name, ix.unique ? QStringLiteral("UNIQUE ") : QString(), bracket(name),
                          bracket(t.name), k.join(QStringLiteral(", ")));
        }
        s += QLatin1Char('\n');
    }
    return s;
}

void Schema::runScript(const QString &text)
{
    QString statement;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        statement += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        exec(statement.trimmed());
}

namespace {

// Every table and column each earlier build made (schema/earlier_builds.columns), in lower case.
const QHash<QString, QSet<QString>> &earlierBuildsColumns()
{
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> all;
        QSet<QString> *table = nullptr;
        static const QRegularExpression ws(QStringLiteral("\\s+"));
        for (const QString &raw : readResource(QStringLiteral(":/db/schema/earlier_builds.columns")).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1String("table "))) {
                table = &all[line.mid(6).trimmed().toLower()];
                continue;
            }
            if (!table)
                throw std::runtime_error("earlier_builds.columns: table expected");
            for (const QString &c : line.split(ws, Qt::SkipEmptyParts))
                table->insert(c.toLower());
        }
        return all;
    }();
    return columns;
}

// Whether the database lacks a table, a column or an index of the schema.
bool lacksSchema(const DatabaseShape &shape, const std::vector<SchemaTable> &tables)
{
    for (const auto &t : tables) {
        const auto have = shape.columnsOf.constFind(t.name.toLower());
        if (have == shape.columnsOf.constEnd())
            return true;
        for (const auto &c : t.columns)
            if (!have->contains(c.name.toLower()))
                return true;
        for (const auto &ix : t.indexes)
            if (!shape.indexes.contains(indexName(t.name, ix).toLower()))
                return true;
    }
    return false;
}

// The shape the rows of shapeStatement() give, read through the shared connection's query (a
// failure on the way throws) or a look's own (the look reads its failure in the query's lastError()).
template <class Rows>
DatabaseShape shapeFrom(Rows &rows)
{
    DatabaseShape shape;
    while (rows.next()) {
        switch (rows.value(0).toInt()) {
        case 0:
            shape.applicationId = rows.value(1).toLongLong();
            shape.objects = rows.value(2).toLongLong();
            break;
        case 1:
            shape.columnsOf[rows.value(1).toString().toLower()].insert(rows.value(2).toString().toLower());
            break;
        default:
            shape.indexes.insert(rows.value(1).toString().toLower());
            break;
        }
    }
    return shape;
}

// The shape of the database on the shared connection.
DatabaseShape embeddedShape()
{
    Query q = exec(Schema::shapeStatement());
    return shapeFrom(q);
}

// Every table of the schema by name, with the statement that made it as SQLite keeps it (from the
// table's name on, after "CREATE TABLE "), and every index's name (in lower case).
struct AsMade {
    QHash<QString, QString> tables;
    QSet<QString> indexes;
};
const AsMade &asMade()
{
    static const AsMade made = [] {
        AsMade m;
        const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS ");
        for (const auto &t : Schema::tables()) {
            const QString statement = Schema::sqliteStatements(t).constFirst();
            m.tables.insert(t.name, QStringLiteral("CREATE TABLE ") + statement.mid(create.size()));
            for (const auto &ix : t.indexes)
                m.indexes.insert(indexName(t.name, ix).toLower());
        }
        return m;
    }();
    return made;
}

// Whether the database on the shared connection is one of this program's (its application id) that
// lacks nothing of the schema, told from one read of its catalogue without reading each table's
// columns: every table of the schema stands as this build makes it (made by the same statement, so
// with the same columns), and every index is there. A table an earlier build made, or one a column
// was added to since, is not told so: the whole shape is read then.
bool embeddedAsMade()
{
    Query q = exec(QStringLiteral("SELECT 0, application_id, NULL FROM pragma_application_id"
                                  " UNION ALL SELECT 1, name, sql FROM sqlite_master WHERE type = 'table'"
                                  " UNION ALL SELECT 2, name, NULL FROM sqlite_master WHERE type = 'index'"));
    const AsMade &made = asMade();
    qint64 applicationId = 0;
    qsizetype tables = 0, indexes = 0; // of the schema's, found as made (names are unique in a database)
    while (q.next()) {
        switch (q.value(0).toInt()) {
        case 0:
            applicationId = q.value(1).toLongLong();
            break;
        case 1: {
            const auto it = made.tables.constFind(q.value(1).toString());
            if (it != made.tables.constEnd() && *it == q.value(2).toString())
                ++tables;
            break;
        }
        default:
            if (made.indexes.contains(q.value(1).toString().toLower()))
                ++indexes;
            break;
        }
    }
    return applicationId == Schema::kApplicationId && tables == made.tables.size() && indexes == made.indexes.size();
}

} // namespace

bool DatabaseShape::ours() const
{
    if (applicationId != 0)
        return applicationId == Schema::kApplicationId;
    for (auto t = earlierBuildsColumns().cbegin(); t != earlierBuildsColumns().cend(); ++t) {
        const auto have = columnsOf.constFind(t.key());
        if (have == columnsOf.constEnd() || !have->contains(t.value()))
            return false;
    }
    return true;
}

DatabaseShape Schema::shapeOf(QSqlQuery &rows) { return shapeFrom(rows); }

QString Schema::shapeStatement(ShapeRead read)
{
    // A virtual table's columns are not read: its module may be one SQLite here does not have. Each
    // table's columns are a statement of SQLite's own (pragma_table_info), most of the time of an
    // open: a look at whose the database is reads them only without an application id (the condition
    // holds for the whole statement, so SQLite tests it once, before it reads any table).
    const QString columns = QStringLiteral("SELECT 0, application_id, (SELECT COUNT(*) FROM sqlite_master) FROM pragma_application_id"
                                           " UNION ALL SELECT 1, m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c"
                                           " WHERE m.type = 'table' AND m.sql NOT LIKE 'CREATE VIRTUAL%'");
    if (read == ShapeRead::Whose)
        return columns + QStringLiteral(" AND (SELECT application_id FROM pragma_application_id) = 0");
    return columns + QStringLiteral(" UNION ALL SELECT 2, name, NULL FROM sqlite_master WHERE type = 'index'");
}

void Schema::ensureEmbedded(EmbeddedOpen open)
{
    const bool mayMake = open != EmbeddedOpen::Existing;
    // Read first, without the write lock: a database of ours that lacks nothing is opened without
    // it, so that a workstation starting while another writes a long transaction does not wait.
    if (embeddedAsMade())
        return;
    const DatabaseShape seen = embeddedShape();
    if (!mayMake || !seen.holdsNothing()) {
        if (!seen.ours())
            throw DbConnection::notOurDatabase();
        if (!lacksSchema(seen, tables()))
            return;
    }
    Transaction tx;
    // Under the write lock: new only if no workstation made it meanwhile.
    const DatabaseShape shape = embeddedShape();
    const bool making = mayMake && shape.holdsNothing();
    if (!making && !shape.ours())
        throw DbConnection::notOurDatabase();
    if (!making && !lacksSchema(shape, tables())) {
        tx.commit();
        return;
    }
    for (const auto &t : tables()) {
        if (const auto have = shape.columnsOf.constFind(t.name.toLower()); have != shape.columnsOf.constEnd()) {
            for (const auto &c : t.columns) {
                if (have->contains(c.name.toLower()))
                    continue;
                QString d = c.name + QLatin1Char(' ') + (c.type == QLatin1String("identity") ? QStringLiteral("INTEGER") : sqliteType(c));
                if (!c.defaultValue.isEmpty())
                    d += QStringLiteral(" DEFAULT ") + c.defaultValue;
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, d));
            }
        }
        for (const QString &st : sqliteStatements(t))
            exec(st);
    }
    if (making) {
        exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        // The demo is made only with a new database: a database worked in, demo or not, gets the
        // schema alone, never demo rows a later build added to the demo.
        if (open == EmbeddedOpen::MakeIfNewWithDemo) {
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY)").arg(kDemoTable));
            for (const QString &f : resourceFiles(QStringLiteral(":/db/demo"), QStringLiteral("*.sql"))) {
                runScript(readResource(f));
                exec(QStringLiteral("INSERT INTO %1 (name) VALUES (?)").arg(kDemoTable), {QFileInfo(f).fileName()});
            }
        }
    }
    tx.commit();
}

} // namespace db
