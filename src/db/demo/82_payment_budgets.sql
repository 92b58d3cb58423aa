-- What a payment of each payable contract type needs in every department that has them:
--   the input tax subject 222101 (under 2221 应交税费) is offered by the subject picker beside the
--   expense subjects of 管理费用 and 物资费用, so that a taxed invoice gets its tax subject;
--   the budget systems hold the subjects of the types (5401 工程维修, 1403 物资采购, 6601 and
--   660102 服务外包) and the tax subject;
--   approved budgets of 2025 to 2030 for 合同管理部 (D01), 工程部 (D03), 东湖管理处 (D10) and
--   西岸管理处 (D11), 20000 a month on each subject of their budget system (6601 of 合同管理部
--   keeps 8000 a month);
--   the claim rule of 物资费用 for the management offices (finance alone).

INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 费用类别, 预算, 非预算, 其他, 支出项) VALUES ('2221', '应交税费', NULL, NULL, 0, 0, 0, 0);
UPDATE 财务科目 SET 上级科目代号 = '2221' WHERE 科目代号 = '222101';
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('管理费用', '222101');
INSERT INTO 科目类别对应科目 (类别, 科目代号) VALUES ('物资费用', '222101');

INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '5401' FROM 预算体系索引 WHERE 体系编号 = 'TX01';
INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '1403' FROM 预算体系索引 WHERE 体系编号 IN ('TX01', 'TX02');
INSERT INTO 预算体系明细表 (体系ID, 明细科目代号) SELECT ID, '222101' FROM 预算体系索引 WHERE 体系编号 IN ('TX01', 'TX02');

INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2025-D03', 'D03', '2025', 1, '2024-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2025-D10', 'D10', '2025', 1, '2024-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2025-D11', 'D11', '2025', 1, '2024-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2026-D03', 'D03', '2026', 1, '2025-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2026-D10', 'D10', '2026', 1, '2025-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2026-D11', 'D11', '2026', 1, '2025-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2027-D03', 'D03', '2027', 1, '2026-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2027-D10', 'D10', '2027', 1, '2026-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2027-D11', 'D11', '2027', 1, '2026-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2028-D01', 'D01', '2028', 1, '2027-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2028-D03', 'D03', '2028', 1, '2027-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2028-D10', 'D10', '2028', 1, '2027-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2028-D11', 'D11', '2028', 1, '2027-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2029-D01', 'D01', '2029', 1, '2028-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2029-D03', 'D03', '2029', 1, '2028-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2029-D10', 'D10', '2029', 1, '2028-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2029-D11', 'D11', '2029', 1, '2028-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2030-D01', 'D01', '2030', 1, '2029-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2030-D03', 'D03', '2030', 1, '2029-12-20', 'TX01');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2030-D10', 'D10', '2030', 1, '2029-12-20', 'TX02');
INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期, 预算体系编号) VALUES ('YS2030-D11', 'D11', '2030', 1, '2029-12-20', 'TX02');

INSERT INTO 预算详细 (计划编号, 科目代码, 一月, 二月, 三月, 四月, 五月, 六月, 七月, 八月, 九月, 十月, 十一月, 十二月, 数据来源)
SELECT P.计划编号, S.科目, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, '支出预算'
  FROM 预算计划 P
  CROSS JOIN (SELECT '6601' AS 科目 UNION ALL SELECT '660102' UNION ALL SELECT '5401' UNION ALL SELECT '1403') S
  WHERE P.部门代号 IN ('D01', 'D03') AND P.预算体系编号 = 'TX01'
    AND NOT EXISTS (SELECT D.科目代码 FROM 预算详细 D WHERE D.计划编号 = P.计划编号 AND D.科目代码 = S.科目);
UPDATE 预算详细 SET 一月 = 8000, 二月 = 8000, 三月 = 8000, 四月 = 8000, 五月 = 8000, 六月 = 8000, 七月 = 8000, 八月 = 8000, 九月 = 8000, 十月 = 8000, 十一月 = 8000, 十二月 = 8000
  WHERE 科目代码 = '6601' AND 计划编号 IN ('YS2028-D01', 'YS2029-D01', 'YS2030-D01');
INSERT INTO 预算详细 (计划编号, 科目代码, 一月, 二月, 三月, 四月, 五月, 六月, 七月, 八月, 九月, 十月, 十一月, 十二月, 数据来源)
SELECT P.计划编号, S.科目, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, '支出预算'
  FROM 预算计划 P
  CROSS JOIN (SELECT '6601' AS 科目 UNION ALL SELECT '5401' UNION ALL SELECT '1403') S
  WHERE P.部门代号 IN ('D10', 'D11') AND P.预算体系编号 = 'TX02';

INSERT INTO 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, 本部门主管审批) VALUES ('BX04', '管理处物资费用报销', '02', '物资费用', 0, 1000000, 0);
INSERT INTO 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号) SELECT ID, 1, 'D02', 'P05' FROM 报销审批路径设置 WHERE 审批路径代号 = 'BX04';
