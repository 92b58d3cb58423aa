-- Tables and indexes of the contract management program for SQL Server.
-- Generated from the schema source (src/db/schema/*.tables) by contracts_schema; do not edit.
-- Tables that already exist in the shared database are left as they are.

IF OBJECT_ID(N'dbo.员工档案', N'U') IS NULL
CREATE TABLE dbo.[员工档案] (
  [工号] nvarchar(20) NOT NULL,
  [帐号密码] nvarchar(50) NULL,
  [姓名] nvarchar(50) NULL,
  [英文名] nvarchar(50) NULL,
  [离职日期] date NULL,
  CONSTRAINT [PK_员工档案] PRIMARY KEY ([工号])
);
GO

IF OBJECT_ID(N'dbo.岗位员工new', N'U') IS NULL
CREATE TABLE dbo.[岗位员工new] (
  [员工代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL,
  [主要岗位] bit NULL,
  [入岗日期] date NULL,
  [离岗日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_岗位员工new_员工代号')
CREATE INDEX [IX_岗位员工new_员工代号] ON dbo.[岗位员工new] ([员工代号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_岗位员工new_岗位代号_入岗日期')
CREATE INDEX [IX_岗位员工new_岗位代号_入岗日期] ON dbo.[岗位员工new] ([岗位代号], [入岗日期]);
GO

IF OBJECT_ID(N'dbo.岗位信息new', N'U') IS NULL
CREATE TABLE dbo.[岗位信息new] (
  [岗位代号] nvarchar(20) NOT NULL,
  [岗位名称] nvarchar(100) NULL,
  [职能部门代号] nvarchar(20) NULL,
  [岗位类别代号] nvarchar(20) NULL,
  [工号] nvarchar(20) NULL,
  [部门主管] bit NULL,
  [起始日期] date NULL,
  [终止日期] date NULL,
  [终止原因] nvarchar(200) NULL,
  CONSTRAINT [PK_岗位信息new] PRIMARY KEY ([岗位代号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_岗位信息new_职能部门代号_部门主管')
CREATE INDEX [IX_岗位信息new_职能部门代号_部门主管] ON dbo.[岗位信息new] ([职能部门代号], [部门主管]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_岗位信息new_工号')
CREATE INDEX [IX_岗位信息new_工号] ON dbo.[岗位信息new] ([工号]);
GO

IF OBJECT_ID(N'dbo.职能部门new', N'U') IS NULL
CREATE TABLE dbo.[职能部门new] (
  [职能部门编号] nvarchar(20) NOT NULL,
  [职能部门名称] nvarchar(100) NULL,
  [简称] nvarchar(20) NULL,
  [职能部门类别代号] nvarchar(20) NULL,
  [终止日期] date NULL,
  [非日常] bit NULL,
  [显示协调位置] int NULL,
  [发票领用] int NULL,
  [app部门类别] nvarchar(20) NULL,
  CONSTRAINT [PK_职能部门new] PRIMARY KEY ([职能部门编号])
);
GO

IF OBJECT_ID(N'dbo.岗位类别', N'U') IS NULL
CREATE TABLE dbo.[岗位类别] (
  [岗位类别编号] nvarchar(20) NOT NULL,
  [岗位类别名称] nvarchar(50) NULL,
  CONSTRAINT [PK_岗位类别] PRIMARY KEY ([岗位类别编号])
);
GO

IF OBJECT_ID(N'dbo.职能部门类别', N'U') IS NULL
CREATE TABLE dbo.[职能部门类别] (
  [部门类别代号] nvarchar(20) NOT NULL,
  [部门类别名称] nvarchar(50) NULL,
  CONSTRAINT [PK_职能部门类别] PRIMARY KEY ([部门类别代号])
);
GO

IF OBJECT_ID(N'dbo.权限委托设置', N'U') IS NULL
CREATE TABLE dbo.[权限委托设置] (
  [岗位] nvarchar(20) NOT NULL,
  [受委托岗位] nvarchar(20) NOT NULL,
  [委托类型] nvarchar(20) NULL,
  [委托开始日期] datetime NULL,
  [委托结束日期] datetime NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_权限委托设置_受委托岗位_委托类型')
CREATE INDEX [IX_权限委托设置_受委托岗位_委托类型] ON dbo.[权限委托设置] ([受委托岗位], [委托类型]);
GO

IF OBJECT_ID(N'dbo.岗位权限设置', N'U') IS NULL
CREATE TABLE dbo.[岗位权限设置] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [组代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL,
  [授权] bit NULL,
  CONSTRAINT [PK_岗位权限设置] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_岗位权限设置_岗位代号_授权')
CREATE INDEX [IX_岗位权限设置_岗位代号_授权] ON dbo.[岗位权限设置] ([岗位代号], [授权]);
GO

IF OBJECT_ID(N'dbo.GroupPrivilege', N'U') IS NULL
CREATE TABLE dbo.[GroupPrivilege] (
  [GroupID] nvarchar(20) NOT NULL,
  [FormName] nvarchar(50) NOT NULL,
  [Popedom] bit NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_GroupPrivilege_GroupID_FormName')
CREATE INDEX [IX_GroupPrivilege_GroupID_FormName] ON dbo.[GroupPrivilege] ([GroupID], [FormName]);
GO

IF OBJECT_ID(N'dbo.专项审核权限表', N'U') IS NULL
CREATE TABLE dbo.[专项审核权限表] (
  [类型] nvarchar(20) NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_专项审核权限表_类型_部门代号_岗位代号')
CREATE INDEX [IX_专项审核权限表_类型_部门代号_岗位代号] ON dbo.[专项审核权限表] ([类型], [部门代号], [岗位代号]);
GO

IF OBJECT_ID(N'dbo.合同事务处理人', N'U') IS NULL
CREATE TABLE dbo.[合同事务处理人] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [部门] nvarchar(20) NOT NULL,
  [岗位] nvarchar(20) NOT NULL,
  [起草] bit NULL,
  [查看] bit NULL,
  CONSTRAINT [PK_合同事务处理人] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同事务处理人_部门_岗位')
CREATE INDEX [IX_合同事务处理人_部门_岗位] ON dbo.[合同事务处理人] ([部门], [岗位]);
GO

IF OBJECT_ID(N'dbo.合同事务处理人覆盖部门', N'U') IS NULL
CREATE TABLE dbo.[合同事务处理人覆盖部门] (
  [处理人ID] int NOT NULL,
  [部门] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同事务处理人覆盖部门_处理人ID')
CREATE INDEX [IX_合同事务处理人覆盖部门_处理人ID] ON dbo.[合同事务处理人覆盖部门] ([处理人ID]);
GO

IF OBJECT_ID(N'dbo.合同事务处理人合同类型授权', N'U') IS NULL
CREATE TABLE dbo.[合同事务处理人合同类型授权] (
  [处理人ID] int NOT NULL,
  [合同类型] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同事务处理人合同类型授权_处理人ID')
CREATE INDEX [IX_合同事务处理人合同类型授权_处理人ID] ON dbo.[合同事务处理人合同类型授权] ([处理人ID]);
GO

IF OBJECT_ID(N'dbo.上级部门new', N'U') IS NULL
CREATE TABLE dbo.[上级部门new] (
  [职能部门编号] nvarchar(20) NOT NULL,
  [上级部门编号] nvarchar(20) NULL,
  [起始日期] date NULL,
  [终止日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_上级部门new_职能部门编号_起始日期')
CREATE INDEX [IX_上级部门new_职能部门编号_起始日期] ON dbo.[上级部门new] ([职能部门编号], [起始日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_上级部门new_上级部门编号')
CREATE INDEX [IX_上级部门new_上级部门编号] ON dbo.[上级部门new] ([上级部门编号]);
GO

IF OBJECT_ID(N'dbo.非日常部门权限', N'U') IS NULL
CREATE TABLE dbo.[非日常部门权限] (
  [工号] nvarchar(20) NOT NULL,
  [权限] bit NULL,
  [终止日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_非日常部门权限_工号')
CREATE INDEX [IX_非日常部门权限_工号] ON dbo.[非日常部门权限] ([工号]);
GO

IF OBJECT_ID(N'dbo.合同提醒设置', N'U') IS NULL
CREATE TABLE dbo.[合同提醒设置] (
  [类型] nvarchar(20) NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL,
  [提前天数] int NULL,
  [启用提醒] bit NULL,
  CONSTRAINT [PK_合同提醒设置] PRIMARY KEY ([类型], [部门代号], [岗位代号])
);
GO

IF OBJECT_ID(N'dbo.SystemSetup', N'U') IS NULL
CREATE TABLE dbo.[SystemSetup] (
  [Code] nvarchar(50) NOT NULL,
  [Value] nvarchar(max) NULL,
  CONSTRAINT [PK_SystemSetup] PRIMARY KEY ([Code])
);
GO

IF OBJECT_ID(N'dbo.合同信息附件', N'U') IS NULL
CREATE TABLE dbo.[合同信息附件] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同ID] int NOT NULL,
  [名称] nvarchar(260) NULL,
  [类别] nvarchar(20) NULL,
  [附件] varbinary(max) NULL,
  CONSTRAINT [PK_合同信息附件] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息附件_合同ID')
CREATE INDEX [IX_合同信息附件_合同ID] ON dbo.[合同信息附件] ([合同ID]);
GO

IF OBJECT_ID(N'dbo.合同信息', N'U') IS NULL
CREATE TABLE dbo.[合同信息] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [流水号] int NULL,
  [年份] nvarchar(4) NULL,
  [合同名称] nvarchar(200) NULL,
  [合同类型] nvarchar(20) NULL,
  [对应部门] nvarchar(20) NULL,
  [合同状态] nvarchar(20) NULL,
  [对方单位] nvarchar(200) NULL,
  [合格供方代码] nvarchar(30) NULL,
  [对方开户行] nvarchar(100) NULL,
  [对方帐号] nvarchar(50) NULL,
  [对方税号] nvarchar(30) NULL,
  [是否是合格供方] bit NULL,
  [合同金额] decimal(19,4) NULL,
  [是否含税] bit NULL,
  [约定税率] decimal(9,4) NULL,
  [开口合同] bit NULL,
  [合同价] decimal(19,4) NULL,
  [印花税率] decimal(9,4) NULL,
  [印花税额] decimal(19,4) NULL,
  [印花税申报日期] date NULL,
  [印花税结算] bit NULL,
  [合同起始日期] date NULL,
  [合同终止日期] date NULL,
  [合同期限] int NULL,
  [字] nvarchar(4) NULL,
  [主要条款] nvarchar(max) NULL,
  [对方签约人] nvarchar(50) NULL,
  [签约人] nvarchar(50) NULL,
  [对方电话] nvarchar(50) NULL,
  [本方电话] nvarchar(50) NULL,
  [关联起草文件编号] nvarchar(50) NULL,
  [提交日期] datetime NULL,
  [行政审批编号] nvarchar(50) NULL,
  [流转结束日期] datetime NULL,
  [流转通过] bit NULL,
  [合同签订日期] date NULL,
  [合同生效日期] date NULL,
  [合同中止日期] date NULL,
  [中止原因] nvarchar(500) NULL,
  [中止类别] nvarchar(20) NULL,
  [作废日期] date NULL,
  [对应续约合同编号] nvarchar(100) NULL,
  [合同续签] bit NULL,
  [余款勾销] bit NULL,
  [违约金处理方式] nvarchar(20) NULL,
  [违约金] decimal(19,4) NULL,
  [违约金收付日期] date NULL,
  [补充] bit NULL,
  [主合同编号] nvarchar(100) NULL,
  [收付款计划合并] bit NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  [中止日期] date NULL,
  CONSTRAINT [PK_合同信息] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_合同信息_合同编号')
CREATE UNIQUE INDEX [UX_合同信息_合同编号] ON dbo.[合同信息] ([合同编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_对应部门_流水号')
CREATE INDEX [IX_合同信息_对应部门_流水号] ON dbo.[合同信息] ([对应部门], [流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_年份_流水号')
CREATE INDEX [IX_合同信息_年份_流水号] ON dbo.[合同信息] ([年份], [流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_流水号')
CREATE INDEX [IX_合同信息_流水号] ON dbo.[合同信息] ([流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_合同类型')
CREATE INDEX [IX_合同信息_合同类型] ON dbo.[合同信息] ([合同类型]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_合同状态')
CREATE INDEX [IX_合同信息_合同状态] ON dbo.[合同信息] ([合同状态]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_主合同编号')
CREATE INDEX [IX_合同信息_主合同编号] ON dbo.[合同信息] ([主合同编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_对应续约合同编号')
CREATE INDEX [IX_合同信息_对应续约合同编号] ON dbo.[合同信息] ([对应续约合同编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_行政审批编号_流转结束日期')
CREATE INDEX [IX_合同信息_行政审批编号_流转结束日期] ON dbo.[合同信息] ([行政审批编号], [流转结束日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_合同终止日期')
CREATE INDEX [IX_合同信息_合同终止日期] ON dbo.[合同信息] ([合同终止日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同信息_合同状态_合同终止日期')
CREATE INDEX [IX_合同信息_合同状态_合同终止日期] ON dbo.[合同信息] ([合同状态], [合同终止日期]);
GO

IF OBJECT_ID(N'dbo.合同生效记录', N'U') IS NULL
CREATE TABLE dbo.[合同生效记录] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同ID] int NOT NULL,
  [记录方式] nvarchar(20) NULL,
  [记录时间] datetime NULL,
  CONSTRAINT [PK_合同生效记录] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_合同生效记录_合同ID')
CREATE UNIQUE INDEX [UX_合同生效记录_合同ID] ON dbo.[合同生效记录] ([合同ID]);
GO

IF OBJECT_ID(N'dbo.合同类型', N'U') IS NULL
CREATE TABLE dbo.[合同类型] (
  [合同类型编号] nvarchar(20) NOT NULL,
  [合同类型] nvarchar(50) NULL,
  [合同类别] nvarchar(10) NULL,
  [字] nvarchar(10) NULL,
  [公用] bit NULL,
  [印花税率] decimal(9,4) NULL,
  [单级流转] bit NULL,
  [部门主管审批] bit NULL,
  [对应科目] nvarchar(30) NULL,
  CONSTRAINT [PK_合同类型] PRIMARY KEY ([合同类型编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同类型_合同类型')
CREATE INDEX [IX_合同类型_合同类型] ON dbo.[合同类型] ([合同类型]);
GO

IF OBJECT_ID(N'dbo.合同使用部门设置', N'U') IS NULL
CREATE TABLE dbo.[合同使用部门设置] (
  [部门] nvarchar(20) NOT NULL,
  [合同类型编号] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_合同使用部门设置] PRIMARY KEY ([部门], [合同类型编号])
);
GO

IF OBJECT_ID(N'dbo.合同相关方设置', N'U') IS NULL
CREATE TABLE dbo.[合同相关方设置] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同id] int NOT NULL,
  [单位属性] nvarchar(20) NOT NULL,
  [单位名称] nvarchar(200) NOT NULL,
  [合格供方编号] nvarchar(30) NULL,
  [开户行] nvarchar(100) NULL,
  [银行账号] nvarchar(50) NULL,
  [税号] nvarchar(30) NULL,
  CONSTRAINT [PK_合同相关方设置] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同相关方设置_合同id')
CREATE INDEX [IX_合同相关方设置_合同id] ON dbo.[合同相关方设置] ([合同id]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同相关方设置_单位名称')
CREATE INDEX [IX_合同相关方设置_单位名称] ON dbo.[合同相关方设置] ([单位名称]);
GO

IF OBJECT_ID(N'dbo.单位属性设置', N'U') IS NULL
CREATE TABLE dbo.[单位属性设置] (
  [单位属性] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_单位属性设置] PRIMARY KEY ([单位属性])
);
GO

IF OBJECT_ID(N'dbo.合同标的表', N'U') IS NULL
CREATE TABLE dbo.[合同标的表] (
  [标的ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [标的名称] nvarchar(100) NULL,
  [单位] nvarchar(20) NULL,
  [数量] decimal(18,4) NULL,
  [单价] decimal(19,6) NULL,
  [金额] decimal(19,4) NULL,
  [备注] nvarchar(500) NULL,
  CONSTRAINT [PK_合同标的表] PRIMARY KEY ([标的ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同标的表_合同编号_标的ID')
CREATE INDEX [IX_合同标的表_合同编号_标的ID] ON dbo.[合同标的表] ([合同编号], [标的ID]);
GO

IF OBJECT_ID(N'dbo.供方信息', N'U') IS NULL
CREATE TABLE dbo.[供方信息] (
  [供应商编号] nvarchar(30) NOT NULL,
  [供应商名称] nvarchar(200) NULL,
  [合格供方] bit NULL,
  [结束日期] date NULL,
  CONSTRAINT [PK_供方信息] PRIMARY KEY ([供应商编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_供方信息_供应商名称')
CREATE INDEX [IX_供方信息_供应商名称] ON dbo.[供方信息] ([供应商名称]);
GO

IF OBJECT_ID(N'dbo.供方单位基本信息', N'U') IS NULL
CREATE TABLE dbo.[供方单位基本信息] (
  [供应商编号] nvarchar(30) NOT NULL,
  [开户行] nvarchar(100) NULL,
  [帐号] nvarchar(50) NULL,
  [税号] nvarchar(30) NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_供方单位基本信息_供应商编号')
CREATE INDEX [IX_供方单位基本信息_供应商编号] ON dbo.[供方单位基本信息] ([供应商编号]);
GO

IF OBJECT_ID(N'dbo.供方对应部门', N'U') IS NULL
CREATE TABLE dbo.[供方对应部门] (
  [供应商编号] nvarchar(30) NOT NULL,
  [职能部门编号] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_供方对应部门] PRIMARY KEY ([供应商编号], [职能部门编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_供方对应部门_职能部门编号')
CREATE INDEX [IX_供方对应部门_职能部门编号] ON dbo.[供方对应部门] ([职能部门编号]);
GO

IF OBJECT_ID(N'dbo.合同单元信息', N'U') IS NULL
CREATE TABLE dbo.[合同单元信息] (
  [合同ID] int NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同单元信息_合同ID')
CREATE INDEX [IX_合同单元信息_合同ID] ON dbo.[合同单元信息] ([合同ID]);
GO

IF OBJECT_ID(N'dbo.合同类型对应标的模板', N'U') IS NULL
CREATE TABLE dbo.[合同类型对应标的模板] (
  [合同类型编号] nvarchar(20) NOT NULL,
  [标的名称] nvarchar(100) NULL,
  [计量单位] nvarchar(20) NULL,
  [标的数量] decimal(18,4) NULL,
  [标的单价] decimal(19,6) NULL,
  [标的金额] decimal(19,4) NULL,
  [标的备注] nvarchar(500) NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同类型对应标的模板_合同类型编号')
CREATE INDEX [IX_合同类型对应标的模板_合同类型编号] ON dbo.[合同类型对应标的模板] ([合同类型编号]);
GO

IF OBJECT_ID(N'dbo.合同会签路径设置', N'U') IS NULL
CREATE TABLE dbo.[合同会签路径设置] (
  [路径编号] nvarchar(20) NOT NULL,
  [路径名称] nvarchar(100) NULL,
  [合同类型编号] nvarchar(20) NOT NULL,
  [单级流转] bit NULL,
  [主管] bit NULL,
  [印章名称] nvarchar(50) NULL,
  [对应行政文件编号] nvarchar(20) NULL,
  [对应行政文件名称] nvarchar(100) NULL,
  [终止日期] date NULL,
  CONSTRAINT [PK_合同会签路径设置] PRIMARY KEY ([路径编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同会签路径设置_合同类型编号')
CREATE INDEX [IX_合同会签路径设置_合同类型编号] ON dbo.[合同会签路径设置] ([合同类型编号]);
GO

IF OBJECT_ID(N'dbo.合同会签路径覆盖范围', N'U') IS NULL
CREATE TABLE dbo.[合同会签路径覆盖范围] (
  [合同会签路径编号] nvarchar(20) NOT NULL,
  [部门编号] nvarchar(20) NOT NULL,
  [终止日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同会签路径覆盖范围_部门编号_合同会签路径编号')
CREATE INDEX [IX_合同会签路径覆盖范围_部门编号_合同会签路径编号] ON dbo.[合同会签路径覆盖范围] ([部门编号], [合同会签路径编号]);
GO

IF OBJECT_ID(N'dbo.合同实际流转路径设置', N'U') IS NULL
CREATE TABLE dbo.[合同实际流转路径设置] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [部门编号] nvarchar(20) NOT NULL,
  [岗位编号] nvarchar(20) NOT NULL,
  [决策权] smallint NULL,
  [环节序号] int NULL,
  [单级流转] smallint NULL,
  CONSTRAINT [PK_合同实际流转路径设置] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同实际流转路径设置_合同编号_环节序号')
CREATE INDEX [IX_合同实际流转路径设置_合同编号_环节序号] ON dbo.[合同实际流转路径设置] ([合同编号], [环节序号]);
GO

IF OBJECT_ID(N'dbo.合同流转信息表', N'U') IS NULL
CREATE TABLE dbo.[合同流转信息表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [环节序号] int NULL,
  [部门编号] nvarchar(20) NOT NULL,
  [岗位编号] nvarchar(20) NOT NULL,
  [决策权] smallint NULL,
  [意见] nvarchar(max) NULL,
  [同意] bit NULL,
  [日期] datetime NULL,
  [审批人] nvarchar(50) NULL,
  CONSTRAINT [PK_合同流转信息表] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同流转信息表_合同编号_环节序号')
CREATE INDEX [IX_合同流转信息表_合同编号_环节序号] ON dbo.[合同流转信息表] ([合同编号], [环节序号]);
GO

IF OBJECT_ID(N'dbo.合同类型流转路径设置', N'U') IS NULL
CREATE TABLE dbo.[合同类型流转路径设置] (
  [路径编号] nvarchar(20) NULL,
  [合同类型编号] nvarchar(20) NULL,
  [部门编号] nvarchar(20) NOT NULL,
  [岗位编号] nvarchar(20) NOT NULL,
  [决策权] bit NULL,
  [环节序号] int NULL,
  [单级流转] bit NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同类型流转路径设置_路径编号_环节序号')
CREATE INDEX [IX_合同类型流转路径设置_路径编号_环节序号] ON dbo.[合同类型流转路径设置] ([路径编号], [环节序号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同类型流转路径设置_合同类型编号_环节序号')
CREATE INDEX [IX_合同类型流转路径设置_合同类型编号_环节序号] ON dbo.[合同类型流转路径设置] ([合同类型编号], [环节序号]);
GO

IF OBJECT_ID(N'dbo.编码规则', N'U') IS NULL
CREATE TABLE dbo.[编码规则] (
  [编号] nvarchar(20) NOT NULL,
  [文头] nvarchar(20) NULL,
  [是否部门简称] bit NULL,
  [是否含年] bit NULL,
  [是否含月] bit NULL,
  [流水号位数] int NULL,
  CONSTRAINT [PK_编码规则] PRIMARY KEY ([编号])
);
GO

IF OBJECT_ID(N'dbo.XZ文件流转路径', N'U') IS NULL
CREATE TABLE dbo.[XZ文件流转路径] (
  [文件ID] int NOT NULL,
  [部门] nvarchar(20) NOT NULL,
  [岗位] nvarchar(20) NOT NULL,
  [顺序] int NULL,
  [是否主送] bit NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件流转路径_文件ID_顺序')
CREATE INDEX [IX_XZ文件流转路径_文件ID_顺序] ON dbo.[XZ文件流转路径] ([文件ID], [顺序]);
GO

IF OBJECT_ID(N'dbo.XZ文件流转情况', N'U') IS NULL
CREATE TABLE dbo.[XZ文件流转情况] (
  [UniqueID] int IDENTITY(1,1) NOT NULL,
  [文件ID] int NOT NULL,
  [部门] nvarchar(20) NOT NULL,
  [岗位] nvarchar(20) NOT NULL,
  [顺序] int NULL,
  [附加顺序] int NULL,
  [是否主送] bit NULL,
  [是否查阅] bit NULL,
  [送达时间] datetime NULL,
  [查阅人] nvarchar(20) NULL,
  [回复日期] datetime NULL,
  [回复内容] nvarchar(max) NULL,
  [是否同意] bit NULL,
  [公开] bit NULL,
  [盖章环节] bit NULL,
  [拒绝盖章] bit NULL,
  [拒绝原因] nvarchar(500) NULL,
  [备注] nvarchar(500) NULL,
  [统一回复] bit NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  CONSTRAINT [PK_XZ文件流转情况] PRIMARY KEY ([UniqueID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件流转情况_文件ID_顺序')
CREATE INDEX [IX_XZ文件流转情况_文件ID_顺序] ON dbo.[XZ文件流转情况] ([文件ID], [顺序]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件流转情况_岗位')
CREATE INDEX [IX_XZ文件流转情况_岗位] ON dbo.[XZ文件流转情况] ([岗位]);
GO

IF OBJECT_ID(N'dbo.XZ紧急程度', N'U') IS NULL
CREATE TABLE dbo.[XZ紧急程度] (
  [紧急程度] nvarchar(20) NOT NULL,
  [序] int NULL,
  CONSTRAINT [PK_XZ紧急程度] PRIMARY KEY ([紧急程度])
);
GO

IF OBJECT_ID(N'dbo.XZ文件记录', N'U') IS NULL
CREATE TABLE dbo.[XZ文件记录] (
  [UniqueID] int IDENTITY(1,1) NOT NULL,
  [编号] nvarchar(50) NULL,
  [文头] nvarchar(20) NULL,
  [年] int NULL,
  [月] int NULL,
  [日] int NULL,
  [流水号] int NULL,
  [文件类型] nvarchar(20) NULL,
  [审批文件] bit NULL,
  [是否通知] bit NULL,
  [是否公告] bit NULL,
  [关联文件ID] int NULL,
  [文件标题] nvarchar(200) NULL,
  [模板类型] nvarchar(10) NULL,
  [文件内容] varbinary(max) NULL,
  [文件修改内容] varbinary(max) NULL,
  [部门] nvarchar(20) NULL,
  [岗位] nvarchar(20) NULL,
  [拟稿人] nvarchar(20) NULL,
  [拟稿日期] date NULL,
  [是否回复] bit NULL,
  [是否发送] bit NULL,
  [发送日期] datetime NULL,
  [是否作废] bit NULL,
  [是否结束] bit NULL,
  [结束日期] datetime NULL,
  [是否同意] bit NULL,
  [紧急程度] nvarchar(20) NULL,
  [到期日期] date NULL,
  [流转类型] nvarchar(10) NULL,
  [允许修改] bit NULL,
  [对应合同编号] nvarchar(100) NULL,
  [印章名称] nvarchar(50) NULL,
  [查阅日期] datetime NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  CONSTRAINT [PK_XZ文件记录] PRIMARY KEY ([UniqueID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录_编号')
CREATE INDEX [IX_XZ文件记录_编号] ON dbo.[XZ文件记录] ([编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录_文头_年_月_流水号')
CREATE INDEX [IX_XZ文件记录_文头_年_月_流水号] ON dbo.[XZ文件记录] ([文头], [年], [月], [流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录_对应合同编号_结束日期')
CREATE INDEX [IX_XZ文件记录_对应合同编号_结束日期] ON dbo.[XZ文件记录] ([对应合同编号], [结束日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录_岗位_发送日期')
CREATE INDEX [IX_XZ文件记录_岗位_发送日期] ON dbo.[XZ文件记录] ([岗位], [发送日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录_拟稿人')
CREATE INDEX [IX_XZ文件记录_拟稿人] ON dbo.[XZ文件记录] ([拟稿人]);
GO

IF OBJECT_ID(N'dbo.XZ文件附件', N'U') IS NULL
CREATE TABLE dbo.[XZ文件附件] (
  [UniqueID] int IDENTITY(1,1) NOT NULL,
  [行政文件ID] int NOT NULL,
  [附件标题] nvarchar(200) NULL,
  [扩展名] nvarchar(20) NULL,
  [附件内容] varbinary(max) NULL,
  [模板附件] bit NULL,
  [编辑人] nvarchar(20) NULL,
  [原附件ID] int NULL,
  [修订附件ID] int NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  CONSTRAINT [PK_XZ文件附件] PRIMARY KEY ([UniqueID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件附件_行政文件ID')
CREATE INDEX [IX_XZ文件附件_行政文件ID] ON dbo.[XZ文件附件] ([行政文件ID]);
GO

IF OBJECT_ID(N'dbo.XZ文件记录图片', N'U') IS NULL
CREATE TABLE dbo.[XZ文件记录图片] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [FileID] int NOT NULL,
  [ImageName] nvarchar(200) NULL,
  [Image] varbinary(max) NULL,
  CONSTRAINT [PK_XZ文件记录图片] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件记录图片_FileID')
CREATE INDEX [IX_XZ文件记录图片_FileID] ON dbo.[XZ文件记录图片] ([FileID]);
GO

IF OBJECT_ID(N'dbo.XZ文件类型', N'U') IS NULL
CREATE TABLE dbo.[XZ文件类型] (
  [id] int IDENTITY(1,1) NOT NULL,
  [类型名称] nvarchar(50) NULL,
  [类型编号] nvarchar(20) NOT NULL,
  [终止日期] date NULL,
  CONSTRAINT [PK_XZ文件类型] PRIMARY KEY ([id])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ文件类型_类型编号')
CREATE UNIQUE INDEX [UX_XZ文件类型_类型编号] ON dbo.[XZ文件类型] ([类型编号]);
GO

IF OBJECT_ID(N'dbo.XZ文件名称', N'U') IS NULL
CREATE TABLE dbo.[XZ文件名称] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [文件编号] nvarchar(20) NOT NULL,
  [文件名称] nvarchar(100) NULL,
  [文件类型] nvarchar(20) NULL,
  [流程类型] nvarchar(20) NULL,
  [是否公告] bit NULL,
  [是否通知] bit NULL,
  [公用] bit NULL,
  CONSTRAINT [PK_XZ文件名称] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ文件名称_文件编号')
CREATE UNIQUE INDEX [UX_XZ文件名称_文件编号] ON dbo.[XZ文件名称] ([文件编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_XZ文件名称_文件类型')
CREATE INDEX [IX_XZ文件名称_文件类型] ON dbo.[XZ文件名称] ([文件类型]);
GO

IF OBJECT_ID(N'dbo.文件使用部门设置', N'U') IS NULL
CREATE TABLE dbo.[文件使用部门设置] (
  [部门] nvarchar(20) NOT NULL,
  [文件编号] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_文件使用部门设置] PRIMARY KEY ([部门], [文件编号])
);
GO

IF OBJECT_ID(N'dbo.合同付款计划表', N'U') IS NULL
CREATE TABLE dbo.[合同付款计划表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [付款日期] datetime NULL,
  [付款金额] decimal(19,4) NULL,
  [余额] decimal(19,4) NULL,
  [付款条件] nvarchar(500) NULL,
  [updatedate] datetime NULL,
  [CzyDH] nvarchar(20) NULL,
  [作废] bit NOT NULL DEFAULT 0,
  CONSTRAINT [PK_合同付款计划表] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同付款计划表_合同编号_付款日期')
CREATE INDEX [IX_合同付款计划表_合同编号_付款日期] ON dbo.[合同付款计划表] ([合同编号], [付款日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同付款计划表_付款日期')
CREATE INDEX [IX_合同付款计划表_付款日期] ON dbo.[合同付款计划表] ([付款日期]);
GO

IF OBJECT_ID(N'dbo.合同收款计划表', N'U') IS NULL
CREATE TABLE dbo.[合同收款计划表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [收款日期] datetime NULL,
  [收款金额] decimal(19,4) NULL,
  [余额] decimal(19,4) NULL,
  [收款条件] nvarchar(500) NULL,
  [updatedate] datetime NULL,
  [CzyDH] nvarchar(20) NULL,
  CONSTRAINT [PK_合同收款计划表] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同收款计划表_合同编号_收款日期')
CREATE INDEX [IX_合同收款计划表_合同编号_收款日期] ON dbo.[合同收款计划表] ([合同编号], [收款日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同收款计划表_收款日期')
CREATE INDEX [IX_合同收款计划表_收款日期] ON dbo.[合同收款计划表] ([收款日期]);
GO

IF OBJECT_ID(N'dbo.合同履行计划表', N'U') IS NULL
CREATE TABLE dbo.[合同履行计划表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同编号] nvarchar(100) NOT NULL,
  [阶段] nvarchar(100) NOT NULL,
  [要求] nvarchar(max) NULL,
  [时间节点] date NULL,
  [完成情况] nvarchar(max) NULL,
  [检查人] nvarchar(50) NULL,
  [检查日期] date NULL,
  CONSTRAINT [PK_合同履行计划表] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同履行计划表_合同编号')
CREATE INDEX [IX_合同履行计划表_合同编号] ON dbo.[合同履行计划表] ([合同编号]);
GO

IF OBJECT_ID(N'dbo.合同履行情况附件', N'U') IS NULL
CREATE TABLE dbo.[合同履行情况附件] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [计划ID] int NOT NULL,
  [文件名] nvarchar(260) NULL,
  [文件] varbinary(max) NULL,
  CONSTRAINT [PK_合同履行情况附件] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同履行情况附件_计划ID')
CREATE INDEX [IX_合同履行情况附件_计划ID] ON dbo.[合同履行情况附件] ([计划ID]);
GO

IF OBJECT_ID(N'dbo.合同付款记录', N'U') IS NULL
CREATE TABLE dbo.[合同付款记录] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [合同付款计划ID] int NOT NULL,
  [付款日期] date NULL,
  [付款金额] decimal(19,4) NULL,
  [凭证编号] nvarchar(50) NULL,
  [科目代号] nvarchar(30) NULL,
  [税金科目] nvarchar(30) NULL,
  [支付确认单编号] nvarchar(100) NULL,
  [备注] nvarchar(500) NULL,
  [作废] bit NOT NULL DEFAULT 0,
  CONSTRAINT [PK_合同付款记录] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同付款记录_合同付款计划ID_作废_付款金额')
CREATE INDEX [IX_合同付款记录_合同付款计划ID_作废_付款金额] ON dbo.[合同付款记录] ([合同付款计划ID], [作废], [付款金额]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同付款记录_凭证编号')
CREATE INDEX [IX_合同付款记录_凭证编号] ON dbo.[合同付款记录] ([凭证编号]);
GO

IF OBJECT_ID(N'dbo.合同收款记录', N'U') IS NULL
CREATE TABLE dbo.[合同收款记录] (
  [合同收款计划ID] int NOT NULL,
  [收款日期] datetime NULL,
  [收款金额] decimal(19,4) NULL,
  [科目代号] nvarchar(30) NULL,
  [票据编号] nvarchar(50) NULL,
  [入库单编号] nvarchar(50) NULL,
  [作废] bit NOT NULL DEFAULT 0
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同收款记录_合同收款计划ID_作废_收款金额')
CREATE INDEX [IX_合同收款记录_合同收款计划ID_作废_收款金额] ON dbo.[合同收款记录] ([合同收款计划ID], [作废], [收款金额]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_合同收款记录_入库单编号_票据编号')
CREATE INDEX [IX_合同收款记录_入库单编号_票据编号] ON dbo.[合同收款记录] ([入库单编号], [票据编号]);
GO

IF OBJECT_ID(N'dbo.报销单表', N'U') IS NULL
CREATE TABLE dbo.[报销单表] (
  [报销单ID] int IDENTITY(1,1) NOT NULL,
  [报销单编号] nvarchar(50) NOT NULL,
  [流水号] int NULL,
  [部门类别编号] nvarchar(20) NULL,
  [部门代号] nvarchar(20) NULL,
  [报销费用类别] nvarchar(50) NULL,
  [报销类型] nvarchar(20) NULL,
  [报销日期] date NULL,
  [付款方式] nvarchar(20) NULL,
  [对方单位名称] nvarchar(200) NULL,
  [对方帐号] nvarchar(50) NULL,
  [对方银行] nvarchar(100) NULL,
  [发卡银行] nvarchar(100) NULL,
  [银行卡种类] nvarchar(50) NULL,
  [银行卡号] nvarchar(50) NULL,
  [报销单类型] nvarchar(20) NULL,
  [制单人] nvarchar(50) NULL,
  [报销人] nvarchar(50) NULL,
  [备注] nvarchar(500) NULL,
  [一事一报] bit NULL,
  [合同编号] nvarchar(100) NULL,
  [合同名称] nvarchar(200) NULL,
  [金额] decimal(19,4) NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  [审批路径编号] nvarchar(20) NULL,
  [报批日期] datetime NULL,
  [审批环节序号] int NULL,
  [审批通过] bit NULL,
  [审批日期] datetime NULL,
  [作废日期] datetime NULL,
  [出纳退回] bit NOT NULL DEFAULT 0,
  [出纳退回日期] datetime NULL,
  [出纳退回原因] nvarchar(500) NULL,
  [出纳] nvarchar(50) NULL,
  [报销单支付状态] nvarchar(20) NULL,
  [报销单支付日期] datetime NULL,
  [财务支付确认日期] datetime NULL,
  [凭证流水号] nvarchar(20) NULL,
  [凭证编号] nvarchar(50) NULL,
  [凭证打印日期] date NULL,
  CONSTRAINT [PK_报销单表] PRIMARY KEY ([报销单ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_报销单表_报销单编号')
CREATE UNIQUE INDEX [UX_报销单表_报销单编号] ON dbo.[报销单表] ([报销单编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单表_流水号')
CREATE INDEX [IX_报销单表_流水号] ON dbo.[报销单表] ([流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单表_部门代号_报批日期')
CREATE INDEX [IX_报销单表_部门代号_报批日期] ON dbo.[报销单表] ([部门代号], [报批日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单表_合同编号')
CREATE INDEX [IX_报销单表_合同编号] ON dbo.[报销单表] ([合同编号]);
GO

IF OBJECT_ID(N'dbo.报销单明细', N'U') IS NULL
CREATE TABLE dbo.[报销单明细] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [报销单ID] int NOT NULL,
  [摘要] nvarchar(200) NULL,
  [科目代号] nvarchar(30) NULL,
  [金额] decimal(19,4) NULL,
  [税额] decimal(19,4) NULL,
  [应税科目] nvarchar(30) NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  CONSTRAINT [PK_报销单明细] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单明细_报销单ID')
CREATE INDEX [IX_报销单明细_报销单ID] ON dbo.[报销单明细] ([报销单ID]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单明细_科目代号')
CREATE INDEX [IX_报销单明细_科目代号] ON dbo.[报销单明细] ([科目代号]);
GO

IF OBJECT_ID(N'dbo.报销附件', N'U') IS NULL
CREATE TABLE dbo.[报销附件] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [报销单明细ID] int NOT NULL,
  [附件类型] nvarchar(20) NULL,
  [项目] nvarchar(400) NULL,
  [附件数量] int NULL,
  [票据编号] nvarchar(50) NULL,
  [出票单位] nvarchar(200) NULL,
  [金额] decimal(19,4) NULL,
  [备注] nvarchar(500) NULL,
  [合同编号] nvarchar(100) NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL,
  CONSTRAINT [PK_报销附件] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销附件_报销单明细ID')
CREATE INDEX [IX_报销附件_报销单明细ID] ON dbo.[报销附件] ([报销单明细ID]);
GO

IF OBJECT_ID(N'dbo.报销附件图片', N'U') IS NULL
CREATE TABLE dbo.[报销附件图片] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [附件ID] int NOT NULL,
  [后缀] nvarchar(10) NULL,
  [J图片] varbinary(max) NULL,
  [J图标] varbinary(max) NULL,
  CONSTRAINT [PK_报销附件图片] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销附件图片_附件ID')
CREATE INDEX [IX_报销附件图片_附件ID] ON dbo.[报销附件图片] ([附件ID]);
GO

IF OBJECT_ID(N'dbo.报销单审批路径', N'U') IS NULL
CREATE TABLE dbo.[报销单审批路径] (
  [报销单ID] int NOT NULL,
  [序号] int NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单审批路径_报销单ID_序号')
CREATE INDEX [IX_报销单审批路径_报销单ID_序号] ON dbo.[报销单审批路径] ([报销单ID], [序号]);
GO

IF OBJECT_ID(N'dbo.报销单审批', N'U') IS NULL
CREATE TABLE dbo.[报销单审批] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [报销单ID] int NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL,
  [审批环节序号] int NULL,
  [审批意见] nvarchar(max) NULL,
  [同意] bit NULL,
  [审批日期] datetime NULL,
  [审批人] nvarchar(50) NULL,
  CONSTRAINT [PK_报销单审批] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销单审批_报销单ID_审批环节序号')
CREATE INDEX [IX_报销单审批_报销单ID_审批环节序号] ON dbo.[报销单审批] ([报销单ID], [审批环节序号]);
GO

IF OBJECT_ID(N'dbo.报销审批路径设置', N'U') IS NULL
CREATE TABLE dbo.[报销审批路径设置] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [审批路径代号] nvarchar(20) NULL,
  [审批路径名称] nvarchar(100) NULL,
  [报销部门类别代号] nvarchar(20) NULL,
  [报销类别] nvarchar(50) NULL,
  [金额下限] decimal(19,4) NULL,
  [金额上限] decimal(19,4) NULL,
  [本部门主管审批] smallint NULL,
  [本部门审批岗位] nvarchar(20) NULL,
  CONSTRAINT [PK_报销审批路径设置] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销审批路径设置_报销部门类别代号_报销类别')
CREATE INDEX [IX_报销审批路径设置_报销部门类别代号_报销类别] ON dbo.[报销审批路径设置] ([报销部门类别代号], [报销类别]);
GO

IF OBJECT_ID(N'dbo.报销审批路径', N'U') IS NULL
CREATE TABLE dbo.[报销审批路径] (
  [报销审批ID] int NOT NULL,
  [审批环节序号] int NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [岗位代号] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销审批路径_报销审批ID_审批环节序号')
CREATE INDEX [IX_报销审批路径_报销审批ID_审批环节序号] ON dbo.[报销审批路径] ([报销审批ID], [审批环节序号]);
GO

IF OBJECT_ID(N'dbo.报销银行账户表', N'U') IS NULL
CREATE TABLE dbo.[报销银行账户表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [账户类别] nvarchar(10) NULL,
  [开户人名称] nvarchar(200) NULL,
  [开户银行名称] nvarchar(100) NULL,
  [开户银行账号] nvarchar(50) NULL,
  CONSTRAINT [PK_报销银行账户表] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_报销银行账户表_开户人名称')
CREATE INDEX [IX_报销银行账户表_开户人名称] ON dbo.[报销银行账户表] ([开户人名称]);
GO

IF OBJECT_ID(N'dbo.报销支付确认单', N'U') IS NULL
CREATE TABLE dbo.[报销支付确认单] (
  [报销支付单编号] nvarchar(100) NOT NULL,
  [支付日期] date NULL,
  CONSTRAINT [PK_报销支付确认单] PRIMARY KEY ([报销支付单编号])
);
GO

IF OBJECT_ID(N'dbo.科目类别', N'U') IS NULL
CREATE TABLE dbo.[科目类别] (
  [类别] nvarchar(50) NOT NULL,
  [终止] bit NULL,
  [税额科目] nvarchar(30) NULL,
  CONSTRAINT [PK_科目类别] PRIMARY KEY ([类别])
);
GO

IF OBJECT_ID(N'dbo.财务科目', N'U') IS NULL
CREATE TABLE dbo.[财务科目] (
  [科目代号] nvarchar(30) NOT NULL,
  [科目名称] nvarchar(200) NULL,
  [上级科目代号] nvarchar(30) NULL,
  [费用类别] nvarchar(50) NULL,
  [预算] bit NULL,
  [非预算] bit NULL,
  [其他] bit NULL,
  [冲成本] bit NULL,
  [向公司借款] bit NULL,
  [支出项] bit NULL,
  [科目属性] nvarchar(20) NULL,
  CONSTRAINT [PK_财务科目] PRIMARY KEY ([科目代号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_财务科目_上级科目代号')
CREATE INDEX [IX_财务科目_上级科目代号] ON dbo.[财务科目] ([上级科目代号]);
GO

IF OBJECT_ID(N'dbo.预算计划', N'U') IS NULL
CREATE TABLE dbo.[预算计划] (
  [计划编号] nvarchar(30) NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [年度] nvarchar(4) NULL,
  [审核通过] bit NULL,
  [审核完成日期] date NULL,
  [预算体系编号] nvarchar(20) NULL,
  CONSTRAINT [PK_预算计划] PRIMARY KEY ([计划编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算计划_部门代号_年度')
CREATE INDEX [IX_预算计划_部门代号_年度] ON dbo.[预算计划] ([部门代号], [年度]);
GO

IF OBJECT_ID(N'dbo.预算详细', N'U') IS NULL
CREATE TABLE dbo.[预算详细] (
  [计划编号] nvarchar(30) NOT NULL,
  [科目代码] nvarchar(30) NOT NULL,
  [一月] decimal(19,4) NULL,
  [二月] decimal(19,4) NULL,
  [三月] decimal(19,4) NULL,
  [四月] decimal(19,4) NULL,
  [五月] decimal(19,4) NULL,
  [六月] decimal(19,4) NULL,
  [七月] decimal(19,4) NULL,
  [八月] decimal(19,4) NULL,
  [九月] decimal(19,4) NULL,
  [十月] decimal(19,4) NULL,
  [十一月] decimal(19,4) NULL,
  [十二月] decimal(19,4) NULL,
  [数据来源] nvarchar(20) NULL,
  [公式] nvarchar(500) NULL,
  [数据代号] nvarchar(50) NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算详细_计划编号_科目代码')
CREATE INDEX [IX_预算详细_计划编号_科目代码] ON dbo.[预算详细] ([计划编号], [科目代码]);
GO

IF OBJECT_ID(N'dbo.预算调整审批单', N'U') IS NULL
CREATE TABLE dbo.[预算调整审批单] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [预算计划编号] nvarchar(30) NOT NULL,
  [是否通过] bit NULL,
  CONSTRAINT [PK_预算调整审批单] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算调整审批单_预算计划编号')
CREATE INDEX [IX_预算调整审批单_预算计划编号] ON dbo.[预算调整审批单] ([预算计划编号]);
GO

IF OBJECT_ID(N'dbo.预算调整详细', N'U') IS NULL
CREATE TABLE dbo.[预算调整详细] (
  [预算调整ID] int NOT NULL,
  [科目代码] nvarchar(30) NOT NULL,
  [月份] nvarchar(4) NULL,
  [拟调整预算额] decimal(19,4) NULL,
  [原预算金额] decimal(19,4) NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算调整详细_预算调整ID_科目代码')
CREATE INDEX [IX_预算调整详细_预算调整ID_科目代码] ON dbo.[预算调整详细] ([预算调整ID], [科目代码]);
GO

IF OBJECT_ID(N'dbo.收入凭证', N'U') IS NULL
CREATE TABLE dbo.[收入凭证] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [收款部门编号] nvarchar(20) NOT NULL,
  [凭证日期] date NULL,
  [交审日期] date NULL,
  [作废日期] date NULL,
  [审批日期] date NULL,
  [审批同意] bit NULL,
  CONSTRAINT [PK_收入凭证] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_收入凭证_收款部门编号_凭证日期')
CREATE INDEX [IX_收入凭证_收款部门编号_凭证日期] ON dbo.[收入凭证] ([收款部门编号], [凭证日期]);
GO

IF OBJECT_ID(N'dbo.收入凭证明细', N'U') IS NULL
CREATE TABLE dbo.[收入凭证明细] (
  [凭证ID] int NOT NULL,
  [科目代号] nvarchar(30) NOT NULL,
  [科目名称] nvarchar(200) NULL,
  [贷方金额] decimal(19,4) NULL,
  [借方金额] decimal(19,4) NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_收入凭证明细_凭证ID')
CREATE INDEX [IX_收入凭证明细_凭证ID] ON dbo.[收入凭证明细] ([凭证ID]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_收入凭证明细_科目代号')
CREATE INDEX [IX_收入凭证明细_科目代号] ON dbo.[收入凭证明细] ([科目代号]);
GO

IF OBJECT_ID(N'dbo.票据', N'U') IS NULL
CREATE TABLE dbo.[票据] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [入库单编号] nvarchar(50) NOT NULL,
  [票据编号] nvarchar(50) NOT NULL,
  [流水号] int NULL,
  [开票部门编号] nvarchar(20) NULL,
  [管理处] nvarchar(20) NULL,
  [开票日期] datetime NULL,
  [开票人] nvarchar(50) NULL,
  [付款人] nvarchar(200) NULL,
  [税号] nvarchar(30) NULL,
  [地址] nvarchar(200) NULL,
  [账号] nvarchar(200) NULL,
  [备注] nvarchar(500) NULL,
  [金额] decimal(19,4) NULL,
  [税额] decimal(19,4) NULL,
  [预开] bit NULL,
  [收款日期] datetime NULL,
  [收款人] nvarchar(50) NULL,
  [收款方式] nvarchar(20) NULL,
  [合同编号] nvarchar(100) NULL,
  [无需打印票据] bit NULL,
  [发票代码] nvarchar(20) NULL,
  [不动产租赁起止日期] nvarchar(30) NULL,
  [PDFURL] nvarchar(500) NULL,
  [SPURL] nvarchar(500) NULL,
  [手机号码] nvarchar(20) NULL,
  [邮箱地址] nvarchar(100) NULL,
  [DJ_ID] int NULL,
  [ZH_ID] int NULL,
  [CW_ID] int NULL,
  [作废日期] datetime NULL,
  [作废原因] nvarchar(100) NULL,
  [作废人] nvarchar(50) NULL,
  [核销日期] datetime NULL,
  [核销人] nvarchar(50) NULL,
  [实际票据编号] nvarchar(50) NULL,
  [收款凭证编号] nvarchar(50) NULL,
  [被换票入库单编号] nvarchar(50) NULL,
  [退票日期] datetime NULL,
  [被换票票据编号] nvarchar(50) NULL,
  [退票凭证编号] nvarchar(50) NULL,
  [内换日期] datetime NULL,
  [内换票据编号] nvarchar(50) NULL,
  [内换凭证编号] nvarchar(50) NULL,
  [对应调换票据入库单] nvarchar(50) NULL,
  [对应调换票据编号] nvarchar(50) NULL,
  [退款日期] datetime NULL,
  [退款原因] nvarchar(200) NULL,
  [学号] nvarchar(50) NULL,
  CONSTRAINT [PK_票据] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_票据_入库单编号_票据编号')
CREATE UNIQUE INDEX [UX_票据_入库单编号_票据编号] ON dbo.[票据] ([入库单编号], [票据编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据_入库单编号_流水号')
CREATE INDEX [IX_票据_入库单编号_流水号] ON dbo.[票据] ([入库单编号], [流水号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据_开票部门编号_开票日期')
CREATE INDEX [IX_票据_开票部门编号_开票日期] ON dbo.[票据] ([开票部门编号], [开票日期]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据_合同编号')
CREATE INDEX [IX_票据_合同编号] ON dbo.[票据] ([合同编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据_入库单编号_开票日期_作废日期')
CREATE INDEX [IX_票据_入库单编号_开票日期_作废日期] ON dbo.[票据] ([入库单编号], [开票日期], [作废日期]);
GO

IF OBJECT_ID(N'dbo.全电发票待开具', N'U') IS NULL
CREATE TABLE dbo.[全电发票待开具] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [票据ID] int NOT NULL,
  [登记时间] datetime NULL,
  [请求时间] datetime NULL,
  CONSTRAINT [PK_全电发票待开具] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_全电发票待开具_票据ID')
CREATE UNIQUE INDEX [UX_全电发票待开具_票据ID] ON dbo.[全电发票待开具] ([票据ID]);
GO

IF OBJECT_ID(N'dbo.票据开票数据', N'U') IS NULL
CREATE TABLE dbo.[票据开票数据] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [票据编号] nvarchar(50) NULL,
  [入库单编号] nvarchar(50) NULL,
  [票据ID] int NOT NULL,
  [品名] nvarchar(100) NULL,
  [规格] nvarchar(100) NULL,
  [项目] nvarchar(100) NULL,
  [摘要] nvarchar(500) NULL,
  [单位] nvarchar(20) NULL,
  [数量] decimal(18,4) NULL,
  [单价] decimal(19,6) NULL,
  [金额] decimal(19,4) NULL,
  [税率] decimal(9,4) NULL,
  [税额] decimal(19,4) NULL,
  [科目代号] nvarchar(30) NULL,
  [收费项目代号] nvarchar(20) NULL,
  [应税科目] nvarchar(30) NULL,
  [不含税单价] decimal(19,6) NULL,
  [不含税金额] decimal(19,4) NULL,
  [非日常] smallint NULL,
  CONSTRAINT [PK_票据开票数据] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据开票数据_票据ID')
CREATE INDEX [IX_票据开票数据_票据ID] ON dbo.[票据开票数据] ([票据ID]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据开票数据_入库单编号_票据编号')
CREATE INDEX [IX_票据开票数据_入库单编号_票据编号] ON dbo.[票据开票数据] ([入库单编号], [票据编号]);
GO

IF OBJECT_ID(N'dbo.票据入库单', N'U') IS NULL
CREATE TABLE dbo.[票据入库单] (
  [入库单编号] nvarchar(50) NOT NULL,
  [票据类型编号] nvarchar(20) NULL,
  [入库时间] datetime NULL,
  CONSTRAINT [PK_票据入库单] PRIMARY KEY ([入库单编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据入库单_票据类型编号')
CREATE INDEX [IX_票据入库单_票据类型编号] ON dbo.[票据入库单] ([票据类型编号]);
GO

IF OBJECT_ID(N'dbo.票据类型', N'U') IS NULL
CREATE TABLE dbo.[票据类型] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [票据类型代号] nvarchar(20) NOT NULL,
  [票据类型] nvarchar(50) NULL,
  [无票据编号] bit NULL,
  [行数] int NULL,
  [定额] bit NULL,
  [摘要] bit NULL,
  [项目] bit NULL,
  [单价] bit NULL,
  [数量] bit NULL,
  CONSTRAINT [PK_票据类型] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_票据类型_票据类型代号')
CREATE UNIQUE INDEX [UX_票据类型_票据类型代号] ON dbo.[票据类型] ([票据类型代号]);
GO

IF OBJECT_ID(N'dbo.收款方式列表', N'U') IS NULL
CREATE TABLE dbo.[收款方式列表] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [收款方式] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_收款方式列表] PRIMARY KEY ([ID])
);
GO

IF OBJECT_ID(N'dbo.发票抬头库', N'U') IS NULL
CREATE TABLE dbo.[发票抬头库] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [纳税人名称] nvarchar(200) NULL,
  [纳税人识别号] nvarchar(30) NULL,
  [拼音] nvarchar(100) NULL,
  [地址电话] nvarchar(200) NULL,
  [银行账号] nvarchar(200) NULL,
  [手机号码] nvarchar(20) NULL,
  [电子信箱] nvarchar(100) NULL,
  CONSTRAINT [PK_发票抬头库] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_发票抬头库_纳税人识别号')
CREATE INDEX [IX_发票抬头库_纳税人识别号] ON dbo.[发票抬头库] ([纳税人识别号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_发票抬头库_纳税人名称')
CREATE INDEX [IX_发票抬头库_纳税人名称] ON dbo.[发票抬头库] ([纳税人名称]);
GO

IF OBJECT_ID(N'dbo.WYZJ', N'U') IS NULL
CREATE TABLE dbo.[WYZJ] (
  [ZJ_ID] int NOT NULL,
  [ZJ_SKRQ] nvarchar(20) NULL,
  [收款方式] nvarchar(20) NULL,
  [收款人] nvarchar(50) NULL,
  [发票号码] nvarchar(50) NULL,
  [票据入库单编号] nvarchar(50) NULL,
  [updatedate] nvarchar(20) NULL,
  [收入] decimal(19,4) NULL,
  CONSTRAINT [PK_WYZJ] PRIMARY KEY ([ZJ_ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_WYZJ_票据入库单编号_发票号码')
CREATE INDEX [IX_WYZJ_票据入库单编号_发票号码] ON dbo.[WYZJ] ([票据入库单编号], [发票号码]);
GO

IF OBJECT_ID(N'dbo.SETUPSFXM', N'U') IS NULL
CREATE TABLE dbo.[SETUPSFXM] (
  [DH] nvarchar(20) NOT NULL,
  [XM] nvarchar(100) NULL,
  [显示名称] nvarchar(100) NULL,
  [终止日期] date NULL,
  [应税科目] nvarchar(30) NULL,
  [对应科目] nvarchar(30) NULL,
  [收费类别] nvarchar(50) NULL,
  CONSTRAINT [PK_SETUPSFXM] PRIMARY KEY ([DH])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_SETUPSFXM_收费类别')
CREATE INDEX [IX_SETUPSFXM_收费类别] ON dbo.[SETUPSFXM] ([收费类别]);
GO

IF OBJECT_ID(N'dbo.税控盘收费项目设置', N'U') IS NULL
CREATE TABLE dbo.[税控盘收费项目设置] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [管理处] nvarchar(20) NOT NULL,
  [DH] nvarchar(20) NOT NULL,
  [SKDH] nvarchar(20) NULL,
  [SKXM] nvarchar(100) NULL,
  [税率] decimal(9,4) NULL,
  [应税科目] nvarchar(30) NULL,
  [增值税特殊管理] nvarchar(50) NULL,
  [特定约束类型代码] nvarchar(2) NULL,
  [零税率标识] nvarchar(2) NULL,
  CONSTRAINT [PK_税控盘收费项目设置] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_税控盘收费项目设置_管理处_DH')
CREATE UNIQUE INDEX [UX_税控盘收费项目设置_管理处_DH] ON dbo.[税控盘收费项目设置] ([管理处], [DH]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_税控盘收费项目设置_管理处_应税科目')
CREATE INDEX [IX_税控盘收费项目设置_管理处_应税科目] ON dbo.[税控盘收费项目设置] ([管理处], [应税科目]);
GO

IF OBJECT_ID(N'dbo.设置管理处', N'U') IS NULL
CREATE TABLE dbo.[设置管理处] (
  [GYD_DH] nvarchar(20) NOT NULL,
  [GYD_Name] nvarchar(100) NULL,
  [对应部门代号] nvarchar(20) NULL,
  [编号字] int NULL,
  [起始编号] int NULL,
  CONSTRAINT [PK_设置管理处] PRIMARY KEY ([GYD_DH])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_设置管理处_对应部门代号')
CREATE INDEX [IX_设置管理处_对应部门代号] ON dbo.[设置管理处] ([对应部门代号]);
GO

IF OBJECT_ID(N'dbo.票据领用记录', N'U') IS NULL
CREATE TABLE dbo.[票据领用记录] (
  [票据领用记录编号] nvarchar(30) NOT NULL,
  [领用部门代号] nvarchar(20) NOT NULL,
  CONSTRAINT [PK_票据领用记录] PRIMARY KEY ([票据领用记录编号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据领用记录_领用部门代号')
CREATE INDEX [IX_票据领用记录_领用部门代号] ON dbo.[票据领用记录] ([领用部门代号]);
GO

IF OBJECT_ID(N'dbo.票据领用清单', N'U') IS NULL
CREATE TABLE dbo.[票据领用清单] (
  [领用记录编号] nvarchar(30) NOT NULL,
  [入库单编号] nvarchar(50) NOT NULL,
  [核销日期] date NULL,
  [归还日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据领用清单_领用记录编号')
CREATE INDEX [IX_票据领用清单_领用记录编号] ON dbo.[票据领用清单] ([领用记录编号]);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据领用清单_入库单编号')
CREATE INDEX [IX_票据领用清单_入库单编号] ON dbo.[票据领用清单] ([入库单编号]);
GO

IF OBJECT_ID(N'dbo.票据共用设置', N'U') IS NULL
CREATE TABLE dbo.[票据共用设置] (
  [共用部门编号] nvarchar(20) NOT NULL,
  [领用部门编号] nvarchar(20) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据共用设置_共用部门编号')
CREATE INDEX [IX_票据共用设置_共用部门编号] ON dbo.[票据共用设置] ([共用部门编号]);
GO

IF OBJECT_ID(N'dbo.票据自定义格式', N'U') IS NULL
CREATE TABLE dbo.[票据自定义格式] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [部门编号] nvarchar(20) NULL,
  [格式名称] nvarchar(50) NOT NULL,
  [高] decimal(9,2) NULL,
  [宽] decimal(9,2) NULL,
  [编号字] nvarchar(20) NULL,
  [票据管理] bit NULL,
  CONSTRAINT [PK_票据自定义格式] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据自定义格式_部门编号_格式名称')
CREATE INDEX [IX_票据自定义格式_部门编号_格式名称] ON dbo.[票据自定义格式] ([部门编号], [格式名称]);
GO

IF OBJECT_ID(N'dbo.系统设置表', N'U') IS NULL
CREATE TABLE dbo.[系统设置表] (
  [名称] nvarchar(50) NOT NULL,
  [值] nvarchar(500) NULL,
  CONSTRAINT [PK_系统设置表] PRIMARY KEY ([名称])
);
GO

IF OBJECT_ID(N'dbo.科目类别对应科目', N'U') IS NULL
CREATE TABLE dbo.[科目类别对应科目] (
  [类别] nvarchar(50) NOT NULL,
  [科目代号] nvarchar(30) NOT NULL,
  CONSTRAINT [PK_科目类别对应科目] PRIMARY KEY ([类别], [科目代号])
);
GO

IF OBJECT_ID(N'dbo.预算体系索引', N'U') IS NULL
CREATE TABLE dbo.[预算体系索引] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [体系编号] nvarchar(20) NOT NULL,
  [起始日期] date NULL,
  [终止日期] date NULL,
  [部门类别代号] nvarchar(20) NULL,
  CONSTRAINT [PK_预算体系索引] PRIMARY KEY ([ID])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算体系索引_体系编号')
CREATE INDEX [IX_预算体系索引_体系编号] ON dbo.[预算体系索引] ([体系编号]);
GO

IF OBJECT_ID(N'dbo.预算体系明细表', N'U') IS NULL
CREATE TABLE dbo.[预算体系明细表] (
  [体系ID] int NOT NULL,
  [明细科目代号] nvarchar(30) NOT NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_预算体系明细表_体系ID_明细科目代号')
CREATE INDEX [IX_预算体系明细表_体系ID_明细科目代号] ON dbo.[预算体系明细表] ([体系ID], [明细科目代号]);
GO

IF OBJECT_ID(N'dbo.票据科目转换', N'U') IS NULL
CREATE TABLE dbo.[票据科目转换] (
  [发票科目代号] nvarchar(30) NOT NULL,
  [发票科目名称] nvarchar(200) NULL,
  [会计科目代号] nvarchar(30) NULL,
  [会计科目名称] nvarchar(200) NULL,
  [备注] nvarchar(500) NULL,
  [CzyDH] nvarchar(20) NULL,
  [updatedate] datetime NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据科目转换_发票科目代号')
CREATE INDEX [IX_票据科目转换_发票科目代号] ON dbo.[票据科目转换] ([发票科目代号]);
GO

IF OBJECT_ID(N'dbo.开票部门对应税控钥匙设置', N'U') IS NULL
CREATE TABLE dbo.[开票部门对应税控钥匙设置] (
  [部门代号] nvarchar(20) NOT NULL,
  [管理处代号] nvarchar(20) NOT NULL,
  [部门名称] nvarchar(100) NULL,
  [开票机器地点] nvarchar(100) NULL,
  [税控钥匙标识] nvarchar(50) NULL,
  [税控钥匙密码] nvarchar(50) NULL,
  [税控钥匙SN] nvarchar(50) NULL,
  [营业地址及电话] nvarchar(200) NULL,
  [开户银行及账号] nvarchar(200) NULL,
  [打印机名称] nvarchar(100) NULL,
  [打印上边距] int NULL,
  [打印左边距] int NULL,
  [删除日期] date NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_开票部门对应税控钥匙设置_部门代号_管理处代号')
CREATE INDEX [IX_开票部门对应税控钥匙设置_部门代号_管理处代号] ON dbo.[开票部门对应税控钥匙设置] ([部门代号], [管理处代号]);
GO

IF OBJECT_ID(N'dbo.开票服务器及纳税人设置', N'U') IS NULL
CREATE TABLE dbo.[开票服务器及纳税人设置] (
  [开票服务器域名] nvarchar(100) NOT NULL,
  [服务器端口号] nvarchar(10) NOT NULL,
  [纳税人识别号] nvarchar(30) NOT NULL,
  [纳税人名称] nvarchar(200) NOT NULL,
  [纳税人地址电话] nvarchar(200) NOT NULL,
  [纳税人银行账号] nvarchar(200) NOT NULL
);
GO

IF OBJECT_ID(N'dbo.发票请求流水号', N'U') IS NULL
CREATE TABLE dbo.[发票请求流水号] (
  [发票请求流水号] nvarchar(40) NOT NULL,
  [部门代号] nvarchar(20) NOT NULL,
  [百旺发票类型代码] nvarchar(3) NULL,
  [流水号] int NULL,
  [发票请求年度] int NULL,
  [发票请求日期] datetime NULL,
  [入库单编号] nvarchar(50) NULL,
  [发票代码] nvarchar(20) NULL,
  [发票号码] nvarchar(20) NULL,
  [开票类型] nvarchar(10) NULL,
  [原发票代码] nvarchar(20) NULL,
  [原发票号码] nvarchar(20) NULL,
  [购方名称] nvarchar(200) NULL,
  [购方税号] nvarchar(30) NULL,
  [购方地址电话] nvarchar(200) NULL,
  [购方银行账号] nvarchar(200) NULL,
  [合计金额] decimal(19,4) NULL,
  [合计税额] decimal(19,4) NULL,
  [发票作废日期] datetime NULL,
  [作废人] nvarchar(50) NULL,
  [作废原因] nvarchar(100) NULL,
  CONSTRAINT [PK_发票请求流水号] PRIMARY KEY ([发票请求流水号])
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_发票请求流水号_部门代号_发票请求年度_流水号')
CREATE INDEX [IX_发票请求流水号_部门代号_发票请求年度_流水号] ON dbo.[发票请求流水号] ([部门代号], [发票请求年度], [流水号]);
GO

IF OBJECT_ID(N'dbo.票据自定义格式线', N'U') IS NULL
CREATE TABLE dbo.[票据自定义格式线] (
  [格式ID] int NOT NULL,
  [X1] decimal(9,2) NULL,
  [Y1] decimal(9,2) NULL,
  [X2] decimal(9,2) NULL,
  [Y2] decimal(9,2) NULL,
  [W] int NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据自定义格式线_格式ID')
CREATE INDEX [IX_票据自定义格式线_格式ID] ON dbo.[票据自定义格式线] ([格式ID]);
GO

IF OBJECT_ID(N'dbo.票据自定义格式文字', N'U') IS NULL
CREATE TABLE dbo.[票据自定义格式文字] (
  [格式ID] int NOT NULL,
  [内容] nvarchar(200) NULL,
  [L] decimal(9,2) NULL,
  [T] decimal(9,2) NULL,
  [字体] nvarchar(50) NULL,
  [字号] decimal(9,2) NULL,
  [粗体] bit NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据自定义格式文字_格式ID')
CREATE INDEX [IX_票据自定义格式文字_格式ID] ON dbo.[票据自定义格式文字] ([格式ID]);
GO

IF OBJECT_ID(N'dbo.票据自定义格式内容', N'U') IS NULL
CREATE TABLE dbo.[票据自定义格式内容] (
  [格式ID] int NOT NULL,
  [内容] nvarchar(50) NULL,
  [L] decimal(9,2) NULL,
  [T] decimal(9,2) NULL,
  [W] decimal(9,2) NULL,
  [行] int NULL,
  [字体] nvarchar(50) NULL,
  [字号] decimal(9,2) NULL,
  [粗体] bit NULL
);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_票据自定义格式内容_格式ID')
CREATE INDEX [IX_票据自定义格式内容_格式ID] ON dbo.[票据自定义格式内容] ([格式ID]);
GO

IF OBJECT_ID(N'dbo.FWXZK', N'U') IS NULL
CREATE TABLE dbo.[FWXZK] (
  [FWXZ_ID] int NOT NULL,
  CONSTRAINT [PK_FWXZK] PRIMARY KEY ([FWXZ_ID])
);
GO

