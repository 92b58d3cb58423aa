-- Contract-handler rights of the demo posts:
--   P01 合同管理员 (D01, 1001) drafts and views five types in 合同管理部 and both management offices;
--   P03 工程部经理 (D03, 1002) only views the engineering and purchase contracts of 工程部;
--   P10 东湖管理处主任 (D10, 1004) drafts (and views) the maintenance and parking contracts of 东湖管理处.

INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看) VALUES ('D01', 'P01', 1, 1);
INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) SELECT ID, 'D01' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) SELECT ID, 'D10' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) SELECT ID, 'D11' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK01' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK02' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK03' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'SK01' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'SK02' FROM 合同事务处理人 WHERE 部门 = 'D01' AND 岗位 = 'P01';

INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看) VALUES ('D03', 'P03', 0, 1);
INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) SELECT ID, 'D03' FROM 合同事务处理人 WHERE 部门 = 'D03' AND 岗位 = 'P03';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK01' FROM 合同事务处理人 WHERE 部门 = 'D03' AND 岗位 = 'P03';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK02' FROM 合同事务处理人 WHERE 部门 = 'D03' AND 岗位 = 'P03';

INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看) VALUES ('D10', 'P10', 1, 1);
INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) SELECT ID, 'D10' FROM 合同事务处理人 WHERE 部门 = 'D10' AND 岗位 = 'P10';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'FK01' FROM 合同事务处理人 WHERE 部门 = 'D10' AND 岗位 = 'P10';
INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) SELECT ID, 'SK02' FROM 合同事务处理人 WHERE 部门 = 'D10' AND 岗位 = 'P10';
