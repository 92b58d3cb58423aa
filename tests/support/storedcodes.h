#pragma once
// A code (a department's, a post's, a subject's, a plan's) as another program may store it, for the
// tests of every reader of a stored fact (db/storedfact.h): with blanks around it it is still the
// code to every reader; with a tab or a full-width space after it, or in another case or width, it
// is another code, to a statement on either database as to the code.
#include <QList>
#include <QString>

namespace testing_support {

struct StoredCode {
    const char *how; // the row's name: "a blank after" ...
    QString stored;
    bool itsCode;    // read as the code it was written for
};

// A blank after, blanks before (the code), a tab after, a full-width space after, another case or
// width: letters in the other case, digits full-width (another code).
QList<StoredCode> storedCodes(const QString &code);

} // namespace testing_support
