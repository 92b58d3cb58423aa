#pragma once
// The invoice-subject conversion table 票据科目转换: list, new and cancel, save (add or change),
// delete, and the accounting-subject picker. A child window of the main window.
#include "platform/typedwork.h"
#include "shell/singleinstance.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

class frm会计科目转换 : public QWidget, public shell::SingleInstance<frm会计科目转换> {
public:
    frm会计科目转换();

    // False (told) when the list cannot be read.
    bool LoadConversionList();
    // The list read again after a write (`stored`, the words said when all goes well): one that
    // cannot be read says that the write stands (common::StoredNotReadMessage) and leaves no entry
    // shown, and false.
    bool listedAgain(const QString &stored);
    // The list as stored, its first entry shown; throws when it cannot be read.
    void showConversionList();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    static void registerWindow();
    // The selected entry (null when none is selected). Its code is the exact stored code, which
    // may be the empty text (a code typed as blanks only).
    QListWidgetItem *selectedEntry() const;
    static QString codeOf(const QListWidgetItem *entry);

    QListWidget *List1 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
    QTextEdit *Text4 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr;
    QLabel *StatusDept = nullptr, *StatusPost = nullptr, *StatusDate = nullptr, *StatusTime = nullptr;

private:
    // What the window read of the entry it shows: the code, the version of the code's rows and the
    // texts it put into 发票科目名称, 会计科目 and 备注 (a box whose text differs was typed in).
    struct Shown {
        QString code, version;
        QStringList texts;
    };
    QStringList boxTexts() const;
    // The list as stored, the code's entry shown with what was typed put back; false (told) when
    // the list cannot be read.
    bool showStoredKeepingTyped(const QString &code);
    // Empties the boxes for a new entry (or none), what they hold then marked as nothing typed.
    void clearBoxes();
    // The list back on the entry the boxes show, none when they hold a new one; unannounced.
    void chooseEntryOfBoxes();
    void reportError(const std::exception &e);

    Shown m_shown;
    // What is typed into the boxes since they showed an entry, or were emptied, and the entry's code
    // (none: a new entry).
    std::optional<platform::TypedWork> m_boxesWork;
    std::optional<QString> m_boxesOf;
    bool m_choiceRefused = false; // another entry refused for what the boxes hold (chooseEntryOfBoxes)
};
