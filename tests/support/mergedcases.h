#pragma once
// The cases over which every reader of what a contract and a supplement merged into it have taken
// and can still take is compared with the lines that can take money: the supplement's state, its
// sign, its category, money moved on its line while it was in force, its lines written off at its
// end (余款勾销), and its main contract's state (in force, or suspended with the supplement's own
// window). Each table is a QTest _data table.
#include <QString>
#include <QStringList>

namespace testing_support {

// Every state a supplement stands in, from the draft to voided.
QStringList supplementStates();
// Whether a supplement in the state has taken effect: in force, or suspended, ended or fulfilled
// since, the money moved on it kept.
bool tookEffect(const QString &state);

// The money windows' table, the supplement's line planned as it stands: columns state (QString),
// amount (int, the supplement's and its line's), sameCategory (bool, of its main contract's
// category), movedBefore (double, on its line while it was in force), writtenOff (bool), mainState
// (QString).
void addMoneyWindowCases();

// The lists' and reports' table, with lines saved before the supplement changed: columns state,
// amount (int, the supplement's as stored now), lineAmount (int, its line's as saved), receives
// (bool, the supplement is a 收款合同 now), receiptLine (bool, its line is a receipt line),
// writtenOff (bool), mainState (QString). The main contract pays.
void addListCases();

} // namespace testing_support
