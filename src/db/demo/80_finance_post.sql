-- The finance head (财务部 财务主管, P05, signed in by 1001) reaches the payment and receipt windows
-- of every department's contracts: the special review right opens the contract list on all
-- departments and types. Its rights group G03 also has the About menu's items.
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('合同管理', 'D02', 'P05');
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '关于软件', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '联系我们', 1);
