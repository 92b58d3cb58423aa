#pragma once
// The approval flow of a submitted contract as the flow panel lists it: the deliveries and answers
// of its OA approval file, or the steps of its own route. Steps of departments or posts that the
// organisation tables no longer know stay in the list, shown by their codes.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace routing {

struct FlowRow {
    QString deptPost; // department name, a blank, post name
    QString who;
    QString date;
    QVariant dateStored; // the date as read, for a panel that shows it in another form
    QString opinion;
    QString result;
};

// The deliveries of the OA file numbered fileNumber: auxiliary deliveries only when public; the
// reader, else the post's holder, else "空"; "等待审批" until answered.
std::vector<FlowRow> oaFileFlow(const QString &fileNumber, const QString &acknowledged = QStringLiteral("已阅"));
// The same rows, each handed to `row` as it is read: a reading that fails on the way has handed
// over the rows before it.
void oaFileFlow(const QString &fileNumber, const QString &acknowledged, const std::function<void(const FlowRow &)> &row);
// The circulation rows of a contract on its own route, by 环节序号.
std::vector<FlowRow> contractFlow(const QString &contractNumber, const QString &acknowledged = QStringLiteral("已阅"));
// True when the contract's approval has ended with a refusal, on either road (rebuilding is offered then).
bool contractRefused(const QString &contractNumber);

} // namespace routing
