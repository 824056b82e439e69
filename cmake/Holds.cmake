cmake_minimum_required(VERSION 3.25)
# Two closed lists, read from the program's sources (not tests/ or bench/), each line naming the
# test that meets it with two desks at once and fails with its mechanism taken out.
# 1. Every row a save holds until its commit: each call of db::Connection::rowLock and of the
# db::holdReferenced* helpers, listed below with what it holds and the test that meets it (a Delete
# of the row, or the change it holds off). Fails when a source holds a row the list does not name,
# or the list names one no longer there. "own rows": the save's own records, no other table's.
# 2. Every write naming another table's row (further below): what the statements write, whether or
# not they take a hold, so that a new write naming such a row fails the list until it says what
# meets it.
# cmake -DROOT=<source dir> -P Holds.cmake
set(_listed
  "accounts/accounttransfer.cpp|moveDocuments|own rows: the documents moved|accounts/tst_accounttransfer slipPressAndATransferOfItsPartyAtOnce"
  "accounts/chartofaccounts.cpp|numberHeld|Accounts: a number taken|accounts/tst_chartofaccounts proposalSavedBesideADeleteOfItsNumber (the delete first, with the Accounts turn of numbers::holdHighestGiven)"
  "admin/appconfig.cpp|checkAccounts|Accounts the configuration names|admin/tst_appconfig accountsCheckedAgainInsideTheWrite"
  "admin/employees.cpp|heldTypeRights|LoginTypes: a login's type|admin/tst_logininfo aLoginSavedAndACutOfItsTypeAtOnce (the employees window), rightsCutWhileANewLoginIsSaved (during the save)"
  "billing/slips.cpp|receiptAccount|ReceiptType of a slip|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (receipt types)"
  "database/accountdays.cpp|lockInKeyOrder|own rows: day totals, in key order before a whole rebuild|writers/tst_lockorder aWholeRebuildBesideASave"
  "database/accountdays.cpp|documentDayTotals|Voucher: the document changed, before its lines are read|writers/tst_lockorder oneDocumentChangedOnTwoDesks (update, delete)"
  "database/schema.cpp|sp_InsertIntoSessionBalances|Accounts of new balance rows|accounts/tst_chartofaccounts deleteAndZeroRowsOfASessionAtOnce"
  "frontdesk/checkin.cpp|holdGuestsInKeyOrder|none: asks whether the engine gives row locks|none"
  "frontdesk/checkin.cpp|holdGuestsInKeyOrder|Guest: every guest a check-in names|frontdesk/tst_twodesks guestsHeldInOneOrder"
  "frontdesk/checkin.cpp|refuseGoneReferences|Accounts: an updated check-in's party|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in update)"
  "frontdesk/checkin.cpp|refuseGoneReferences|Room of a check-in|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (rooms)"
  "frontdesk/checkin.cpp|refuseGoneReferences|Guest: an extra guest by key, held before in key order|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (guests, check-in, an extra guest by key) (with holdGuestsInKeyOrder)"
  "frontdesk/checkin.cpp|SaveMainGuest|Guest: the main guest as read, held before in key order|frontdesk/tst_twodesks deleteAndACheckInNamingTheGuestByNumber (main guest as read) (with holdGuestsInKeyOrder)"
  "frontdesk/checkout.cpp|holdInKeyOrder|own rows: the stay's documents|frontdesk/tst_checkout saveBesideATransferOfItsDocuments (the transfer first)"
  "frontdesk/guests.cpp|heldByAnother|none: asks, without waiting, whether another desk holds a guest found during a write naming several|frontdesk/tst_twodesks guestsFoundDuringTheWriteHeldInOneOrder (a guest registered meanwhile)"
  "frontdesk/guests.cpp|registeredOrInserted|Guest found by number|frontdesk/tst_twodesks deleteAndACheckInNamingTheGuestByNumber (main guest)"
  "frontdesk/stays.cpp|holdStayBeforeDocument|Voucher: a document's stay|frontdesk/tst_staydocuments updateMeetsTheStaysWriterAtOnce, billing/tst_slips updateAndACheckOutOfItsStayAtOnce, trade/tst_invoices updateAndACheckOutOfItsStayAtOnce (the windows' Update)"
  "frontdesk/stays.cpp|holdDocuments|own rows: the stay's documents|writers/tst_lockorder stayWriterWithOneDayTransfer (check-in update)"
  "inventory/frm_ItemsInfo.cpp|checkAtSave|Groups of an item|frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (items)"
  "inventory/parties.cpp|insertParty|Accounts: a party's heading|frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (customers)"
  "platform/login/logins.cpp|loginLetters|LoginInfo of the login pressing|writers/tst_decidedinwrite theLoginRowIsHeldUntilTheCommit"
  "shell/accountsdb.cpp|holdBalanceSession|SessionInfo of a new balance row|accounts/tst_sessioninfo aNewAccountAndTheSessionsPressAtOnce (delete, the delete first), anOpeningBalanceAndTheSessionsPressAtOnce (delete, the delete first)"
  "shell/accountsdb.cpp|holdAccount|Accounts: a document's party|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in)"
  "shell/accountsdb.cpp|holdAccounts|Accounts of a document's lines|vouchers/tst_vouchers_rules accountGoneOrMadeHeadingIsRefused"
  "shell/config.cpp|heldModifyBackDateVouchers|AppConfig: the back-date switch|frontdesk/tst_twodesks backDateSwitchHeldWhileThePressDecides"
  "shell/documentrules.cpp|readSessionDays|SessionInfo: a document's session|vouchers/tst_vouchers aReceiptAndTheSessionsPressAtOnce (delete and days, either first), accounts/tst_sessioninfo aNewAccountAndTheSessionsPressAtOnce (way back, the way back first)"
  "shell/documents.cpp|checkStoredLines|Accounts of the stored lines|vouchers/tst_vouchers aSaveAndADeleteOfItsCashAccountAtOnce, documents/tst_postedaccounts deleteOfAnAccountADocumentPostsTo"
  "shell/documents.cpp|checkStoredLines|Accounts of the header|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (customers, check-in) (with shell/accountsdb.cpp holdAccount), documents/tst_documents accountsStayHeldUntilTheCommit (the party on no line)"
  "shell/documents.cpp|DocumentStore::writeRemoval|VoucherCounters of the kind deleted|writers/tst_lockorder deleteAndASaveOfItsKind"
  "sms/billsms.cpp|saveBill|Accounts of a bill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (customer)"
  "sms/billsms.cpp|saveBill|Items of a bill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (item)"
  "trade/invoices.cpp|refuseMissingItems|Items of an invoice|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (items)"
)

# Every statement of the program's sources that inserts or updates a column naming a row of
# another table (or another row of its own), listed as file|Table.Column|statements|what meets
# it|the two-desk test that fails without it. The referring columns are read from the schema: a
# column named as another table's key, a column naming an account, the delete rules'
# (TableRelationships) columns, and the few below whose names do not say it. A statement whose
# table or columns are put together at run time is listed as Table.* (or *.*), with what it writes.
# "-" for the test: the row it names is one the same write makes, which no other desk sees
# before the commit; "none": no two-desk case meets it yet.
set(_named_by_neither
  "APPCONFIG.CASH" "LOGININFO.LOGINTYPE" "LOGININFO.EMPLOYEECODE" "VOUCHER.MODIFYID" "COMPARTS.COMSRNO")
# Named as another table's key, naming none of its rows: a phone book entry's group is a place in
# the window's fixed list of groups; the two rights-object lists each number their own rows.
set(_named_but_naming_none "PHONEBOOK.GROUPID" "RIGHTSOBJECTS.OBJECTID")
set(_writes
  "accounts/accounttransfer.cpp|Voucher.BankAccountID|1|Accounts: the copy made in the same write, or the account moved to held (transfer's holdAccount)|accounts/tst_accounttransfer accountMadeHeadingMeanwhile (transfer, to, at once)"
  "accounts/accounttransfer.cpp|VoucherDetails.AccountNo|1|Accounts: as Voucher.BankAccountID above|accounts/tst_accounttransfer accountMadeHeadingMeanwhile (transfer, to, at once)"
  "accounts/accounttransfer.cpp|Accounts.ParentAccount|1|Accounts: the source's heading held (coa::holdHeading) under the chart's turn|accounts/tst_accounttransfer createRefusedOnWhatWasDeletedMeanwhile (the moved account's heading, at once)"
  "accounts/chartofaccounts.cpp|Accounts.ParentAccount|2|Accounts: the heading held (numberHeld, holdHeading) under the chart's turn|accounts/tst_chartofaccounts proposalSavedBesideADeleteOfItsNumber, writeChecksWhatChangedMeanwhile"
  "accounts/chartofaccounts.cpp|SessionBalances.AccountNo|1|Accounts: the account renumbered in the same write, its row checked as read|-"
  "accounts/openingbalances.cpp|SessionBalances.SessionID|1|SessionInfo: accounts::holdBalanceSession (gone or left by the way back: refused)|accounts/tst_sessioninfo anOpeningBalanceAndTheSessionsPressAtOnce (every row)"
  "accounts/openingbalances.cpp|SessionBalances.AccountNo|1|Accounts: accounts::holdAccount (gone or a heading: refused)|accounts/tst_accopening anotherDeskMeanwhile (account made a heading at once)"
  "admin/appconfig.cpp|AppConfig.*|2|Accounts the configuration names: checkAccounts|admin/tst_appconfig accountsCheckedAgainInsideTheWrite"
  "admin/employees.cpp|LoginInfo.EmployeeCode|2|Employees: the employee inserted in the same write, or updated in it after its row is checked as read|-"
  "admin/employees.cpp|LoginInfo.LoginType|3|LoginTypes: heldTypeRights|admin/tst_logininfo aLoginSavedAndACutOfItsTypeAtOnce, rightsCutWhileANewLoginIsSaved"
  "database/accountdays.cpp|AccountDays.SessionID|1|SessionInfo: the whole rebuild copies the lines' sessions as stored, in one write|none"
  "database/accountdays.cpp|AccountDays.AccountNo|1|Accounts: the whole rebuild copies the lines' accounts as stored, in one write|none"
  "database/accountdays.cpp|AccountMonths.SessionID|1|SessionInfo: from the day totals, in the rebuild's write|none"
  "database/accountdays.cpp|AccountMonths.AccountNo|1|Accounts: from the day totals, in the rebuild's write|none"
  "database/accountdays.cpp|*.*|1|AccountDays and AccountMonths: the session and accounts of the lines the document's write holds (readSessionDays, holdAccounts)|vouchers/tst_vouchers aReceiptAndTheSessionsPressAtOnce, aSaveAndADeleteOfItsCashAccountAtOnce"
  "database/schema.cpp|SessionBalances.SessionID|1|SessionInfo: its callers hold the session (makeCurrent's turn of the sessions, ensureSessionRows' heldCurrent: none in a session the way back left)|accounts/tst_sessioninfo theWayBackLeavesNoOpeningsOfADesksLaterSession"
  "database/schema.cpp|SessionBalances.AccountNo|1|Accounts of new balance rows, held|accounts/tst_chartofaccounts deleteAndZeroRowsOfASessionAtOnce"
  "database/upgrade.cpp|*.*|1|every table copied whole by the upgrade, as stored|none"
  "database/upgrade.cpp|ComParts.ComSrNo|1|ComRecords: the upgrade's own rows, as stored|none"
  "inventory/parties.cpp|Accounts.ParentAccount|1|Accounts: the party's heading held (insertParty)|frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (customers)"
  "platform/login/logins.cpp|LoginInfo.EmployeeCode|1|Employees: the first administrator's, made in the same write when missing / refused when a login was set up meanwhile|login/tst_login firstAdministratorSetUpElsewhereMeanwhile"
  "platform/login/logins.cpp|LoginInfo.LoginType|1|LoginTypes: read in the write that finds no login, so no desk is logged on to change the types|login/tst_login firstAdministratorSetUpElsewhereMeanwhile"
  "shell/accountsdb.cpp|SessionBalances.SessionID|1|SessionInfo: holdBalanceSession (gone: refused / left by the way back: no row)|accounts/tst_sessioninfo aNewAccountAndTheSessionsPressAtOnce (delete, the delete first / way back, the way back first)"
  "shell/accountsdb.cpp|SessionBalances.AccountNo|1|Accounts: the account inserted in the same write|-"
  "shell/backuprestore.cpp|*.*|1|every table copied whole by a restore, as the backup holds it|none"
  "shell/documents.cpp|Voucher.*|4|SessionID: readSessionDays / LoginID, ModifyID: loginLetters / BankAccountID: holdAccount / GuestID: holdGuestsInKeyOrder, registeredOrInserted / RoomID: refuseGoneReferences / RTypeID: receiptAccount / RefVNo: holdStayBeforeDocument|vouchers/tst_vouchers aReceiptAndTheSessionsPressAtOnce, writers/tst_decidedinwrite theLoginRowIsHeldUntilTheCommit, frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce and deleteAndACheckInNamingTheGuestByNumber, frontdesk/tst_staydocuments updateMeetsTheStaysWriterAtOnce"
  "shell/documents.cpp|VoucherCounters.SessionID|1|SessionInfo: readSessionDays, before the number|vouchers/tst_vouchers aReceiptAndTheSessionsPressAtOnce"
  "shell/documents.cpp|VoucherDetails.VoucherID|1|Voucher: the document made in the same write, or held by its update (documentDayTotals)|writers/tst_lockorder oneDocumentChangedOnTwoDesks (delete)"
  "shell/documents.cpp|VoucherDetails.AccountNo|1|Accounts: holdAccounts, checkStoredLines|vouchers/tst_vouchers aSaveAndADeleteOfItsCashAccountAtOnce, documents/tst_postedaccounts deleteOfAnAccountADocumentPostsTo"
  "shell/documents.cpp|VoucherDetails.ItemID|1|Items: refuseMissingItems, saveBill|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (items)"
  "shell/documents.cpp|VoucherDetails2.VoucherID|1|Voucher: as VoucherDetails.VoucherID above|writers/tst_lockorder oneDocumentChangedOnTwoDesks (delete)"
  "shell/documents.cpp|VoucherDetails2.GuestID|1|Guest: an extra guest, refuseGoneReferences after holdGuestsInKeyOrder|frontdesk/tst_twodesks deleteAndASaveNamingTheRecordAtOnce (guests, check-in, an extra guest by key)"
  "shell/documents.cpp|VoucherDetails2.RefVoucherID|1|Voucher: the stay's documents a check-out settles, held in key order (checkout holdInKeyOrder)|frontdesk/tst_checkout saveBesideATransferOfItsDocuments"
  "shell/documents.cpp|VoucherDetails2.VoucherDetailID|1|VoucherDetails: the lines of those documents, held with them|frontdesk/tst_checkout saveBesideATransferOfItsDocuments"
  "shell/forms/masterdataform.cpp|*.*|2|ReceiptType.RAccountNo: frm_ReceiptType checkAtSave holdAccount / Items.GroupID: frm_ItemsInfo checkAtSave / Room, Groups, Area, Shifts, SessionInfo name no other row|frontdesk/tst_rooms otherDeskBetweenChecksAndSave (receipt type account made a heading at once), frontdesk/tst_twodesks aSaveAndADeleteOfTheRowItNamesAtOnce (items)"
  "shell/rightsobjects.cpp|*.*|2|the rights objects' own rows|-"
  "sms/billsms.cpp|BillsLog.AccountNo|1|Accounts of a bill: saveBill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (customer)"
  "sms/billsms.cpp|BillsLog.ItemID|1|Items of a bill: saveBill|sms/tst_accsms saveAndADeleteOfWhatTheBillNamesAtOnce (item)"
  "sms/smsgateway.cpp|ComParts.ComSrNo|1|ComRecords: the message inserted in the same write|-"
)
file(GLOB_RECURSE _sources RELATIVE ${ROOT} ${ROOT}/*.cpp)
list(FILTER _sources EXCLUDE REGEX "^(build[^/]*|tests|bench)/")
list(REMOVE_ITEM _sources core/db.cpp)
set(_bad)
set(_found 0)
foreach(_f ${_sources})
  # By lines, a line's own semicolons and brackets kept out of the list's.
  file(READ ${ROOT}/${_f} _text)
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  list(FILTER _lines INCLUDE REGEX "(rowLock|holdReferencedRows?|holdReferencedValues?) *\\(")
  list(FILTER _lines EXCLUDE REGEX "^ *//")
  list(LENGTH _lines _n)
  math(EXPR _found "${_found} + ${_n}")
  set(_entries ${_listed})
  list(FILTER _entries INCLUDE REGEX "^${_f}\\|")
  list(LENGTH _entries _m)
  if(NOT _n EQUAL _m)
    list(APPEND _bad "${_f}: ${_n} in the source, ${_m} listed")
  endif()
endforeach()
foreach(_e ${_listed})
  string(REGEX REPLACE "\\|.*" "" _f "${_e}")
  if(NOT _f IN_LIST _sources)
    list(APPEND _bad "${_f}: listed, no such source")
  endif()
endforeach()

# The referring columns, as TABLE.COLUMN (upper case).
file(READ ${ROOT}/database/schema.sql _schema)
string(REGEX REPLACE "--[^\n]*" "" _schema "${_schema}")
string(REPLACE ";" "," _schema "${_schema}")
string(REPLACE "\n" ";" _schemaLines "${_schema}")
set(_table "")
set(_columns)
set(_keys)
foreach(_l ${_schemaLines})
  if(_l MATCHES "^CREATE TABLE ([A-Za-z0-9_]+)")
    string(TOUPPER "${CMAKE_MATCH_1}" _table)
  elseif(_l MATCHES "^\\)")
    set(_table "")
  elseif(_table AND _l MATCHES "^ +([A-Za-z0-9_]+) +(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL "PRIMARY")
    string(TOUPPER "${CMAKE_MATCH_1}" _col)
    list(APPEND _columns "${_table}.${_col}")
    if(CMAKE_MATCH_2 MATCHES "{ID}|{BIGID}|PRIMARY KEY")
      list(APPEND _keys "${_col}=${_table}")
    endif()
  endif()
endforeach()
file(READ ${ROOT}/database/seed.sql _seed)
string(REGEX MATCHALL "VALUES \\('[A-Z]+', '[A-Z]+', '[A-Za-z0-9_]+', '[A-Za-z0-9_]+'" _rules "${_seed}")
set(_referring ${_named_by_neither})
foreach(_r ${_rules})
  string(REGEX REPLACE "^VALUES \\('[A-Z]+', '[A-Z]+', '([A-Za-z0-9_]+)', '([A-Za-z0-9_]+)'$" "\\1.\\2" _tc "${_r}")
  string(TOUPPER "${_tc}" _tc)
  list(APPEND _referring "${_tc}")
endforeach()
foreach(_tc ${_columns})
  string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\1" _t "${_tc}")
  string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\2" _c "${_tc}")
  foreach(_k ${_keys})
    if(_k MATCHES "^${_c}=(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL _t)
      list(APPEND _referring "${_tc}")
    endif()
  endforeach()
  if(_c MATCHES "ACCOUNT(NO|ID)?$" AND NOT _tc STREQUAL "ACCOUNTS.ACCOUNTNO")
    list(APPEND _referring "${_tc}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _referring)
list(REMOVE_ITEM _referring ${_named_but_naming_none})
set(_referringTables ${_referring})
list(TRANSFORM _referringTables REPLACE "\\..*$" "")

# Each statement's table and columns, read from the text with a string's pieces joined.
set(_written)
foreach(_f ${_sources})
  file(READ ${ROOT}/${_f} _text)
  string(REGEX REPLACE "//[^\n]*" "" _text "${_text}")
  string(REPLACE ";" "," _text "${_text}")
  string(REGEX REPLACE "\"[ \t\r\n]*\"" "" _text "${_text}")
  string(REGEX MATCHALL "INSERT INTO [^\"(]*(\\([^)\"]*\\))?" _inserts "${_text}")
  string(REGEX MATCHALL "UPDATE [^ \"]* SET [^\"]*|UPDATE \"" _updates "${_text}")
  set(_statements ${_inserts} ${_updates})
  foreach(_s ${_statements})
    set(_cols)
    set(_t "*")
    if(_s MATCHES "^INSERT INTO (main\\.)?([A-Za-z0-9_]+) *\\(([^)]*)\\)")
      string(TOUPPER "${CMAKE_MATCH_2}" _t)
      string(TOUPPER "${CMAKE_MATCH_3}" _cols)
      string(REGEX REPLACE " *, *" ";" _cols "${_cols}")
      string(STRIP "${_cols}" _cols)
    elseif(_s MATCHES "^UPDATE ([A-Za-z0-9_]+) SET (.*)$")
      string(TOUPPER "${CMAKE_MATCH_1}" _t)
      set(_set "${CMAKE_MATCH_2}")
      string(FIND "${_set}" " WHERE " _w)
      if(_w GREATER -1)
        string(SUBSTRING "${_set}" 0 ${_w} _set)
      endif()
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]* *=" _cols "${_set}")
      if(_set MATCHES "^%")
        set(_cols "%")
      endif()
      list(TRANSFORM _cols REPLACE " *=$" "")
      list(TRANSFORM _cols TOUPPER)
    endif()
    if(NOT _t IN_LIST _referringTables AND NOT _t STREQUAL "*")
      continue()
    endif()
    if(_t STREQUAL "*" OR "${_cols}" MATCHES "%")
      list(APPEND _written "${_f}|${_t}.*")
    endif()
    foreach(_c ${_cols})
      if("${_t}.${_c}" IN_LIST _referring)
        list(APPEND _written "${_f}|${_t}.${_c}")
      endif()
    endforeach()
  endforeach()
endforeach()
set(_writeKeys ${_written})
list(REMOVE_DUPLICATES _writeKeys)
# How many statements write each key.
function(_statements_of key out)
  set(_m 0)
  foreach(_w ${_written})
    if(_w STREQUAL key)
      math(EXPR _m "${_m} + 1")
    endif()
  endforeach()
  set(${out} ${_m} PARENT_SCOPE)
endfunction()
set(_listedKeys)
set(_openWrites 0)
set(_ownWrites 0)
foreach(_e ${_writes})
  string(REPLACE "|" ";" _parts "${_e}")
  list(GET _parts 0 _kf)
  list(GET _parts 1 _kc)
  list(GET _parts 2 _n)
  list(GET _parts 4 _test)
  string(TOUPPER "${_kc}" _kc)
  set(_k "${_kf}|${_kc}")
  list(APPEND _listedKeys "${_k}")
  _statements_of("${_k}" _m)
  if(NOT _n EQUAL _m)
    list(APPEND _bad "${_k}: ${_m} statements in the source, ${_n} listed")
  endif()
  if(_test STREQUAL "none")
    math(EXPR _openWrites "${_openWrites} + 1")
  elseif(_test STREQUAL "-")
    math(EXPR _ownWrites "${_ownWrites} + 1")
  endif()
endforeach()
foreach(_k ${_writeKeys})
  if(NOT _k IN_LIST _listedKeys)
    _statements_of("${_k}" _m)
    list(APPEND _bad "${_k}: ${_m} statements write it, not listed")
  endif()
endforeach()

# Every test a line names is there.
set(_all ${_listed} ${_writes})
foreach(_e ${_all})
  string(REGEX MATCHALL "[a-z]+/tst_[a-z0-9_]+ [A-Za-z0-9_]+" _named "${_e}")
  foreach(_t ${_named})
    string(REGEX REPLACE " .*$" "" _file "${_t}")
    string(REGEX REPLACE "^.* " "" _fn "${_t}")
    if(NOT EXISTS ${ROOT}/tests/${_file}.cpp)
      list(APPEND _bad "${_t}: no such test program")
    else()
      file(READ ${ROOT}/tests/${_file}.cpp _testText)
      string(FIND "${_testText}" "void ${_fn}()" _at)
      if(_at EQUAL -1)
        list(APPEND _bad "${_t}: no such test")
      endif()
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES _bad)
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "Holds the list does not name as they stand:\n  ${_text}")
endif()
set(_open ${_listed})
list(FILTER _open INCLUDE REGEX "\\|open$")
list(LENGTH _open _o)
list(LENGTH _writes _w)
message(STATUS "${_found} holds listed, ${_o} without a two-desk case; ${_w} writes naming another table's row, ${_ownWrites} naming the write's own, ${_openWrites} without a two-desk case")
