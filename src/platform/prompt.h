#pragma once
// The one message-box service of the program. Every message goes through Prompt::show, so that
// tests can install a recorder that answers from a script and keeps the texts.
#include <QString>
#include <QList>
#include <functional>
#include <optional>

class QFont;
class QMessageBox;
class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Question, Exclamation, Critical };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptMessage {
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    // The button Enter presses (one of the buttons'); none: the first.
    std::optional<PromptAnswer> defaultAnswer;
};

class PromptBackend {
public:
    virtual ~PromptBackend() = default;
    virtual PromptAnswer ask(const PromptMessage &message) = 0;
};

class Prompt {
public:
    // An empty title gives the program's title (applicationTitle), and so does the executable's
    // or the application's own name: a message never carries the program's file name as its title.
    // `defaultAnswer` names the button Enter presses when it is not the first (否 of a question
    // whose 是 would lose work).
    static PromptAnswer show(const QString &text, const QString &title = {},
                             PromptIcon icon = PromptIcon::None,
                             PromptButtons buttons = PromptButtons::Ok,
                             std::optional<PromptAnswer> defaultAnswer = std::nullopt);
    // Words told under one title wherever a window tells them, whatever title its own error form
    // gives: a message whose text holds them shows that title (the program's words for a database
    // that does not answer, each window reporting them in its own form).
    static void setTitleOfWords(const QString &words, const QString &title);
    // "合同管理", the main window's caption.
    static QString applicationTitle();
    // The icon the message box shows: the message's own, or for a message that names none the one
    // of its kind: a question for a choice (Yes/No, OK/Cancel), a warning for Retry/Cancel, an
    // error for an error report (错误号, 错误代码, 错误描述), otherwise information.
    static PromptIcon shownIcon(const PromptMessage &message);
    // The message box that shows the message (its text as plain text, buttons in Chinese, shownIcon's
    // icon, the default button the message names), at least as wide as titleBarWidth of its title,
    // and, as it shows, within the screen's working area: a text too long for it scrolls on a page
    // above the buttons. The caller owns it.
    static QMessageBox *messageBox(const PromptMessage &message, QWidget *parent = nullptr);
    // The width a window needs for the whole title in its title bar, with the icon and the close
    // button beside it.
    static int titleBarWidth(const QString &title, const QFont &font);

    // The backend in force; nullptr restores the message box.
    static void setBackend(PromptBackend *backend);
    static PromptBackend *backend();
};

// Answers from a script and keeps every message. Installs itself while it lives.
class PromptRecorder : public PromptBackend {
public:
    PromptRecorder();
    ~PromptRecorder() override;
    PromptAnswer ask(const PromptMessage &message) override;

    // Answers given in order; when the script runs out, the first button's answer.
    void script(std::initializer_list<PromptAnswer> answers) { m_answers.append(answers); }
    const QList<PromptMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear() { m_messages.clear(); m_answers.clear(); }
    // Called as each message is shown, before it is answered: what the window shows behind it.
    std::function<void()> onAsk;

private:
    PromptBackend *m_previous = nullptr;
    QList<PromptMessage> m_messages;
    QList<PromptAnswer> m_answers;
};

} // namespace platform
