#pragma once
// The bare equivalent of a window's or a function's data work: the statements it ran, recorded with
// their bound values, run again one after the other, each read to its end with every column of every
// row fetched, and nothing else done with the values.
#include "db/query.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace bench {

struct Statements {
    QStringList texts;
    QList<QVariantList> values;
    int count() const { return int(texts.size()); }
};

// The statements that run() ran.
template <class F>
Statements recordStatements(F &&run)
{
    db::StatementCounter seen;
    run();
    return {seen.statements(), seen.values()};
}

// Runs them again bare; returns the number of rows read.
inline int runBare(const Statements &statements)
{
    int rows = 0;
    for (int i = 0; i < statements.count(); ++i) {
        db::Query q = db::exec(statements.texts.at(i), statements.values.at(i));
        if (!q.isSelect())
            continue;
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
            ++rows;
        }
    }
    return rows;
}

} // namespace bench
