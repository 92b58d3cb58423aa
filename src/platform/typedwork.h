#pragma once
// What the user has typed into a window and not saved. The window marks the values of its input
// controls when it stands as loaded or saved; its work is typed while any value it marked differs
// from the mark (typed and taken back again, it is not); a multi-line box is read by the text it
// gives to be stored (platform/storedtext.h), so that a stored text shown untouched is not typed.
// A box made after the mark (a date box's calendar makes its parts the first time it opens) and a
// pop-up window of a control (that calendar, a list's drop-down) hold none of the work. Escape,
// which a window otherwise answers by closing, asks before it throws such work away.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QKeyEvent;

namespace platform {

class TypedWork {
public:
    // `controls`: the text boxes, lists, tick boxes, option buttons and date boxes whose values
    // make the work, each given itself or by a frame that holds them; `more`: what else the window
    // counts as entered (a grid's ticks and amounts), as texts.
    explicit TypedWork(std::vector<QWidget *> controls, std::function<QStringList()> more = {});
    // The window stands as loaded or saved now: the controls' values and `more` are marked.
    void markSaved();
    // Whether a value marked differs now (a control gone since holds none); before any mark,
    // whether the controls hold any value at all.
    bool typed() const;

private:
    struct Marked {
        QPointer<QWidget> control;
        QString value;
    };
    // Each input control of the work in the window, with its value.
    void eachValue(const std::function<void(QWidget *, const QString &)> &take) const;
    std::vector<QWidget *> m_controls;
    std::function<QStringList()> m_more;
    std::vector<Marked> m_marked;
    QStringList m_moreMarked;
    bool m_wasMarked = false;
};

// Escape (no modifier) in a window whose work is typed asks "已输入的内容尚未保存，是否放弃并关闭？",
// 否 its default (Enter keeps the work): true when the user keeps the window (No), the key then
// taken; false for another key, nothing typed, or Yes, and the window answers the key as before.
bool escapeKeepsTypedWork(QKeyEvent *key, const TypedWork &work);
// The same for a window whose work is more than one mark holds (a grid compared with what was
// stored, an editor's work for its row): `typed` says whether any of it is typed now.
bool escapeKeepsTypedWork(QKeyEvent *key, const std::function<bool()> &typed);

// "【where】中输入的内容还没有确定，是否放弃？": what was typed into a part of a window for one entry
// and not yet taken by its 确定, asked about before something else would take its place.
QString untakenWorkQuestion(const QString &where);
// Asks `question` under `title`, Yes and No, 否 its default (Enter keeps the work): true for 是.
bool untakenWorkMayGo(const QString &question, const QString &title = {});

} // namespace platform
