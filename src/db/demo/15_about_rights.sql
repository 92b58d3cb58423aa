-- The About menu's items for the contract office's administrator (rights group G01): the About box
-- and the contact details are reached with a demo post, not only with the maintenance sign-in.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '关于软件', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '联系我们', 1);
