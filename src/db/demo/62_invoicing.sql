-- Invoice item settings and the tax-control key of the demo (the key is the simulator
-- taxdevice_sim; its invoices are not real):
--   two management offices, 01 东湖 (department D10) and 02 西岸 (D11), with export numbering for 01;
--   charge items with their accounts, and the settings of office 01;
--   the invoicing server, the key of D10 for office 01 (serial 661234567890, password simulator),
--   and blank paper invoices 00000001 to 00000003 in a book issued to D10.

INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号, 编号字, 起始编号) VALUES ('01', '东湖', 'D10', 101, 1);
INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('02', '西岸', 'D11');

INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6001', '主营业务收入');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('600101', '物业服务收入', '6001');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('600102', '停车服务收入', '6001');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('600103', '租赁收入', '6001');
INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('2241', '其他应付款');

INSERT INTO SETUPSFXM (DH, XM, 显示名称, 对应科目, 收费类别) VALUES ('01', '物业服务费', '物业费', '600101', '物业');
INSERT INTO SETUPSFXM (DH, XM, 显示名称, 对应科目, 收费类别) VALUES ('02', '停车服务费', '停车费', '600102', '停车');
INSERT INTO SETUPSFXM (DH, XM, 显示名称, 对应科目, 收费类别) VALUES ('03', '商铺租金', NULL, '600103', '租赁');
INSERT INTO SETUPSFXM (DH, XM, 显示名称, 对应科目, 收费类别) VALUES ('04', '装修押金', NULL, '2241', '押金');

INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '01', '600101', '3040801', '物业服务', 6);
INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '02', '600102', '3040502', '停车服务', 9);
INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率, 增值税特殊管理, 特定约束类型代码) VALUES ('01', '03', '600103', '3040502', '不动产经营租赁', 5, '按5%简易征收', '06');

INSERT INTO 开票服务器及纳税人设置 (开票服务器域名, 服务器端口号, 纳税人识别号, 纳税人名称, 纳税人地址电话, 纳税人银行账号) VALUES ('127.0.0.1', '8001', '91440300DEMO00001X', 'Kessling物业管理有限公司', '总部地址 0755-00000000', '工商银行总部支行 0000000000');
INSERT INTO 开票部门对应税控钥匙设置 (部门代号, 管理处代号, 部门名称, 开票机器地点, 税控钥匙标识, 税控钥匙密码, 税控钥匙SN, 营业地址及电话, 开户银行及账号, 打印上边距, 打印左边距) VALUES ('D10', '01', '东湖管理处', '东湖前台', 'SIMKEY01', 'simulator', '6612-3456-7890', '东湖路1号 0755-11111111', '工商银行东湖支行 1111111111', 0, 0);

INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP-DEMO-01', 'FP');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('FP-DEMO-01', '00000001');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('FP-DEMO-01', '00000002');
INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('FP-DEMO-01', '00000003');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY-DEMO-01', 'D10');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY-DEMO-01', 'FP-DEMO-01');
