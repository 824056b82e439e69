-- Rows a new database holds before first use. Tokens as in schema.sql, and {YEAR} and
-- {NEXT_YEAR}: the year the database is created and the one after.
-- Not here: the login types (their names and rights strings are stored encoded, so schema.cpp
-- writes them with bound values), the zero session balances (sp_InsertIntoSessionBalances),
-- and no login or password: the program asks for the administrator at first start.

-- The current accounting session: the calendar year of creation, titled by that year as its
-- dates run.
INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession, SessionFrom, SessionTo)
VALUES (1, '{YEAR}', '', 0, 1, '{YEAR}-01-01 00:00:00', '{YEAR}-12-31 00:00:00');

-- Level-1 headings: their trailing zeros give the step of the headings under them.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (100000, 'Assets', 'ASSETS', 'General', 0, 1, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (200000, 'Liabilities', 'LIABILITIES', 'General', 0, 1, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (300000, 'Equity', 'EQUITY', 'General', 0, 1, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (400000, 'Revenues', 'REVENUES', 'General', 0, 1, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (500000, 'Expenses', 'EXPENSES', 'General', 0, 1, 1, 0, 0);

-- The cash account the program assumes (110001) under its heading.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (110000, 'Cash and Bank', 'ASSETS', 'General', 100000, 2, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (110001, 'Cash in Hand', 'ASSETS', 'Detail', 110000, 3, 0, 0, 0);

-- Receipt type 1 is the one the check-out bill posts its charges against, and advances are
-- credited to the account of their type: a guests' ledger, not the cash account.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (120000, 'Receivables', 'ASSETS', 'General', 100000, 2, 1, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (120001, 'Guests Ledger', 'ASSETS', 'Detail', 120000, 3, 0, 0, 0);

INSERT INTO ReceiptType (RTypeCode, RTypeName, RTypeNameUrdu, RAccountNo, Discontinue)
VALUES (1, 'Guest Receipts', '', 120001, 0);

-- Delete rules: which rows keep a row from being deleted. Names upper case, as looked up.
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('EMPLOYEES', 'EMPLOYEEID', 'vw_EmployeeVouchers', 'EmployeeID', 'This Employee Has Entered Vouchers. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('SESSIONINFO', 'SESSIONID', 'Voucher', 'SessionID', 'Vouchers Exist In This Session. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('SESSIONINFO', 'SESSIONID', 'SessionBalances', 'SessionID', 'Opening Balances Exist In This Session. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('SESSIONINFO', 'SESSIONID', 'StudentsInfo', 'SessionID', 'Students Are Registered In This Session. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('SESSIONINFO', 'SESSIONID', 'ResultInfo', 'SessionID', 'Result Vouchers Exist In This Session. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('AREA', 'AREAID', 'Unit', 'AreaID', 'Units Are Defined In This Area. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('GROUPS', 'GROUPID', 'Items', 'GroupID', 'Items Are Defined In This Group. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ACCOUNTS', 'ACCOUNTNO', 'VoucherDetails', 'AccountNo', 'This Account No is Used in Accounts Vouchers.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ACCOUNTS', 'ACCOUNTNO', 'Voucher', 'BankAccountID', 'This Account No is the Party Account of Some Vouchers.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ACCOUNTS', 'ACCOUNTNO', 'Accounts', 'ParentAccount', 'Other Accounts Are Defined Under This Account No.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ACCOUNTS', 'ACCOUNTNO', 'ReceiptType', 'RAccountNo', 'This Account No is Used by a Receipt Type.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ACCOUNTS', 'ACCOUNTNO', 'BillsLog', 'AccountNo', 'Bills Are Recorded Against This Account No.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ITEMS', 'ITEMID', 'VoucherDetails', 'ItemID', 'This Item is Used in Invoices. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ITEMS', 'ITEMID', 'BillsLog', 'ItemID', 'Bills Are Recorded For This Item. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('RECEIPTTYPE', 'RTYPEID', 'Voucher', 'RTypeID', 'This Receipt Type is Used in Cash Slips. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('ROOM', 'ROOMID', 'Voucher', 'RoomID', 'This Room is Used in Check In and Billing Vouchers. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('GUEST', 'GUESTID', 'Voucher', 'GuestID', 'This Guest is Used in Check In and Billing Vouchers. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('GUEST', 'GUESTID', 'VoucherDetails2', 'GuestID', 'This Guest Stayed as an Extra Guest of a Check In. It Can Not Be Deleted.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('VOUCHER', 'VOUCHERID', 'VoucherDetails2', 'RefVoucherID', 'This Voucher is Settled in a Check Out Bill. Please First Delete the Check Out.');
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage)
VALUES ('VOUCHER', 'VOUCHERNO', 'Voucher', 'RefVNo', 'Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. It Can Not Be Deleted.');
