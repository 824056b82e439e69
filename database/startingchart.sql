-- The small hotel chart a new database of the program starts with, under the seeded headings, and
-- the configuration row that names its accounts, so that the front desk can work on the first day
-- without opening the configuration. Only the program's first start writes it (never over an
-- existing database); the chart and the row can be changed like any others afterwards.

-- Guests billed on account: the customer parent, with one account for guests without their own.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (130000, 'Guest Accounts', 'ASSETS', 'General', 100000, 2, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (130001, 'Walk-in Guests', 'ASSETS', 'Detail', 130000, 3, 0, 0, 0);

-- The suppliers' parent.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (210000, 'Suppliers', 'LIABILITIES', 'General', 200000, 2, 0, 0, 0);

-- What the hotel earns.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (410000, 'Hotel Income', 'REVENUES', 'General', 400000, 2, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (410001, 'Room Income', 'REVENUES', 'Detail', 410000, 3, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (410002, 'Services Sales', 'REVENUES', 'Detail', 410000, 3, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (410003, 'Service Charges', 'REVENUES', 'Detail', 410000, 3, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (410004, 'Misc Income', 'REVENUES', 'Detail', 410000, 3, 0, 0, 0);

-- What it gives away and buys.
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (510000, 'Hotel Expenses', 'EXPENSES', 'General', 500000, 2, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (510001, 'Discounts Allowed', 'EXPENSES', 'Detail', 510000, 3, 0, 0, 0);
INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, Discontinue, ThroughSystemOnly)
VALUES (510002, 'Purchases', 'EXPENSES', 'Detail', 510000, 3, 0, 0, 0);

-- The configuration naming them; the settings left out take their defaults.
INSERT INTO AppConfig (Cash, CustomerParentAccount, SupplierParentAccount, PurchaseAccount, SaleAccount, SaleExpenseAccount,
                       SaleDiscountAccount, RoomIncomeAccount, MiscIncomeAccount)
VALUES (110001, 130000, 210000, 510002, 410002, 410003, 510001, 410001, 410004);
