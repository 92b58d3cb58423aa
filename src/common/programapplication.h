#pragma once
// The program's application object. Every handler catches what goes wrong at its end and tells it
// (common/errors.h); an exception that still leaves a handler would end the program, with every
// window's typed work, since the toolkit does not catch it. The application catches it where the
// event was delivered and tells the user that the action did not finish, so that the program and
// its windows stay. This is a last resort: it cannot know what the action had stored.
#include <QApplication>
#include <QString>

#include <exception>

namespace common {

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The line the last resort puts before the error's number and description.
    static QString escapedContext();
    // How many exceptions the last resort caught since the program started.
    static int escapedCount();

protected:
    // Tells the user (a message box); tests report the handler instead.
    virtual void escaped(const std::exception *e);
};

} // namespace common
