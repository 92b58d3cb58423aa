// Writes the SQL Server script of the schema to the file named on the command line, whole.
#include "db/schema.h"
#include "platform/wholefile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: contracts_schema <output.sql>\n");
        return 2;
    }
    const platform::FileWritten written =
        platform::writeFileWhole(QString::fromLocal8Bit(argv[1]), db::Schema::sqlServerScript().toUtf8());
    if (!written) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(written.reason()));
        return 1;
    }
    return 0;
}
