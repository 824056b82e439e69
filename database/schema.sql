-- Tables, indexes and views of the hotel system, one definition for SQLite and PostgreSQL.
-- The loader (schema.cpp) replaces the tokens per engine:
--   {ID}       identity integer primary key          {BIGID}  the same, 64-bit
--   {MONEY}    exact decimal for money, rates, quantities
--   {DATETIME} timestamp to the second (SQLite: text 'YYYY-MM-DD HH:MM:SS')
--   {BLOB}     binary data                           {NOW}    the server's local date and time
-- Names are left unquoted: PostgreSQL folds them, and every statement of the program spells
-- them the same way. Flags are SMALLINT 0/1. Statements end with ';' at the end of a line.
-- Any change here raises kSchemaVersion (upgrade.h): older programs then refuse the database.

-- Settings --------------------------------------------------------------------------------

CREATE TABLE AppConfig (
    Cash                                INTEGER,
    EquityAccount                       INTEGER,
    CGSAccount                          INTEGER,
    SalemanParentAccount                INTEGER,
    CustomerParentAccount               INTEGER,
    SupplierParentAccount               INTEGER,
    PurchaseAccount                     INTEGER,
    PurchaseExpenseAccount              INTEGER,
    PurchaseDiscountAccount             INTEGER,
    SaleAccount                         INTEGER,
    SaleExpenseAccount                  INTEGER,
    SaleDiscountAccount                 INTEGER,
    RoomIncomeAccount                   INTEGER,
    MiscIncomeAccount                   INTEGER,
    AllowDuplicateInAccountsVouchers    SMALLINT,
    AllowDuplicateInSystemVouchers      SMALLINT,
    AddEachDetailEntryInAccountVouchers SMALLINT,
    ModifyBackDateVouchers              SMALLINT,
    AutoPrintAccount                    SMALLINT,
    AutoPrintSales                      SMALLINT,
    DefaultOpeiningPrintStyle           VARCHAR(20),
    DefaultBalanceSheetReportStyle      VARCHAR(20),
    DefaultIncomeReportStyle            VARCHAR(20),
    DefaultCashBookReportStyle          VARCHAR(20),
    DefaultAcLedgerReportStyle          VARCHAR(20),
    DefaultPurchasePrintStyle           SMALLINT,
    DefaultSalePrintStyle               SMALLINT,
    DefaultPurchaseVoucher              SMALLINT,
    DefaultSaleVoucher                  SMALLINT,
    DefaultItemForm                     SMALLINT,
    DefaultCustomerForm                 SMALLINT,
    SMSHeader                           VARCHAR(160),
    SMSFooter                           VARCHAR(160),
    Warranty                            VARCHAR(786),
    BarCode                             VARCHAR(20),
    LabReportTopMargin                  INTEGER,
    LabReportBotttomMargin              INTEGER,
    ServiceChargesPercent               {MONEY},
    BackUpAlias                         VARCHAR(128)
);

CREATE TABLE CompanyInfo (
    CompanyName      VARCHAR(60),
    ContactName      VARCHAR(50),
    LetterHeadFooter VARCHAR(150),
    STNNo            VARCHAR(20),
    NTNNo            VARCHAR(20),
    CompanyLogo      {BLOB},
    HeaderImage      {BLOB}
);

-- The database's own name, written as it is made or brought up to date (schema.h): what the
-- program keeps outside the database names it by this, not by the path or host a desk reaches it by.
CREATE TABLE DatabaseIdentity (
    Identity VARCHAR(40) NOT NULL PRIMARY KEY
);

-- Written by every restore (restorestamp.h): a desk logged in before it writes nothing more.
CREATE TABLE RestoreStamp (
    Stamp      VARCHAR(40) NOT NULL,
    RestoredAt {DATETIME}
);

CREATE TABLE SessionInfo (
    SessionID      {ID},
    SessionCode    INTEGER,
    SessionTitle   VARCHAR(50),
    Remarks        VARCHAR(100),
    Discontinue    SMALLINT DEFAULT 0,
    CurrentSession SMALLINT DEFAULT 0,
    SessionFrom    {DATETIME},
    SessionTo      {DATETIME}
);
CREATE UNIQUE INDEX UX_SessionInfo_SessionCode ON SessionInfo (SessionCode);

-- Message queue ---------------------------------------------------------------------------

-- HostName has no server-side equivalent of the workstation name on either engine: the
-- program passes it; the empty default keeps a row that omits it valid.
CREATE TABLE ComRecords (
    SrNo        {BIGID},
    FromNo      VARCHAR(21)  NOT NULL,
    ToNo        VARCHAR(20)  NOT NULL,
    Body        VARCHAR(500) NOT NULL,
    ComTime     {DATETIME}   NOT NULL DEFAULT {NOW},
    SentTime    {DATETIME}   NOT NULL DEFAULT {NOW},
    HostName    VARCHAR(50)  NOT NULL DEFAULT '',
    IsSMS       SMALLINT     NOT NULL DEFAULT 0,
    IsProcessed SMALLINT     NOT NULL DEFAULT 0,
    IsFailed    SMALLINT     NOT NULL DEFAULT 0,
    -- The sender of a desk holds a queued row under a token of its own while it sends it, so
    -- that no other desk sends it and its outcome lands on this row only (numbers start again
    -- after the queue is emptied); NULL: no desk holds it (a ClaimTime then is the time a desk put
    -- it back in the queue, to be sent on any day).
    ClaimToken  VARCHAR(36),
    ClaimTime   {DATETIME},
    -- A failed message that may have gone out (its text reached the modem without a final
    -- answer, or its desk stopped in the middle of the send): resent only when a person says so.
    MayHaveGone SMALLINT     NOT NULL DEFAULT 0
);
CREATE INDEX IX_ComRecords_ComTime ON ComRecords (ComTime);
CREATE INDEX IX_ComRecords_ClaimTime ON ComRecords (ClaimTime) WHERE ClaimTime IS NOT NULL;

-- Each part of a longer received message, as the network names it, beside the row that holds
-- its text: a part read again is a repeat only when it is one of these. A single message with a
-- time stamp has one (Reference -1, PartCount 1); one received before the SIM places were kept
-- has Reference -2: its row's time is a stamp's digits or the time it was read, so it is never
-- one a message read again repeats. SCTime: the service centre's time stamp with its zone, as a
-- time in UTC.
CREATE TABLE ComParts (
    PartID      {BIGID},
    ComSrNo     BIGINT       NOT NULL,
    Reference   INTEGER      NOT NULL,
    PartCount   INTEGER      NOT NULL,
    PartNo      INTEGER      NOT NULL,
    SCTime      {DATETIME}   NOT NULL
);
CREATE INDEX IX_ComParts_SCTime ON ComParts (SCTime);

-- The places on a SIM whose received entry was stored and whose delete the modem has not
-- confirmed, with a digest of what each held: the same entry listed there again is the one
-- stored, also after a restart or after the SMS data was deleted. SimNo: the SIM that holds the
-- place, as its modem names it (a digest of its subscriber identity); the rows of earlier
-- versions name a phone number and are never matched.
CREATE TABLE ComSimPlaces (
    SimNo       VARCHAR(100) NOT NULL,
    Place       INTEGER      NOT NULL,
    Entry       VARCHAR(64)  NOT NULL,
    PRIMARY KEY (SimNo, Place)
);

-- Delete rules ----------------------------------------------------------------------------

CREATE TABLE TableRelationships (
    RelationshipID   {ID},
    TableName        VARCHAR(50)  NOT NULL,
    PrimaryKey       VARCHAR(50)  NOT NULL,
    ForeignTableName VARCHAR(50)  NOT NULL,
    ForeignKey       VARCHAR(50)  NOT NULL,
    ErrorMessage     VARCHAR(250)
);
CREATE INDEX IX_TableRelationships_Table ON TableRelationships (TableName, PrimaryKey);

-- Logins and rights (login name, type, rights strings and rights objects are stored encoded;
-- Password holds a one-way hash) ----------------------------------------------------------

CREATE TABLE LoginInfo (
    LoginId                INTEGER NOT NULL PRIMARY KEY,
    LoginName              VARCHAR(50),
    EmployeeCode           INTEGER,
    Password               VARCHAR(255),
    LoginType              VARCHAR(50),
    RightsString           VARCHAR(500),
    Discontinue            SMALLINT DEFAULT 0,
    BackDateWorkingAllowed SMALLINT DEFAULT 0,
    LoginNameKey           VARCHAR(64)
);
-- One login per employee, and login names unique without regard to case or surrounding blanks
-- (the stored name carries random filler, so its key is a digest of the plain name).
CREATE UNIQUE INDEX UX_LoginInfo_EmployeeCode ON LoginInfo (EmployeeCode);
CREATE UNIQUE INDEX UX_LoginInfo_LoginNameKey ON LoginInfo (LoginNameKey);

CREATE TABLE LoginTypes (
    LoginTypeID  INTEGER NOT NULL PRIMARY KEY,
    TypeName     VARCHAR(50),
    RightsString VARCHAR(500)
);

CREATE TABLE sec_RightsObjects (
    ObjectId      INTEGER NOT NULL PRIMARY KEY,
    ObjectName    VARCHAR(40),
    ObjectType    VARCHAR(15),
    MenuName      VARCHAR(40),
    ObjectLetters VARCHAR(20)
);

CREATE TABLE RightsObjects (
    ObjectId      INTEGER,
    ObjectName    VARCHAR(100),
    ObjectType    VARCHAR(15),
    MenuName      VARCHAR(40),
    ObjectLetters VARCHAR(20)
);

CREATE TABLE Employees (
    EmployeeID   {ID},
    EmployeeCode INTEGER,
    EmployeeName VARCHAR(50)
);
CREATE UNIQUE INDEX UX_Employees_EmployeeCode ON Employees (EmployeeCode);

-- Chart of accounts and balances ----------------------------------------------------------

CREATE TABLE Accounts (
    AccountNo         INTEGER NOT NULL PRIMARY KEY,
    AccountTitle      VARCHAR(150),
    AccountType       VARCHAR(20),
    AccountNature     VARCHAR(20),
    ParentAccount     INTEGER,
    AccountLevel      INTEGER,
    ReadOnly          INTEGER DEFAULT 0,
    Discontinue       SMALLINT DEFAULT 0,
    ThroughSystemOnly SMALLINT DEFAULT 0,
    CellNo            VARCHAR(25),
    Phone             VARCHAR(25),
    Remarks           VARCHAR(150),
    NameUrdu          VARCHAR(50),
    WaldUrdu          VARCHAR(50),
    QOM               VARCHAR(50),
    WorkType          VARCHAR(50),
    ZaminName1        VARCHAR(50),
    ZaminWald1        VARCHAR(50),
    ZaminQOM1         VARCHAR(50),
    ZaminWork1        VARCHAR(50),
    ZaminAddress1     VARCHAR(50),
    ZaminName2        VARCHAR(50),
    ZaminWald2        VARCHAR(50),
    ZaminQOM2         VARCHAR(50),
    ZaminWork2        VARCHAR(50),
    ZaminAddress2     VARCHAR(50)
);
CREATE INDEX IX_Accounts_ParentAccount ON Accounts (ParentAccount, AccountNo);

-- One row per session and account: a second row would count an opening balance twice.
CREATE TABLE SessionBalances (
    SessionBalancesID {ID},
    SessionID         INTEGER NOT NULL,
    AccountNo         INTEGER NOT NULL,
    OpeningBal        {MONEY} DEFAULT 0,
    DrAmount          {MONEY} DEFAULT 0,
    CrAmount          {MONEY} DEFAULT 0
);
CREATE UNIQUE INDEX UX_SessionBalances_Session_Account ON SessionBalances (SessionID, AccountNo);
CREATE INDEX IX_SessionBalances_Account ON SessionBalances (AccountNo);

-- Front desk ------------------------------------------------------------------------------

CREATE TABLE Guest (
    GuestID     {ID},
    GuestName   VARCHAR(50),
    FatherName  VARCHAR(50),
    NIC         VARCHAR(15),
    CellNo      VARCHAR(25),
    Phone       VARCHAR(25),
    Nationality VARCHAR(25),
    PassportNo  VARCHAR(25),
    PlaceIssue  VARCHAR(50),
    Address     VARCHAR(100),
    CompanyName VARCHAR(50),
    DOB         {DATETIME},
    Profession  VARCHAR(30)
);
CREATE INDEX IX_Guest_NIC ON Guest (NIC);

CREATE TABLE Room (
    RoomID       {ID},
    RoomCode     INTEGER,
    RoomName     VARCHAR(50),
    RoomNameUrdu VARCHAR(50),
    Rent         {MONEY},
    Discontinue  SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_Room_RoomCode ON Room (RoomCode);

CREATE TABLE ReceiptType (
    RTypeID       {ID},
    RTypeCode     INTEGER,
    RTypeName     VARCHAR(50),
    RTypeNameUrdu VARCHAR(50),
    RAccountNo    INTEGER,
    Discontinue   SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_ReceiptType_RTypeCode ON ReceiptType (RTypeCode);

-- Documents and ledger lines --------------------------------------------------------------

CREATE TABLE Voucher (
    VoucherID      {ID},
    VoucherNo      VARCHAR(16) NOT NULL,
    VoucherDate    {DATETIME},
    SessionID      INTEGER NOT NULL,
    Remarks        VARCHAR(200),
    LoginID        INTEGER,
    ModifyID       INTEGER,
    ModifyDateTime {DATETIME},
    ModifyHostName VARCHAR(50),
    BankAccountID  INTEGER,
    GuestID        INTEGER,
    RoomID         INTEGER,
    RoomRent       {MONEY},
    MOP            SMALLINT,
    VisitPurpose   VARCHAR(50),
    Relation       VARCHAR(30),
    NoOfPerson     {MONEY},
    VehicleNo      VARCHAR(20),
    Model          VARCHAR(20),
    Color          VARCHAR(20),
    CheckOutDate   {DATETIME},
    StayType       SMALLINT,
    Days           {MONEY},
    RoomCharges    {MONEY},
    Expense        {MONEY},
    MiscCharges    {MONEY},
    TotalAmount    {MONEY},
    Discount       {MONEY},
    NetAmount      {MONEY},
    Amount         {MONEY},
    RTypeID        INTEGER,
    RefVNo         VARCHAR(16),
    Cash           {MONEY} DEFAULT 0,
    CustomerName   VARCHAR(20),
    ReadOnly       SMALLINT NOT NULL DEFAULT 0,
    BusinessUnitID INTEGER,
    SerialNo       VARCHAR(20),
    ModelNo        VARCHAR(20),
    ReceiptNo      VARCHAR(20),
    DateDelivery   {DATETIME},
    MonthRent      {MONEY},
    Security       {MONEY},
    -- Counts the updates of the document: a desk saving over it checks it is still the one it read.
    RowVersion     INTEGER NOT NULL DEFAULT 0,
    -- The kind ("CI") and the running number (12) of "CI-12", kept by the engine, so that
    -- numbering and the windows of one kind find their rows through an index.
    VoucherKind    VARCHAR(2) GENERATED ALWAYS AS (CASE WHEN SUBSTR(VoucherNo, 3, 1) = '-' THEN SUBSTR(VoucherNo, 1, 2) END) STORED,
    VoucherSerial  BIGINT GENERATED ALWAYS AS ({VOUCHER_SERIAL}) STORED
);
-- Numbers never repeat within a session, whatever two workstations do at once.
CREATE UNIQUE INDEX UX_Voucher_Session_VoucherNo ON Voucher (SessionID, VoucherNo);
CREATE INDEX IX_Voucher_Session_Kind_Serial ON Voucher (SessionID, VoucherKind, VoucherSerial);
CREATE INDEX IX_Voucher_Kind ON Voucher (VoucherKind, VoucherID);
-- The first and last document of a session bound the ledger lines a balance has to read.
CREATE INDEX IX_Voucher_Session_ID ON Voucher (SessionID, VoucherID);
CREATE INDEX IX_Voucher_Session_Date ON Voucher (SessionID, VoucherDate);
CREATE INDEX IX_Voucher_VoucherNo ON Voucher (VoucherNo);
CREATE INDEX IX_Voucher_VoucherDate ON Voucher (VoucherDate);
CREATE INDEX IX_Voucher_RefVNo ON Voucher (RefVNo);
CREATE INDEX IX_Voucher_GuestID ON Voucher (GuestID);
CREATE INDEX IX_Voucher_BankAccountID ON Voucher (BankAccountID);
-- Check-ins and open stays: the check-in window's counts and the occupied and vacant rooms read
-- these few entries instead of every document (slips carry a room and no check-out date too).
-- Queries repeat the conditions word for word, so both engines match them.
CREATE INDEX IX_Voucher_CheckIns ON Voucher (VoucherID) WHERE VoucherNo LIKE 'CI-%';
CREATE INDEX IX_Voucher_OpenStays ON Voucher (VoucherNo, VoucherID) WHERE CheckOutDate IS NULL AND VoucherNo LIKE 'CI-%';
CREATE INDEX IX_Voucher_OpenStayRooms ON Voucher (RoomID) WHERE CheckOutDate IS NULL AND VoucherNo LIKE 'CI-%';

-- The highest number taken of each kind in a session, on PostgreSQL: a desk takes its number
-- from this row as the last step before it commits, so other desks wait only that long.
CREATE TABLE VoucherCounters (
    SessionID      INTEGER NOT NULL,
    VoucherKind    VARCHAR(2) NOT NULL,
    LastNo         BIGINT NOT NULL,
    PRIMARY KEY (SessionID, VoucherKind)
);

-- The highest number ever given in each series the program numbers on by the highest plus one
-- (numbermarks.h): a number a deleted row had is not given again.
CREATE TABLE NumberMarks (
    Series         VARCHAR(80) NOT NULL PRIMARY KEY,
    LastNo         BIGINT NOT NULL
);

CREATE TABLE VoucherDetails (
    VoucherDetailID {ID},
    VoucherID       INTEGER NOT NULL,
    AccountNo       INTEGER,
    Amount          {MONEY},
    DrOrCr          VARCHAR(10),
    Remarks         VARCHAR(200),
    ItemID          INTEGER,
    Qty             {MONEY},
    Rate            {MONEY}
);
CREATE INDEX IX_VoucherDetails_VoucherID ON VoucherDetails (VoucherID);
CREATE INDEX IX_VoucherDetails_Account ON VoucherDetails (AccountNo, VoucherID);
CREATE INDEX IX_VoucherDetails_Item ON VoucherDetails (ItemID);

-- Each account's debits and credits summed by session and day, so that a balance or a statement
-- reads days instead of lines. The document store changes them in the transaction that writes
-- the lines; the upgrade and a restore build them from the lines. Sides compare without regard
-- to case or blanks; a document without a date counts on 9999-12-31 (whole sessions only). A row
-- whose lines are all gone (LineCount 0) stands for no lines.
CREATE TABLE AccountDays (
    SessionID  INTEGER NOT NULL,
    AccountNo  INTEGER NOT NULL,
    VoucherDay {DATETIME} NOT NULL,
    Debit      {MONEY} NOT NULL DEFAULT 0,
    Credit     {MONEY} NOT NULL DEFAULT 0,
    LineCount  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (SessionID, AccountNo, VoucherDay)
);

-- The same totals by month (VoucherMonth the month's first day), kept with the days, so that a
-- balance reads at most a row a month and the days of one month, however busy the account.
CREATE TABLE AccountMonths (
    SessionID    INTEGER NOT NULL,
    AccountNo    INTEGER NOT NULL,
    VoucherMonth {DATETIME} NOT NULL,
    Debit        {MONEY} NOT NULL DEFAULT 0,
    Credit       {MONEY} NOT NULL DEFAULT 0,
    LineCount    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (SessionID, AccountNo, VoucherMonth)
);

-- Extra guests of a check-in (Type 0) and the lines a check-out settled (Types 1 to 3).
CREATE TABLE VoucherDetails2 (
    VoucherDetailID2 {ID},
    VoucherID        INTEGER NOT NULL,
    GuestID          INTEGER,
    Type             INTEGER,
    RefVoucherID     INTEGER,
    VoucherDetailID  INTEGER
);
CREATE INDEX IX_VoucherDetails2_VoucherID ON VoucherDetails2 (VoucherID);
CREATE INDEX IX_VoucherDetails2_Ref ON VoucherDetails2 (RefVoucherID);
CREATE INDEX IX_VoucherDetails2_Detail ON VoucherDetails2 (VoucherDetailID);
CREATE INDEX IX_VoucherDetails2_GuestID ON VoucherDetails2 (GuestID);

-- Items, groups, serving areas, shifts -----------------------------------------------------

CREATE TABLE Groups (
    GroupID       {ID},
    GroupCode     INTEGER,
    GroupName     VARCHAR(25),
    GroupNameUrdu VARCHAR(25),
    Discontinue   SMALLINT DEFAULT 0,
    Type          INTEGER NOT NULL DEFAULT 0
);
-- Codes run within a type; the window takes the code again inside its saving transaction.
CREATE UNIQUE INDEX UX_Groups_TypeCode ON Groups (Type, GroupCode);

CREATE TABLE Items (
    ItemID       {ID},
    ItemCode     INTEGER,
    ItemName     VARCHAR(30),
    ItemNameUrdu VARCHAR(30),
    GroupID      INTEGER,
    PRate        {MONEY},
    SRate        {MONEY},
    Discontinue  SMALLINT DEFAULT 0,
    ArticleNo    VARCHAR(15)
);
CREATE INDEX IX_Items_GroupID ON Items (GroupID, ItemID);
-- Labels and invoices find an item by its code.
CREATE UNIQUE INDEX UX_Items_ItemCode ON Items (ItemCode);

CREATE TABLE Area (
    AreaID       {ID},
    AreaCode     INTEGER,
    AreaName     VARCHAR(25),
    AreaNameUrdu VARCHAR(25),
    Discontinue  SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_Area_AreaCode ON Area (AreaCode);

CREATE TABLE Unit (
    UnitID      {ID},
    UnitCode    VARCHAR(10),
    UnitName    VARCHAR(50),
    AreaID      INTEGER,
    Discontinue SMALLINT DEFAULT 0
);
CREATE INDEX IX_Unit_AreaID ON Unit (AreaID);

CREATE TABLE Shifts (
    ShiftID     {ID},
    ShiftTitle  VARCHAR(25),
    Remarks     VARCHAR(25),
    Discontinue SMALLINT DEFAULT 0
);

-- Text messages ---------------------------------------------------------------------------

CREATE TABLE MobileSeries (
    City       VARCHAR(50),
    Network    VARCHAR(50),
    SeriesCode VARCHAR(15)
);

CREATE TABLE BillsLog (
    BillID    {ID},
    Date      {DATETIME},
    DueDate   {DATETIME},
    AccountNo INTEGER,
    ItemID    INTEGER,
    Amount    {MONEY} DEFAULT 0,
    Fine      {MONEY} DEFAULT 0
);

CREATE TABLE Ports (
    PortID             {ID},
    PortName           VARCHAR(50),
    ComNo              VARCHAR(255),
    SimNo              VARCHAR(100),
    BuadRate           INTEGER,
    AutoStartonStartup SMALLINT DEFAULT 0
);

CREATE TABLE PhoneBook (
    ID      {ID},
    Name    VARCHAR(30),
    CellNo  VARCHAR(11),
    GroupID INTEGER
);
-- A cell number belongs to one contact.
CREATE UNIQUE INDEX UX_PhoneBook_CellNo ON PhoneBook (CellNo);

-- Education records that the database holds and the system only reads ---------------------

CREATE TABLE CollegeInfo (
    CollegeID   {ID},
    CollegeName VARCHAR(100),
    Discontinue SMALLINT DEFAULT 0
);

CREATE TABLE CourseInfo (
    CourseID    {ID},
    CourseName  VARCHAR(100),
    Discontinue SMALLINT DEFAULT 0
);

CREATE TABLE SectionInfo (
    SectionID   {ID},
    SectionName VARCHAR(50),
    Discontinue SMALLINT DEFAULT 0
);

CREATE TABLE StudentsInfo (
    StudentID   {ID},
    RollNo      VARCHAR(20),
    StudentName VARCHAR(50),
    FatherName  VARCHAR(50),
    CellNo      VARCHAR(25),
    PhoneNo     VARCHAR(25),
    SessionID   INTEGER,
    CollegeID   INTEGER,
    CourseID    INTEGER,
    SectionID   INTEGER,
    Discontinue SMALLINT DEFAULT 0
);

CREATE TABLE ResultInfo (
    ResultID   {ID},
    ResultVNo  INTEGER,
    ResultDate {DATETIME},
    ReultName  VARCHAR(100),
    SessionID  INTEGER,
    CollegeID  INTEGER,
    CourseID   INTEGER,
    SectionID  INTEGER,
    LoginID    INTEGER
);

CREATE TABLE ReceiptInfo (
    ReceiptID   {ID},
    ReceiptVNo  INTEGER,
    ReceiptDate {DATETIME},
    Amount      {MONEY},
    StudentID   INTEGER,
    Type        VARCHAR(20)
);
CREATE INDEX IX_ReceiptInfo_StudentID ON ReceiptInfo (StudentID);

-- Views -----------------------------------------------------------------------------------
-- Sides are compared as the original server did: without regard to case or trailing blanks.

-- One row per ledger line that belongs to a document; the account's names by an outer join,
-- so a line whose account row is missing still counts. The four amounts are never NULL.
-- VoucherDetailID orders the lines of one document the same on every engine.
CREATE VIEW vw_VouchersDetail AS
SELECT v.VoucherID, v.VoucherNo, v.VoucherDate, v.SessionID, v.BusinessUnitID,
       d.AccountNo, d.DrOrCr, d.Remarks, d.ItemID,
       a.AccountTitle, a.ParentAccount, d.VoucherDetailID,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' THEN COALESCE(d.Amount, 0) ELSE 0 END AS Debit,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'CR' THEN COALESCE(d.Amount, 0) ELSE 0 END AS Credit,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' AND d.ItemID IS NOT NULL THEN COALESCE(d.Qty, 0) ELSE 0 END AS InQty,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'CR' AND d.ItemID IS NOT NULL THEN COALESCE(d.Qty, 0) ELSE 0 END AS OutQty
FROM VoucherDetails d
     INNER JOIN Voucher v ON v.VoucherID = d.VoucherID
     LEFT JOIN Accounts a ON a.AccountNo = d.AccountNo;

-- One row per session-balance row; CurrentBalance adds the session's postings to the opening
-- balance (debit positive), read from the account's month totals of the session.
CREATE VIEW CurrentAccountsBalance AS
SELECT sb.SessionID, sb.AccountNo,
       COALESCE(sb.OpeningBal, 0) AS OpeningBal,
       COALESCE(sb.OpeningBal, 0)
       + COALESCE((SELECT SUM(t.Debit - t.Credit) FROM AccountMonths t
                   WHERE t.SessionID = sb.SessionID AND t.AccountNo = sb.AccountNo), 0)
         AS CurrentBalance
FROM SessionBalances sb;

-- Items with their group; code and rates are never NULL for their readers. Opening is the item's
-- stock in the current session, read as the invoices posted it, whatever accounts the
-- configuration names now: quantity in minus quantity out on the item lines (a purchase and a
-- sale return debit them, a stock issue and a services invoice credit them: the lines
-- postedlines::ofAnyInvoice names, which GetItemStock reads); 0 when it never moved.
CREATE VIEW vw_Items AS
SELECT i.ItemID, COALESCE(i.ItemCode, 0) AS ItemCode, i.ItemName, i.ItemNameUrdu, i.GroupID,
       COALESCE(i.PRate, 0) AS PRate, COALESCE(i.SRate, 0) AS SRate, i.Discontinue, i.ArticleNo,
       g.GroupName, g.Type,
       COALESCE((SELECT SUM(CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' THEN COALESCE(d.Qty, 0) ELSE -COALESCE(d.Qty, 0) END)
                 FROM VoucherDetails d
                      INNER JOIN Voucher v ON v.VoucherID = d.VoucherID
                      INNER JOIN SessionInfo s ON s.SessionID = v.SessionID AND s.CurrentSession = 1
                 WHERE d.ItemID = i.ItemID
                   AND ((v.VoucherNo LIKE 'PI-%' AND UPPER(TRIM(d.DrOrCr)) = 'DR')
                        OR (v.VoucherNo LIKE 'ST-%' AND UPPER(TRIM(d.DrOrCr)) = 'CR')
                        OR (v.VoucherNo LIKE 'SR-%' AND UPPER(TRIM(d.DrOrCr)) = 'DR')
                        OR (v.VoucherNo LIKE 'SI-%' AND UPPER(TRIM(d.DrOrCr)) = 'CR'))), 0) AS Opening
FROM Items i
     LEFT JOIN Groups g ON g.GroupID = i.GroupID;

-- Every document flattened to one row per ledger line, plus one row for a document without
-- lines (line columns NULL, Debit and Credit 0). Every name by an outer join. AreaID, AreaName
-- and UnitID are carried for the trade report filters; documents record neither, so NULL.
CREATE VIEW VW_Vouchers AS
SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, v.Remarks AS MasterRemarks, v.SessionID,
       s.SessionTitle, v.ReadOnly, v.RefVNo, v.BankAccountID, ba.AccountTitle AS BankAccountTitle,
       v.CustomerName, v.GuestID, g.GuestName, g.FatherName, g.NIC, g.CellNo AS GuestCellNo,
       g.Phone AS GuestPhone, g.Nationality, g.DOB, g.PassportNo, g.PlaceIssue, g.CompanyName,
       g.Profession, g.Address, v.VisitPurpose, v.NoOfPerson, v.Relation, v.VehicleNo, v.Model,
       v.Color, v.RoomID, r.RoomName, v.RoomRent, v.RTypeID, rt.RTypeName, v.Amount, v.NetAmount,
       COALESCE(v.Cash, 0) AS Cash, v.Expense, v.Discount,
       d.VoucherDetailID, d.AccountNo, a.AccountTitle, d.DrOrCr, d.Amount AS ActualAmount,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' THEN COALESCE(d.Amount, 0) ELSE 0 END AS Debit,
       CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'CR' THEN COALESCE(d.Amount, 0) ELSE 0 END AS Credit,
       d.Remarks, d.ItemID, d.Qty, d.Rate, i.ItemName, i.ItemNameUrdu, i.GroupID, gr.GroupName,
       CAST(NULL AS INTEGER) AS AreaID, CAST(NULL AS VARCHAR(25)) AS AreaName,
       CAST(NULL AS INTEGER) AS UnitID
FROM Voucher v
     LEFT JOIN VoucherDetails d ON d.VoucherID = v.VoucherID
     LEFT JOIN SessionInfo s ON s.SessionID = v.SessionID
     LEFT JOIN Accounts ba ON ba.AccountNo = v.BankAccountID
     LEFT JOIN Guest g ON g.GuestID = v.GuestID
     LEFT JOIN Room r ON r.RoomID = v.RoomID
     LEFT JOIN ReceiptType rt ON rt.RTypeID = v.RTypeID
     LEFT JOIN Accounts a ON a.AccountNo = d.AccountNo
     LEFT JOIN Items i ON i.ItemID = d.ItemID
     LEFT JOIN Groups gr ON gr.GroupID = i.GroupID;

-- One row per document header with the names of its party, guest and room.
-- VoucherAmount: the total of the document's debit lines (0 without lines). A check-out debits
-- receipt type 1's account with its room, services and miscellaneous charges, so on a bill it
-- is the amount the check-out posted, which equals TotalAmount for a bill saved as a whole.
CREATE VIEW vw_CheckIn AS
SELECT v.VoucherID, v.VoucherDate, v.CheckOutDate, v.VoucherNo, v.Remarks, v.BankAccountID,
       ba.AccountTitle AS BankAccountTitle, g.NIC, v.GuestID, g.GuestName, g.FatherName,
       g.CellNo AS GuestCellNo, g.Phone AS GuestPhone, g.CompanyName, v.NoOfPerson, g.Address,
       r.RoomName, v.RoomRent, v.StayType, v.Days,
       COALESCE((SELECT SUM(COALESCE(d.Amount, 0)) FROM VoucherDetails d
                 WHERE d.VoucherID = v.VoucherID AND UPPER(TRIM(d.DrOrCr)) = 'DR'), 0) AS VoucherAmount,
       v.RoomCharges, v.Expense, v.MiscCharges, v.TotalAmount, v.Discount, v.NetAmount
FROM Voucher v
     LEFT JOIN Accounts ba ON ba.AccountNo = v.BankAccountID
     LEFT JOIN Guest g ON g.GuestID = v.GuestID
     LEFT JOIN Room r ON r.RoomID = v.RoomID;

-- One row per student with the names of its session, college, course and section.
CREATE VIEW vw_StudentsInfo AS
SELECT st.StudentID, st.RollNo, st.StudentName, st.FatherName, st.SessionID, s.SessionTitle,
       st.CollegeID, c.CollegeName, st.CourseID, co.CourseName, st.SectionID, se.SectionName
FROM StudentsInfo st
     LEFT JOIN SessionInfo s ON s.SessionID = st.SessionID
     LEFT JOIN CollegeInfo c ON c.CollegeID = st.CollegeID
     LEFT JOIN CourseInfo co ON co.CourseID = st.CourseID
     LEFT JOIN SectionInfo se ON se.SectionID = st.SectionID;

-- An employee's documents, by the login number (= employee code) that entered or last changed
-- them: the delete rule for employees counts these rows by EmployeeID.
CREATE VIEW vw_EmployeeVouchers AS
SELECT e.EmployeeID, v.VoucherID
FROM Employees e
     INNER JOIN Voucher v ON v.LoginID = e.EmployeeCode OR v.ModifyID = e.EmployeeCode;
