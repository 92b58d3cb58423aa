#pragma once
// What the report tests share: a fresh database with departments (a contract office, a branch
// region with two offices, an ended department), contract types of both categories and a leasing
// type, and builders for contracts, plans and money records.
#include "support/testdb.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QVariant>

using Fields = QList<QPair<QString, QVariant>>;

namespace reports_test {

// D01 合同管理部 (职能部门), D02 财务部, B01 华东区域 (分公司区域) with the offices M01 and M02
// (管理项目, under B01, each with a 设置管理处 row), M03 (管理项目, no parent, no office row);
// types FK1 维修 / FK2 采购 (付款合同), SK1 广告 (收款合同), ZL1 租赁合同 (收款合同).
void organisation();
void signIn(const QString &dept, const QString &post = QStringLiteral("P01"));
void contractManagementRight(const QString &dept, const QString &post = QStringLiteral("P01"));
int contract(const QString &number, const QString &dept, const QString &type, const Fields &more = {});
int plan(bool receipts, const QString &number, const QString &date, double amount);
void record(bool receipts, int planId, double amount, bool voided = false);
QString day(int offset); // today + offset as "yyyy-mm-dd"

} // namespace reports_test
