#pragma once
// Reading C++ sources as the compiler sees their text: the string literals (adjacent ones joined)
// and the code with its comments blanked. The source guards of this folder scan with them.
#include <QList>
#include <QString>

namespace source_scan {

struct Literal {
    int line = 0;   // where it starts
    QString text;   // adjacent literals joined, as the compiler joins them
    qsizetype begin = 0; // the offset of its opening quote (of the first literal joined)
    qsizetype end = 0;   // the offset just after its closing quote (of the last literal joined)
};

// The string literals of a C++ source, with comments and character literals skipped. Literals
// separated only by blanks are joined into one.
QList<Literal> stringLiterals(const QString &src);

// The source with every comment replaced by blanks (line breaks kept, so that offsets and lines
// stay), string and character literals left as they are.
QString withoutComments(const QString &src);

// The line (1 up) of an offset of the source.
int lineAt(const QString &src, qsizetype offset);

} // namespace source_scan
