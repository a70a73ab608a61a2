-- $Id: schema.sql 4f1c0de $d$
	CONSTRAINT [DF_accounting_Realm] DEFAULT ('') FOR [Realm],
	CONSTRAINT [DF_accounting_Prio] DEFAULT (0) FOR [Prio],
	CONSTRAINT [PK_accounting] PRIMARY KEY NONCLUSTERED
	(
		[AccountingId]
	) ON [PRIMARY]
GO

CREATE INDEX [UserName] ON [accounting]([UserName]) ON [PRIMARY]
GO
INSERT INTO [dbo].[system] ([name], [value]) VALUES (N'schema-version', N'2013011000')
GO
