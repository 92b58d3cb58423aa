#pragma once
// The headers most test sources read, Qt Test's with the program's, compiled once for every test
// program (tests/CMakeLists.txt). A source still includes what it uses.
#include "programheaders.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>
#include <QTimer>
