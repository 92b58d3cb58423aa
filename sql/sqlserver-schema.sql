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

