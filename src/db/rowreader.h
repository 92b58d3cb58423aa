#pragma once
// Reading a long list's rows value by value. Read through QSqlQuery, every value of every row
// comes as a QVariant, and every text of the embedded database as the UTF-16 copy SQLite makes of
// its UTF-8 for the driver: for a list of a hundred thousand contracts that is more work than the
// statement itself. A RowReader reads the rows of a statement exec() ran straight from SQLite where
// the connection is the embedded database's (a text as the UTF-8 SQLite keeps, a number as the
// number), and through the query on any other connection (SQL Server), with the same accessors:
// a caller reads both alike and takes the shortcut only where it is offered (utf8).
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstring>

struct sqlite3_stmt;

namespace db {

class Query;

class RowReader {
public:
    // What a value is. On the embedded database a value's storage class; on any other connection a
    // value is Null or Other (value() gives it as the driver does).
    enum class Kind { Null, Integer, Real, Text, Blob, Other };

    // The query as exec() returned it, before its first row was read; it stays the owner of the
    // statement and must outlive the reader. With throughQuery the rows are read through the query
    // on every connection, so that the query's own value() reads the row too.
    explicit RowReader(Query &query, bool throughQuery = false);

    // Moves to the next row; false after the last one (the statement is then done with). A failure
    // of the database throws DbError as exec() does (throwDbError), straight or through the query.
    bool next();

    Kind kind(int column) const;
    bool isNull(int column) const { return kind(column) == Kind::Null; }
    // A value's kind with, for a Text value or an Integer one (its decimal digits), its characters
    // as SQLite keeps them (UTF-8), valid until the next row; the characters are empty for any
    // other value, and where the rows are read through the query.
    struct Stored {
        Kind kind;
        QByteArrayView utf8;
    };
    Stored stored(int column) const;
    // The value as QSqlQuery::value gives it (a text decoded from its UTF-8).
    QVariant value(int column) const;
    // value(column).toString(); empty for Null.
    QString text(int column) const;
    // An Integer value, or a Real one (the others: value() converted).
    qint64 integer(int column) const;
    double real(int column) const;

private:
    Query &m_query;
    sqlite3_stmt *m_stmt = nullptr; // reading straight from SQLite, until the last row
    bool m_first = true;
    bool m_done = false;
};

// A cheap hash of stored characters or numbers, eight bytes at a time, carried on from `h`: for the
// tables of the values a list meets and the versions of what it read (the values are the stored
// ones, not chosen against the hash).
inline quint64 hashBytes(QByteArrayView bytes, quint64 h = 0xcbf29ce484222325ull)
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 32;
    }
    for (; n > 0; ++p, --n)
        h = (h ^ quint8(*p)) * 0x100000001b3ull;
    return h;
}

} // namespace db
