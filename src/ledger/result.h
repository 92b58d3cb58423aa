#pragma once
// What a ledger command gives back: its value, or a refusal carrying the message the window shows.
// Nothing was written when a command is refused. A window calls a command in a few lines:
//
//     const auto done = ledger::signContract(id, seen, date);
//     if (!done) { showRefusal(done.refusal()); return; }
//     reload();
//
// Inside the ledger a rule refuses by throwing Refused (below), so that the write rolls
// back wherever the rule stands; the command's public entry turns it into a Result with attempt().
#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace ledger {

// Why a command did not do what was asked: the message and the title of the box that shows it.
// kind tells a caller the few refusals it answers differently (a number another workstation took,
// a row that moved since the window read it, a claim for which no approval route was found); most
// callers only show the text.
struct Refusal {
    enum class Kind { Rule, Changed, NumberTaken, Broken, NoRoute };
    QString text;
    QString title = QStringLiteral("系统提示");
    Kind kind = Kind::Rule;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal refusal) : m_refusal(std::move(refusal)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }
    const T &operator*() const { return *m_value; }
    // Only when refused.
    const Refusal &refusal() const { return m_refusal; }
    const QString &message() const { return m_refusal.text; }

private:
    std::optional<T> m_value;
    Refusal m_refusal;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Refusal refusal) : m_ok(false), m_refusal(std::move(refusal)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Refusal &refusal() const { return m_refusal; }
    const QString &message() const { return m_refusal.text; }

private:
    bool m_ok = true;
    Refusal m_refusal;
};

using Done = Result<void>;

// Thrown by a rule inside a command: nothing is written (the write rolls back); text() is the
// message the window shows. Commands turn it into their Result with attempt(); only code inside
// the ledger sees it.
class Refused : public std::runtime_error {
public:
    explicit Refused(QString text, QString title = QStringLiteral("系统提示"),
                     Refusal::Kind kind = Refusal::Kind::Rule);
    explicit Refused(const Refusal &refusal) : Refused(refusal.text, refusal.title, refusal.kind) {}
    // What the window read moved or went since (Kind::Changed): the window says so and reloads.
    static Refused changed(QString text) { return Refused(std::move(text), QStringLiteral("系统提示"), Refusal::Kind::Changed); }
    // A rule checked at a write's commit does not hold (Kind::Broken): the write rolled back.
    static Refused broken(QString text) { return Refused(std::move(text), QStringLiteral("系统提示"), Refusal::Kind::Broken); }
    const QString &text() const { return m_refusal.text; }
    const QString &title() const { return m_refusal.title; }
    const Refusal &refusal() const { return m_refusal; }

private:
    Refusal m_refusal;
};

// Runs a command's body and gives its value, or the refusal a rule threw. Other exceptions (a
// database error) pass: the window reports them in the program's error form.
template <class F>
auto attempt(F &&body) -> Result<std::invoke_result_t<F>>
{
    using T = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<T>) {
            body();
            return Result<void>();
        } else {
            return Result<T>(body());
        }
    } catch (const Refused &refused) {
        return refused.refusal();
    }
}

} // namespace ledger
