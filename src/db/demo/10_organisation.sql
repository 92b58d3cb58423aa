-- Demo organisation: departments, posts, employees and menu rights.
-- Sign-ins (user / password): 1001 / 123 (two current posts), 1002 / 123 (one post, filtered
-- menu), 1004 / 123 (one current post, one ended), 1003 has left the company.

INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门');
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('02', '管理处');

INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗位');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('02', '业务岗位');

INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置, app部门类别) VALUES ('D01', '合同管理部', '合同', '01', 1, '职能部门');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置, app部门类别) VALUES ('D02', '财务部', '财务', '01', 2, '职能部门');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置, app部门类别) VALUES ('D03', '工程部', '工程', '01', 3, '职能部门');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置, app部门类别) VALUES ('D10', '东湖管理处', '东湖', '02', 10, '管理项目');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置, app部门类别) VALUES ('D11', '西岸管理处', '西岸', '02', 11, '管理项目');

INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P01', '合同管理员', 'D01', '02', '1001', 0, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P02', '合同管理部经理', 'D01', '01', NULL, 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P03', '工程部经理', 'D03', '01', '1002', 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P05', '财务主管', 'D02', '01', '1001', 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P10', '东湖管理处主任', 'D10', '01', '1004', 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P11', '西岸管理处主任', 'D11', '01', NULL, 1, '2020-01-01');

INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 英文名, 离职日期) VALUES ('1001', '123', '张明', 'Zhang Ming', NULL);
INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 英文名, 离职日期) VALUES ('1002', '123', '李华', 'Li Hua', NULL);
INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 英文名, 离职日期) VALUES ('1003', '123', '王芳', 'Wang Fang', '2024-06-30');
INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 英文名, 离职日期) VALUES ('1004', '123', '赵强', 'Zhao Qiang', NULL);

INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1001', 'P01', 1, '2020-01-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1001', 'P05', 0, '2022-03-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1002', 'P03', 1, '2020-01-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1003', 'P11', 1, '2020-01-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1004', 'P11', 1, '2020-01-01', '2023-12-31');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1004', 'P10', 1, '2024-01-01', NULL);

-- Menu rights: G01 every contract and statistics item, G02 viewing only, G03 finance.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同管理C', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同生效处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '统计查询', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同收付款统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同到期提醒', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同汇总统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同查询报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '合同印花税明细表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '退出系统', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '合同管理C', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '合同信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '合同生效处理', 0);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '统计查询', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '合同查询报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '合同到期提醒', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '退出系统', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '合同管理C', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '合同信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '统计查询', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '合同收付款统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '合同印花税明细表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '退出系统', 1);

INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G03', 'P05', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P03', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P10', 1);

-- The contract office's administrator does not want the reminder list at start.
INSERT INTO 合同提醒设置 (类型, 部门代号, 岗位代号, 提前天数, 启用提醒) VALUES ('普通合同', 'D01', 'P01', 60, 0);
