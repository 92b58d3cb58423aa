-- Receipt books: the rows of two custom receipt layouts of 合同管理部 (D01), one numbered by the
-- window (合同收款单, book HTSK) and one printed on pre-numbered receipts (收款收据套打); a book
-- of 东湖管理处 (D10) shared with D01; the export numbering of 合同管理部本部.

INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理) VALUES ('D01', '收款收据套打', 93, 210, 'SKSJ', 1);

INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) SELECT ID, 10, 20, 200, 20, 2 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) SELECT ID, 10, 78, 200, 78, 1 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) SELECT ID, '收 款 收 据', 88, 6, '宋体', 16, 1 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) SELECT ID, '付款单位：', 12, 14, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) SELECT ID, '合计(大写)：', 12, 80, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) SELECT ID, '开票人：', 12, 86, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');

INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '付款人', 32, 14, 80, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '票据编号', 160, 8, 40, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '开票日期', 160, 14, 40, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '大写', 38, 80, 100, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '合计金额', 150, 80, 45, 0, '宋体', 10, 1 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '开票人', 30, 86, 30, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '收款方式', 80, 86, 30, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT ID, '备注', 120, 86, 60, 0, '宋体', 10, 0 FROM 票据自定义格式 WHERE 格式名称 IN ('合同收款单', '收款收据套打');
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) SELECT f.ID, k.内容, k.L, 24 + (n.行 - 1) * 9, k.W, n.行, '宋体', 10, 0
  FROM 票据自定义格式 f
  CROSS JOIN (SELECT '项目' AS 内容, 12 AS L, 45 AS W UNION ALL SELECT '摘要', 60, 40 UNION ALL SELECT '数量', 102, 15
              UNION ALL SELECT '单价', 119, 20 UNION ALL SELECT '金额', 141, 25 UNION ALL SELECT '税率', 168, 12
              UNION ALL SELECT '税额', 182, 18) k
  CROSS JOIN (SELECT 1 AS 行 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) n
  WHERE f.格式名称 IN ('合同收款单', '收款收据套打');

INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 入库时间) VALUES ('RK2025010', '01', '2025-03-01 09:00:00');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2025010', 'D10');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY2025010', 'RK2025010');
INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D10');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('RK2025010', '0000501');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('RK2025010', '0000502');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('RK2025010', '0000503');

UPDATE 设置管理处 SET 编号字 = 7, 起始编号 = 1 WHERE GYD_DH = 'GL01';
