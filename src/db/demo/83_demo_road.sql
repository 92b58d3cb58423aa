-- The demo road as the README tells it, each sign-in on contracts of its own:
--   every counterparty of the demo's payable contracts has a registered payee account (报销银行账户表),
--   and the payable contracts in force name their counterparty's account, so that a bank transfer
--   on each of them pays its own counterparty;
--   GG-00000004 (东湖管理处, in force) has its receipt plan: 5000 a quarter, 2025 to 2027;
--   the receipt of 500 on GG-00000102 that was voided is what a void in the program leaves: a
--   voided bill, and no receipt record;
--   FW-00000021 was approved through its OA approval file HTSP202509-0021, which is also its
--   related file, as a submission on the OA road leaves a contract;
--   the engineering manager's rights group (G02) has the About menu's items, as the other groups do.
-- Each statement leaves alone what an existing demo database already holds.

INSERT INTO 报销银行账户表 (账户类别, 开户人名称, 开户银行名称, 开户银行账号)
SELECT A.类别, A.名称, A.银行, A.账号 FROM (
  SELECT '对公' AS 类别, '青禾园林工程有限公司' AS 名称, '工商银行东湖支行' AS 银行, '6222020200112233445' AS 账号
  UNION ALL SELECT '对公', '凉风机电工程有限公司', '建设银行天河支行', '4400150066778899001'
  UNION ALL SELECT '对公', '卓信档案信息技术有限公司', '中国银行东城支行', '6216610200004455667'
  UNION ALL SELECT '对公', '恒声视听系统工程有限公司', '建设银行东城支行', '6217000010002233445'
  UNION ALL SELECT '对公', '恒升电梯服务有限公司', '建设银行西岸支行', '6217003300998877665') A
WHERE NOT EXISTS (SELECT B.ID FROM 报销银行账户表 B WHERE B.开户人名称 = A.名称 AND B.开户银行账号 = A.账号);

-- The counterparty's registered account on the payable contracts in force.
INSERT INTO 合同相关方设置 (合同id, 单位属性, 单位名称)
SELECT C.ID, '乙方', C.对方单位 FROM 合同信息 C
WHERE C.合同编号 = 'WX-00000070' AND NOT EXISTS (SELECT P.ID FROM 合同相关方设置 P WHERE P.合同id = C.ID);
UPDATE 合同相关方设置 SET
  开户行 = (SELECT MIN(B.开户银行名称) FROM 报销银行账户表 B WHERE B.开户人名称 = 合同相关方设置.单位名称),
  银行账号 = (SELECT MIN(B.开户银行账号) FROM 报销银行账户表 B WHERE B.开户人名称 = 合同相关方设置.单位名称
                AND B.开户银行名称 = (SELECT MIN(B2.开户银行名称) FROM 报销银行账户表 B2 WHERE B2.开户人名称 = 合同相关方设置.单位名称))
WHERE 开户行 IS NULL AND 银行账号 IS NULL
  AND 合同id IN (SELECT ID FROM 合同信息 WHERE 合同编号 IN ('FW-00000101', 'WX-00000103', 'CG-00000104', 'CG-00000105', 'FW-00000106', 'WX-00000070'))
  AND EXISTS (SELECT B.ID FROM 报销银行账户表 B WHERE B.开户人名称 = 合同相关方设置.单位名称);
UPDATE 合同信息 SET
  对方开户行 = (SELECT MIN(P.开户行) FROM 合同相关方设置 P WHERE P.合同id = 合同信息.ID AND P.单位名称 = 合同信息.对方单位),
  对方帐号 = (SELECT MIN(P.银行账号) FROM 合同相关方设置 P WHERE P.合同id = 合同信息.ID AND P.单位名称 = 合同信息.对方单位)
WHERE 对方开户行 IS NULL AND 对方帐号 IS NULL
  AND 合同编号 IN ('FW-00000101', 'WX-00000103', 'CG-00000104', 'CG-00000105', 'FW-00000106', 'WX-00000070');

INSERT INTO 合同收款计划表 (合同编号, 收款日期, 收款金额, 余额, 收款条件)
SELECT 'GG-00000004', Q.日期, 5000, 5000, Q.条件 FROM (
  SELECT '2025-03-31 00:00:00' AS 日期, '2025年第一季度经营费' AS 条件
  UNION ALL SELECT '2025-06-30 00:00:00', '2025年第二季度经营费'
  UNION ALL SELECT '2025-09-30 00:00:00', '2025年第三季度经营费'
  UNION ALL SELECT '2025-12-31 00:00:00', '2025年第四季度经营费'
  UNION ALL SELECT '2026-03-31 00:00:00', '2026年第一季度经营费'
  UNION ALL SELECT '2026-06-30 00:00:00', '2026年第二季度经营费'
  UNION ALL SELECT '2026-09-30 00:00:00', '2026年第三季度经营费'
  UNION ALL SELECT '2026-12-31 00:00:00', '2026年第四季度经营费'
  UNION ALL SELECT '2027-03-31 00:00:00', '2027年第一季度经营费'
  UNION ALL SELECT '2027-06-30 00:00:00', '2027年第二季度经营费'
  UNION ALL SELECT '2027-09-30 00:00:00', '2027年第三季度经营费'
  UNION ALL SELECT '2027-12-31 00:00:00', '2027年第四季度经营费') Q
WHERE NOT EXISTS (SELECT P.ID FROM 合同收款计划表 P WHERE P.合同编号 = 'GG-00000004');

-- The voided receipt of GG-00000102: its bill voided, its record gone.
INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号, 管理处, 开票日期, 开票人, 付款人, 税号, 金额, 税额, 预开, 收款日期, 收款人, 收款方式, 合同编号, 无需打印票据, 作废日期, 作废原因, 作废人)
SELECT 'RK2025001', '0000097', 'D01', 'GL01', '2025-09-29 14:42:00', '张明', '东方广告传媒有限公司', '91310000MA1K000002', 500, 57.52, 0, '2025-09-29 00:00:00', '张明', '现金', 'GG-00000102', 1, '2025-09-29 14:50:00', '信息出错', '张明'
WHERE EXISTS (SELECT R.合同收款计划ID FROM 合同收款记录 R INNER JOIN 合同收款计划表 P ON R.合同收款计划ID = P.ID
              WHERE P.合同编号 = 'GG-00000102' AND R.作废 = 1 AND R.收款金额 = 500)
  AND NOT EXISTS (SELECT B.ID FROM 票据 B WHERE B.入库单编号 = 'RK2025001' AND B.票据编号 = '0000097');
INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 应税科目, 不含税单价, 不含税金额, 非日常)
SELECT B.票据编号, B.入库单编号, B.ID, '广告位经营费', '2025年第三季度补收', '季', 1, 500, 500, 0.13, 57.52, '6051', '101', '22210101', 442.477876, 442.48, 1
FROM 票据 B WHERE B.入库单编号 = 'RK2025001' AND B.票据编号 = '0000097'
  AND NOT EXISTS (SELECT L.ID FROM 票据开票数据 L WHERE L.票据ID = B.ID);
DELETE FROM 合同收款记录 WHERE 作废 = 1 AND 收款金额 = 500
  AND 合同收款计划ID IN (SELECT ID FROM 合同收款计划表 WHERE 合同编号 = 'GG-00000102');

-- FW-00000021's approval file, answered by the finance head and the contract office's manager.
INSERT INTO XZ文件记录 (编号, 文头, 年, 月, 日, 流水号, 文件类型, 审批文件, 是否通知, 是否公告, 文件标题, 模板类型, 文件内容, 部门, 岗位, 拟稿人, 拟稿日期, 是否发送, 发送日期, 是否作废, 是否结束, 结束日期, 是否同意, 紧急程度, 流转类型, 对应合同编号, CzyDH, updatedate)
SELECT 'HTSP202509-0021', 'HTSP', 2025, 9, 2, 21, 'HTSP', 1, 0, 0, '合同管理部会议室音视频设备维保合同', 'HTML', X'3C00680074006D006C003E003C0062006F00640079003E003C00680033003E0008540C54A17B0674E8901A4FAE8BA45BF397C6899198BE8B0759F47EDD4F08540C54A15B79623C002F00680033003E003C0070003E0008540C54167FF7531AFF460057002D00300030003000300030003000320031003C002F0070003E003C0070003E0008540C54D1919D981AFF320034002C003000300030002E003000300043510CFF1F675096004E745E3C002F0070003E003C0070003E001A4FAE8BA45BF397C6899198BE8B0759635BA65EE15DC0680E4E45659C96F47EEE4F02303C002F0070003E003C002F0062006F00640079003E003C002F00680074006D006C003E00', 'D01', 'P01', '1001', '2025-09-02', 1, '2025-09-02 10:00:00', 0, 1, '2025-09-10 16:30:00', 1, '一般', '多级', 'FW-00000021', '1001', '2025-09-02 10:00:00'
WHERE EXISTS (SELECT C.ID FROM 合同信息 C WHERE C.合同编号 = 'FW-00000021' AND C.行政审批编号 = 'HTSP202509-0021')
  AND NOT EXISTS (SELECT F.UniqueID FROM XZ文件记录 F WHERE F.编号 = 'HTSP202509-0021');
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, 查阅人, 回复日期, 回复内容, 是否同意, CzyDH, updatedate)
SELECT F.UniqueID, S.部门, S.岗位, S.顺序, 1, 1, S.送达, S.查阅人, S.回复, S.内容, 1, S.查阅人, S.回复 FROM XZ文件记录 F CROSS JOIN (
  SELECT 'D02' AS 部门, 'P05' AS 岗位, 1 AS 顺序, '2025-09-02 10:00:00' AS 送达, '1001' AS 查阅人, '2025-09-05 10:00:00' AS 回复, '费用在年度预算内，同意。' AS 内容
  UNION ALL SELECT 'D01', 'P02', 2, '2025-09-05 10:00:00', '1001', '2025-09-10 16:30:00', '同意签订。') S
WHERE F.编号 = 'HTSP202509-0021' AND NOT EXISTS (SELECT R.文件ID FROM XZ文件流转情况 R WHERE R.文件ID = F.UniqueID);
UPDATE 合同信息 SET 关联起草文件编号 = 行政审批编号
WHERE 合同编号 = 'FW-00000021' AND 关联起草文件编号 IS NULL AND 行政审批编号 = 'HTSP202509-0021';

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom)
SELECT 'G02', M.FormName, 1 FROM (SELECT '关于软件' AS FormName UNION ALL SELECT '联系我们') M
WHERE NOT EXISTS (SELECT G.FormName FROM GroupPrivilege G WHERE G.GroupID = 'G02' AND G.FormName = M.FormName);
