/*
 * Builds the rows every OA file test starts from. The TestDb member is constructed before the
 * constructor body runs, so the session sign-in and the department, people and post inserts all
 * land in that database. The static builders then add further rows on request. file and attachment
 * return the new row's UniqueID, which tests pass to route, to picture inserts and to attachment
 * to tie those rows to a file. File carries defaults that tests override one field at a time with
 * designated initializers.
 */
#pragma once
// What the OA file tests share: a fresh database with two departments, posts and people, a
// signed-in user (1001 on P01, department D01) and builders for OA files, routes and attachments.
#include "db/query.h"
#include "shell/signin.h"
#include "support/testdb.h"

#include <QDateTime>

struct OaFixture {
    using TestDb = testing_support::TestDb;
    // The only data member, constructed before the constructor body, so the database exists before
    // the first insert below.
    TestDb db;

    OaFixture()
    {
        // The session's user 1001, department D01 and post P01 are the same codes inserted below,
        // so the signed-in user matches a stored person who holds a stored post.
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        dept(QStringLiteral("D01"), QStringLiteral("合同管理部"));
        dept(QStringLiteral("D02"), QStringLiteral("财务部"));
        person(QStringLiteral("1001"), QStringLiteral("张明"));
        person(QStringLiteral("1002"), QStringLiteral("李华"));
        post(QStringLiteral("P01"), QStringLiteral("合同管理员"), QStringLiteral("D01"), QStringLiteral("1001"));
        post(QStringLiteral("P02"), QStringLiteral("财务主管"), QStringLiteral("D02"), QStringLiteral("1002"));
        // P03 has no holder and is stored with a NULL 工号. Reviewer texts for it end in 空.
        post(QStringLiteral("P03"), QStringLiteral("出纳"), QStringLiteral("D02"), {});
    }
    static void dept(const QString &code, const QString &name)
    {
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("职能部门名称"), name}});
    }
    static void person(const QString &id, const QString &name)
    {
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), id}, {QStringLiteral("姓名"), name}});
    }
    static void post(const QString &code, const QString &name, const QString &dept, const QString &holder)
    {
        // An empty holder becomes a NULL QVariant, not an empty string.
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), code},
                                                     {QStringLiteral("岗位名称"), name},
                                                     {QStringLiteral("职能部门代号"), dept},
                                                     {QStringLiteral("工号"), holder.isEmpty() ? QVariant() : QVariant(holder)}});
    }

    // The defaults describe a finished, consented approval file that is not a notice, sent on P01
    // by 1001. number and kind have no default, and an empty kind is written as NULL.
    struct File {
        QString number;
        QString post = QStringLiteral("P01");
        QString drafter = QStringLiteral("1001");
        QString sent = QStringLiteral("2025-03-01 10:00:00");
        QString kind;
        // templateType, body and related are QVariants so a test can store NULL in them.
        QVariant templateType = QStringLiteral("HTML");
        QVariant body;
        QVariant related;
        bool finished = true, consented = true, notice = false, approval = true;
        QString title = QStringLiteral("文件");
        QString dept = QStringLiteral("D01");
    };
    // Columns and values are listed in matching order. 是否公告 is always 0, 紧急程度 and 流转类型 are fixed,
    // an empty sent gives a NULL 发送日期, and a finished file takes its sent text as 结束日期. The
    // UniqueID the insert reports is returned through toInt.
    static int file(const File &f)
    {
        return db::insertRow(QStringLiteral("XZ文件记录"),
                             {QStringLiteral("编号"), QStringLiteral("文件类型"), QStringLiteral("审批文件"), QStringLiteral("是否通知"),
                              QStringLiteral("是否公告"), QStringLiteral("关联文件ID"), QStringLiteral("文件标题"), QStringLiteral("模板类型"),
                              QStringLiteral("文件内容"), QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("拟稿人"),
                              QStringLiteral("发送日期"), QStringLiteral("是否结束"), QStringLiteral("结束日期"), QStringLiteral("是否同意"),
                              QStringLiteral("紧急程度"), QStringLiteral("流转类型")},
                             {f.number, f.kind.isEmpty() ? QVariant() : QVariant(f.kind), f.approval ? 1 : 0, f.notice ? 1 : 0, 0, f.related,
                              f.title, f.templateType, f.body, f.dept, f.post, f.drafter, f.sent.isEmpty() ? QVariant() : QVariant(f.sent),
                              f.finished ? 1 : 0, f.finished ? QVariant(f.sent) : QVariant(), f.consented ? 1 : 0, QStringLiteral("普通"),
                              QStringLiteral("多级")},
                             QStringLiteral("UniqueID"))
            .toInt();
    }
    // Returns the string's UTF-16 code units as raw bytes, two per character in the machine's byte
    // order. decodeOaBody is tested on this form.
    static QByteArray utf16(const QString &text)
    {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    // One route row; values by column name.
    static void route(int fileId, const QString &post, QList<QPair<QString, QVariant>> fields = {})
    {
        // A post missing from 岗位信息新 tables yields an empty department, and the row then falls back
        // to D01. PX in the tests takes this path.
        const QString dept = db::scalar(QStringLiteral("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {post}).toString();
        // Prepending in reverse order puts 文件ID, 部门 and 岗位 first, ahead of the caller's fields.
        fields.prepend({QStringLiteral("岗位"), post});
        fields.prepend({QStringLiteral("部门"), dept.isEmpty() ? QStringLiteral("D01") : dept});
        fields.prepend({QStringLiteral("文件ID"), fileId});
        TestDb::insert(QStringLiteral("XZ文件流转情况"), fields);
    }
    // Returns the new attachment's UniqueID. ext and bytes may each be a NULL QVariant.
    static int attachment(int fileId, const QString &title, const QVariant &ext, const QVariant &bytes)
    {
        return db::insertRow(QStringLiteral("XZ文件附件"),
                             {QStringLiteral("行政文件ID"), QStringLiteral("附件标题"), QStringLiteral("扩展名"), QStringLiteral("附件内容")},
                             {fileId, title, ext, bytes}, QStringLiteral("UniqueID"))
            .toInt();
    }
};
