-- Demo data of the reports: the offices of the two management departments, and a contract in
-- performance of the contract office that ends soon and carries stamp duty.
INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号, 编号字, 起始编号) VALUES ('G10', '东湖管理处', 'D10', 10, 1);
INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号, 编号字, 起始编号) VALUES ('G11', '西岸管理处', 'D11', 11, 1);
INSERT INTO 合同信息 (合同编号, 流水号, 合同名称, 合同类型, 对应部门, 合同状态, 对方单位, 是否是合格供方, 合同金额, 是否含税, 约定税率, 开口合同, 合同价, 印花税率, 印花税额, 合同起始日期, 合同终止日期, 合同签订日期, 合同生效日期, 主要条款, 签约人, CzyDH, updatedate)
VALUES ('WX-00000070', 70, '合同管理部办公室空调维修合同', 'FK01', 'D01', '履行中', '凉风机电工程有限公司', 0, 24000, 1, 9, 0, 24000, 0.03, 7.2, '2025-01-01', '2026-01-31', '2024-12-20', '2025-01-01', '办公室空调年度维修。', '张明', '1001', '2024-12-20 10:00:00');
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废) VALUES ('WX-00000070', '2025-06-30', 12000, 12000, '上半年维修完成', 0);
INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废) VALUES ('WX-00000070', '2026-01-31', 12000, 12000, '全年维修完成', 0);
