-- The budget system of the functional departments (category 01) and of the management offices
-- (02), the subjects of each expense category, a parent subject above the expense subjects, the
-- approval steps of the demo claim BX2025120031 (both decided), and one conversion-table row.

INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 费用类别, 预算, 非预算, 其他, 支出项) VALUES ('66', '期间费用', NULL, NULL, 0, 0, 0, 1);
UPDATE 财务科目 SET 上级科目代号 = '66' WHERE 科目代号 = '6601';
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 费用类别, 预算, 非预算, 其他, 支出项) VALUES ('660102', '管理费用-办公费', '6601', '管理费用', 1, 1, 1, 1);

INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('管理费用', '6601');
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('管理费用', '660102');
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('管理费用', '5401');
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('物资费用', '1403');
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('代收代付', '222101');

INSERT INTO 预算体系索引 (体系编号, 起始日期, 终止日期, 部门类别代号) VALUES ('TX01', '2024-01-01', NULL, '01');
INSERT INTO 预算体系索引 (体系编号, 起始日期, 终止日期, 部门类别代号) VALUES ('TX02', '2024-01-01', NULL, '02');
INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '6601' FROM 预算体系索引 WHERE 体系编号 IN ('TX01', 'TX02');
INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '660102' FROM 预算体系索引 WHERE 体系编号 = 'TX01';
INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '5401' FROM 预算体系索引 WHERE 体系编号 = 'TX02';
UPDATE 预算计划 SET 预算体系编号 = 'TX01' WHERE 部门代号 = 'D01';

INSERT INTO 报销单审批 (报销单ID, 部门代号, 岗位代号, 审批环节序号, 审批意见, 同意, 审批日期, 审批人) SELECT 报销单ID, 'D01', 'P02', 0, '同意支付。', 1, '2025-12-28 14:00:00', '陈经理' FROM 报销单表 WHERE 报销单编号 = 'BX2025120031';
INSERT INTO 报销单审批 (报销单ID, 部门代号, 岗位代号, 审批环节序号, 审批意见, 同意, 审批日期, 审批人) SELECT 报销单ID, 'D02', 'P05', 1, '单据齐全，同意。', 1, '2025-12-29 15:00:00', NULL FROM 报销单表 WHERE 报销单编号 = 'BX2025120031';

INSERT INTO 票据科目转换 (发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注, CzyDH, updatedate) VALUES ('01', '物业服务费', '6601', '管理费用-服务费', NULL, '1001', '2025-12-01 09:00:00');
