-- Submission and approval routes: the numbering rule of the contract approval file, the steps of
-- route R01, a route R02 without steps (approved at once or given a custom route), the steps the
-- custom route dialog proposes for 物资采购合同, urgency levels, a small countersign sheet, the
-- own-route flows of CG-00000002 (circulating) and TC-00000005 (refused), and the answers to the
-- two demo OA files.

INSERT INTO 编码规则 (编号, 文头, 是否部门简称, 是否含年, 是否含月, 流水号位数) VALUES ('HTSP', 'HTSP', 0, 1, 1, 4);

INSERT INTO 合同类型流转路径设置 (路径编号, 合同类型编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('R01', 'FK01', 'D02', 'P05', 1, 1, 0);
INSERT INTO 合同类型流转路径设置 (路径编号, 合同类型编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('R01', 'FK01', 'D01', 'P02', 1, 2, 0);
INSERT INTO 合同类型流转路径设置 (路径编号, 合同类型编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('R01', 'FK01', 'D01', 'P01', 0, 3, 0);

INSERT INTO 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, 印章名称, 对应行政文件编号, 对应行政文件名称, 终止日期) VALUES ('R02', '物资采购合同会签', 'FK02', 1, 0, '合同专用章', 'HTSP', '合同审批单', NULL);
INSERT INTO 合同会签路径覆盖范围 (合同会签路径编号, 部门编号, 终止日期) VALUES ('R02', 'D03', NULL);
INSERT INTO 合同会签路径覆盖范围 (合同会签路径编号, 部门编号, 终止日期) VALUES ('R02', 'D10', NULL);
INSERT INTO 合同类型流转路径设置 (路径编号, 合同类型编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES (NULL, 'FK02', 'D02', 'P05', 1, 1, 1);
INSERT INTO 合同类型流转路径设置 (路径编号, 合同类型编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES (NULL, 'FK02', 'D01', 'P01', 0, 2, 1);

INSERT INTO XZ紧急程度 (紧急程度, 序) VALUES ('一般', 1);
INSERT INTO XZ紧急程度 (紧急程度, 序) VALUES ('紧急', 2);
INSERT INTO XZ紧急程度 (紧急程度, 序) VALUES ('特急', 3);

-- The countersign sheet: with it set, contracts are submitted as OA approval files.
INSERT INTO SystemSetup (Code, Value) VALUES ('合同会签单模板', '<html><head><meta charset="utf-8"><title>合同会签单</title></head><body><h2 style="text-align:center">合同会签单</h2><p>会签单编号：《会签单编号》</p><table border="1" cellspacing="0" cellpadding="4" width="100%"><tr><td width="20%">合同名称</td><td colspan="3">《合同名称》</td></tr><tr><td>合同编号</td><td>《编号》</td><td>合同类型</td><td>《合同类型》</td></tr><tr><td>经办部门</td><td>《合同部门》</td><td>合同金额</td><td>《合同金额》</td></tr><tr><td>合同期限</td><td colspan="3">《起始日期》 至 《终止日期》</td></tr><tr><td>相关单位</td><td colspan="3">《对方单位》</td></tr><tr><td>主要条款</td><td colspan="3">《合同主要条款或要点》</td></tr></table></body></html>');
INSERT INTO SystemSetup (Code, Value) VALUES ('合同收付款计划模板', '<p>《收付款计划》</p><TABLE border="1" cellspacing="0" width="100%"><TBODY><TR><TD width=150>日期</TD><TD width=123>金额</TD><TD width=259>条件</TD></TR><TR id=计划><TD>《日期》</TD><TD align=right>《金额》</TD><TD>《条件》</TD></TR></TBODY></TABLE>');
INSERT INTO SystemSetup (Code, Value) VALUES ('合同标的模板', '<p>合同标的</p><TABLE border="1" cellspacing="0" width="100%"><TBODY><TR><TD width=150>标的名称</TD><TD width=80>单位</TD><TD width=80>数量</TD><TD width=84>单价</TD><TD width=110>金额</TD><TD width=165>备注</TD></TR><TR id=标的><TD>《标的名称》</TD><TD>《单位》</TD><TD align=right>《数量》</TD><TD align=right>《单价》</TD><TD align=right>《金额》</TD><TD>《备注》</TD></TR></TBODY></TABLE>');

-- CG-00000002 circulates on its own route, all steps at once: the finance head has agreed.
INSERT INTO 合同实际流转路径设置 (合同编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('CG-00000002', 'D10', 'P10', 1, 0, 1);
INSERT INTO 合同实际流转路径设置 (合同编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('CG-00000002', 'D02', 'P05', 1, 0, 1);
INSERT INTO 合同实际流转路径设置 (合同编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('CG-00000002', 'D01', 'P01', 0, 0, 1);
INSERT INTO 合同流转信息表 (合同编号, 环节序号, 部门编号, 岗位编号, 决策权, 意见, 同意, 日期, 审批人) VALUES ('CG-00000002', 0, 'D10', 'P10', 1, '同意采购。', 1, '2025-06-18 15:00:00', '赵强');
INSERT INTO 合同流转信息表 (合同编号, 环节序号, 部门编号, 岗位编号, 决策权, 意见, 同意, 日期, 审批人) VALUES ('CG-00000002', 0, 'D02', 'P05', 1, '预算内，同意。', 1, '2025-06-19 10:20:00', '张明');
INSERT INTO 合同流转信息表 (合同编号, 环节序号, 部门编号, 岗位编号, 决策权, 意见, 同意, 日期, 审批人) VALUES ('CG-00000002', 0, 'D01', 'P01', 0, NULL, NULL, NULL, NULL);

-- TC-00000005 was refused on its own route: it can be rebuilt.
INSERT INTO 合同实际流转路径设置 (合同编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('TC-00000005', 'D10', 'P10', 1, 0, 0);
INSERT INTO 合同实际流转路径设置 (合同编号, 部门编号, 岗位编号, 决策权, 环节序号, 单级流转) VALUES ('TC-00000005', 'D02', 'P05', 1, 1, 0);
INSERT INTO 合同流转信息表 (合同编号, 环节序号, 部门编号, 岗位编号, 决策权, 意见, 同意, 日期, 审批人) VALUES ('TC-00000005', 0, 'D10', 'P10', 1, '同意。', 1, '2025-09-02 09:00:00', '赵强');
INSERT INTO 合同流转信息表 (合同编号, 环节序号, 部门编号, 岗位编号, 决策权, 意见, 同意, 日期, 审批人) VALUES ('TC-00000005', 1, 'D02', 'P05', 1, '分成比例偏低，请重新商谈。', 0, '2025-09-05 10:30:00', '张明');

-- Answers to the two demo OA files.
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, 查阅人, 回复日期, 回复内容, 是否同意, CzyDH, updatedate) SELECT UniqueID, 'D10', 'P10', 0, 1, 1, '2025-03-03 09:15:00', '1004', '2025-03-04 10:00:00', '同意续签养护。', 1, '1004', '2025-03-04' FROM XZ文件记录 WHERE 编号 = 'HTSP202503-0001';
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, 查阅人, 回复日期, 回复内容, 是否同意, CzyDH, updatedate) SELECT UniqueID, 'D02', 'P05', 1, 1, 1, '2025-03-04 10:00:00', '1001', '2025-03-10 16:30:00', '费用在年度预算内，同意。', 1, '1004', '2025-03-10' FROM XZ文件记录 WHERE 编号 = 'HTSP202503-0001';
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, 查阅人, 回复日期, 回复内容, 是否同意, CzyDH, updatedate) SELECT UniqueID, 'D11', 'P11', 0, 1, 0, '2025-03-12 14:40:00', NULL, NULL, NULL, NULL, '1001', '2025-03-12' FROM XZ文件记录 WHERE 编号 = 'HTSP202503-0002';

UPDATE 职能部门new SET 发票领用 = 1 WHERE 职能部门编号 IN ('D01', 'D03', 'D10', 'D11');

-- WX-00000001 gets its payment plan, so that it can be submitted (as an OA approval file); a small
-- purchase of 工程部 goes along R02, which has no steps.
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废) VALUES ('WX-00000001', '2025-07-15 00:00:00', 64000, 64000, '进场后付50%', 0);
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废) VALUES ('WX-00000001', '2025-09-30 00:00:00', 64000, 64000, '验收合格后付清', 0);
INSERT INTO 合同信息 (合同编号, 流水号, 合同名称, 合同类型, 对应部门, 合同状态, 对方单位, 是否是合格供方, 合同金额, 是否含税, 约定税率, 开口合同, 合同价, 印花税率, 印花税额, 合同起始日期, 合同终止日期, 主要条款, CzyDH, updatedate)
VALUES ('CG-00000201', 201, '工程部维修工具采购合同', 'FK02', 'D03', '未提交', '华联办公用品有限公司', 0, 8600, 1, 13, 0, 8600, 0.03, 2.58, '2025-10-01', '2025-12-31', '电动工具一批，到货验收后付款。', '1002', '2025-09-20 10:00:00');
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废) VALUES ('CG-00000201', '2025-11-30 00:00:00', 8600, 8600, '到货验收后', 0);
