-- The payment plans of the approved contracts of 合同管理部 waiting to be signed, as they were
-- submitted with them: a closed contract goes into force only with a plan that adds up to its
-- amount.
--   FW-00000003 (36000): two instalments of 18000;
--   FW-00000021 (24000): four quarterly instalments of 6000.
-- A contract that has a payment plan already, or no longer waits for its signing, is left alone.
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)
SELECT C.合同编号, P.日期, P.金额, P.金额, P.条件, 0 FROM 合同信息 C INNER JOIN (
  SELECT 'FW-00000003' AS 合同编号, '2026-02-28 00:00:00' AS 日期, 18000 AS 金额, '档案扫描著录过半' AS 条件
  UNION ALL SELECT 'FW-00000003', '2026-08-31 00:00:00', 18000, '全部档案电子化归档验收后'
  UNION ALL SELECT 'FW-00000021', '2025-12-31 00:00:00', 6000, '第一季度巡检完成后'
  UNION ALL SELECT 'FW-00000021', '2026-03-31 00:00:00', 6000, '第二季度巡检完成后'
  UNION ALL SELECT 'FW-00000021', '2026-06-30 00:00:00', 6000, '第三季度巡检完成后'
  UNION ALL SELECT 'FW-00000021', '2026-09-30 00:00:00', 6000, '第四季度巡检完成后') P ON P.合同编号 = C.合同编号
WHERE RTRIM(C.合同状态) IN ('审批通过', '签约中')
  AND NOT EXISTS (SELECT L.ID FROM 合同付款计划表 L WHERE L.合同编号 = C.合同编号);
